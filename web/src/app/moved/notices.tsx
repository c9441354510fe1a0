// The sign-in page's notices about a moved service, and the redirect of a
// browser that never used this address.
import { useEffect, useState } from "react";
import { apiConfig } from "../../core/api/config";
import { hasAccounts } from "../../core/storage/accounts";
import { Icon } from "../../ui";
import { addressAtNewOrigin } from "./address";
import { isInstalledApp, leftRecently, recordLeft } from "./arrival";
import { checkMoved } from "./check";
import { hostOf } from "./validMovedTo";
import "./moved.css";

/**
 * The move address once `/health` reports one. A browser that never used
 * an account here, and did not just come back from the new address, is sent
 * on at once (an installed app stays).
 */
export function useMoveRedirect(): string | null {
  const [address, setAddress] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    void checkMoved(apiConfig.base).then((found) => {
      if (!live || !found) return;
      setAddress(found);
      if (!hasAccounts() && !leftRecently() && !isInstalledApp()) {
        recordLeft();
        window.location.replace(addressAtNewOrigin(found, window.location));
      }
    });
    return () => {
      live = false;
    };
  }, []);
  return address;
}

export function MovedNotice({ address }: { address: string }) {
  const host = hostOf(address);
  return (
    <div className="move-notice" role="status">
      <Icon name="info" size={16} className="move-notice__icon" />
      <div>
        <p>
          Hollyvane has moved to {host}. Sign in there; everything you have is there too.{" "}
          <a href={addressAtNewOrigin(address, window.location)} onClick={() => recordLeft()}>
            Continue to {host}
          </a>
        </p>
        <p className="move-notice__more">
          Changes on this device that never synced? Sign in here below once first: they’re saved, then you move.
        </p>
      </div>
    </div>
  );
}

export function ArrivedNotice() {
  return (
    <div className="move-notice" role="status">
      <Icon name="info" size={16} className="move-notice__icon" />
      <p>Hollyvane has moved to this address. Sign in once more; everything you have is here.</p>
    </div>
  );
}
