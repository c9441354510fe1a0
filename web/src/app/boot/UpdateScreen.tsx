// The service refuses this version: the user is sent to the latest one. The
// local data stays and syncs once updated.
import { useEffect, useState } from "react";
import { openExternal } from "../links/intercept";
import type { Invoke } from "../../core/platform";
import { Button, Icon, LogoMark, buttonClass } from "../../ui";
import { UpdateNowButton, updatesApply, useUpdater } from "../../features/updates";
import { ScreenCard } from "./ScreenCard";
import "./UpdateScreen.css";

/** The product's download page, used when the shell names no release feed. */
export const DOWNLOAD_PAGE = "https://hollyvane.app/download/";

/** The feed's folder (its address resolved against "./"), else the download page. */
export function downloadPage(endpoint: unknown): string {
  if (typeof endpoint === "string" && endpoint) {
    try {
      const url = new URL("./", endpoint);
      if (url.protocol === "https:") return url.href;
    } catch {
      // Fall back to the product's page.
    }
  }
  return DOWNLOAD_PAGE;
}

export function UpdateScreen({ shell }: { shell: Invoke | null }) {
  const desktop = shell !== null;
  const updater = useUpdater();
  const selfUpdate = desktop && updatesApply(updater.ctx);
  const [page, setPage] = useState(DOWNLOAD_PAGE);
  const [copied, setCopied] = useState(false);

  useEffect(() => {
    if (!shell) return;
    let live = true;
    shell("update_context").then(
      (context) => {
        if (live) setPage(downloadPage((context as { endpoint?: unknown } | null)?.endpoint));
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [shell]);

  const copy = (): void => {
    navigator.clipboard?.writeText(page).then(
      () => setCopied(true),
      () => undefined,
    );
  };

  return (
    <ScreenCard narrow label="Update Hollyvane">
      <div className="boot-card__head">
        <LogoMark size={40} />
        <h1 className="boot-card__title">Update Hollyvane</h1>
        <p className="boot-card__lead">
          This version of Hollyvane is too old for the server, so it has stopped syncing.{" "}
          {selfUpdate ? "Update it from here" : `Install the latest version${desktop ? " and open it again" : ""}`}. Your notes
          and tasks on this {desktop ? "computer" : "device"} are kept and sync once you’ve updated.
        </p>
      </div>
      {selfUpdate ? (
        <div className="boot-card__actions">
          <UpdateNowButton />
        </div>
      ) : (
        <div className="boot-card__actions">
          <a
            className={buttonClass({ variant: "primary", size: "lg" })}
            href={page}
            target="_blank"
            rel="noreferrer noopener"
            onClick={(event) => {
              if (!desktop) return;
              event.preventDefault();
              openExternal(page, true);
            }}
          >
            <Icon name="external" size={16} />
            Download the latest version
          </a>
        </div>
      )}
      <div>
        {selfUpdate && <p className="update-link__intro">Or download it yourself:</p>}
        <div className="update-link">
          <span className="update-link__address">{page}</span>
          <Button size="sm" variant="ghost" icon={copied ? "check" : "copy"} onClick={copy}>
            {copied ? "Copied" : "Copy link"}
          </Button>
        </div>
      </div>
    </ScreenCard>
  );
}
