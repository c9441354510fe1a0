// The banners over every page: sync trouble, a full storage, failed uploads
// and Google access. Status region, so screen readers hear new banners.
// Changes this device could not keep are said in a toast instead.
import { useEffect } from "react";
import { apiConfig } from "../../../core/api/config";
import { useEngine } from "../../../bindings/engineContext";
import { Button, IconButton, buttonClass } from "../../../ui/Button";
import { Icon } from "../../../ui/Icon";
import { cx } from "../../../ui/cx";
import { useFrameEnv } from "../../../bindings/env";
import { DISMISS_KEYS, decideBanners, type Banner } from "./banners";
import { useDismissals } from "./dismissals";
import { installUnsavableToasts } from "./unsavable";
import { useOfflineLong, useSyncSnapshot } from "./useSyncSnapshot";
import { UpdateBanner } from "./UpdateBanner";
import "./BannerStack.css";

const KEYS = Object.values(DISMISS_KEYS);

export function BannerStack() {
  const engine = useEngine();
  const { me, desktop } = useFrameEnv();
  const { snapshot, sources } = useSyncSnapshot();
  const offlineLong = useOfflineLong(snapshot.status, snapshot.online);
  const [dismissed, dismiss] = useDismissals(KEYS);
  useEffect(() => installUnsavableToasts(engine), [engine]);
  const banners = decideBanners({
    sync: snapshot,
    offlineLong,
    desktop: desktop !== null,
    google: me?.google ?? null,
    dismissed,
    apiBase: apiConfig.base,
  });

  const act = (banner: Banner): void => {
    switch (banner.action?.kind) {
      case "reload":
        window.location.reload();
        break;
      case "sync":
        engine.requestSync();
        break;
      case "save":
        engine.retrySave().catch(() => undefined);
        break;
      case "uploads":
        sources.kickUploads();
        break;
    }
  };

  return (
    <div className="banner-stack" role="status" aria-live="polite">
      {banners.map((banner) => (
        <div key={banner.id} className={cx("banner", `banner--${banner.tone}`)} data-banner={banner.id}>
          <Icon name={banner.icon} size={14} className="banner__icon" />
          <p className="banner__text">
            {banner.lead && <strong>{banner.lead}</strong>}
            {banner.text}
          </p>
          {banner.action &&
            (banner.action.kind === "link" ? (
              <a className={buttonClass({ variant: "primary", size: "sm" })} href={banner.action.href}>
                {banner.action.label}
              </a>
            ) : (
              <Button size="sm" onClick={() => act(banner)}>
                {banner.action.label}
              </Button>
            ))}
          {banner.dismissKey && (
            <IconButton label="Dismiss" icon="close" size="sm" onClick={() => dismiss(banner.dismissKey!)} />
          )}
        </div>
      ))}
      {desktop !== null && <UpdateBanner />}
    </div>
  );
}
