// The Drive status from the service: loading, the errors, and what the
// folder and the exports look like now.
import { useCallback, useContext, useEffect, useState } from "react";
import { Link } from "react-router";
import { AttachmentsContext } from "../../../../bindings/attachmentsContext";
import { HttpError, serviceApi } from "../../../../core/api";
import { Button } from "../../../../ui/Button";
import { SkeletonLines } from "../../../../ui/Skeleton";
import { useSettingsLink } from "../../../settings";
import { driveRows, readDriveStatus, type DriveStatus } from "../../model/driveStatus";

type State = { kind: "loading" } | { kind: "error"; text: string } | { kind: "missing" } | { kind: "ready"; status: DriveStatus };

const when = (t: number | null) => (t === null ? "never" : new Date(t).toLocaleString());

export function DriveStatusView({ desktop, online, load = serviceApi.driveStatus }: { desktop: boolean; online: boolean; load?: () => Promise<unknown> }) {
  const settingsLink = useSettingsLink();
  const [state, setState] = useState<State>({ kind: "loading" });
  const [copied, setCopied] = useState(false);
  const attachments = useContext(AttachmentsContext);
  const fetchStatus = useCallback(() => {
    let live = true;
    load()
      .then((value) => live && setState({ kind: "ready", status: readDriveStatus(value) }))
      .catch((error: unknown) => {
        if (!live) return;
        if (error instanceof HttpError && error.status === 404) setState({ kind: "missing" });
        else if (error instanceof HttpError) setState({ kind: "error", text: error.message });
        else setState({ kind: "error", text: "Can't reach the server." });
      });
    return () => {
      live = false;
    };
  }, [load]);

  useEffect(() => (online ? fetchStatus() : undefined), [online, fetchStatus]);
  const reload = () => {
    setState({ kind: "loading" });
    fetchStatus();
  };

  if (!online) return <p className="settings-note">Not available offline.</p>;
  if (state.kind === "loading") return <SkeletonLines n={2} />;
  if (state.kind === "missing") return <p className="settings-note">This server doesn't support Google Drive yet.</p>;
  if (state.kind === "error")
    return (
      <div className="settings-stack">
        <p className="settings-note">Couldn't load the Drive status: {state.text}</p>
        <Button size="sm" onClick={reload}>
          Try again
        </Button>
      </div>
    );
  const { status } = state;
  if (!status.connected)
    return (
      <p className="settings-note">
        Google isn't connected. <Link to={settingsLink("google")}>Connect it in Account</Link>
      </p>
    );
  const pending = attachments?.pendingCount() ?? 0;
  return (
    <div className="settings-stack" data-drive-status>
      {status.folderText === null ? (
        <p className="settings-note">The Hollyvane folder hasn't been made yet.</p>
      ) : desktop || status.folderUrl === null ? (
        <div className="settings-inline">
          {desktop && status.folderUrl !== null && (
            <Button
              size="sm"
              onClick={() => {
                void navigator.clipboard?.writeText(status.folderUrl!).then(() => {
                  setCopied(true);
                  setTimeout(() => setCopied(false), 2000);
                });
              }}
            >
              {copied ? "Copied" : "Copy folder link"}
            </Button>
          )}
          <span className="settings-selectable">{status.folderText}</span>
        </div>
      ) : (
        <a href={status.folderUrl} target="_blank" rel="noopener noreferrer">
          Open the Hollyvane folder
        </a>
      )}
      <dl className="settings-table">
        {driveRows(status, when).map(([term, value]) => (
          <div key={term}>
            <dt>{term}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>
      {pending > 0 && <p className="settings-note">{`${pending} ${pending === 1 ? "file" : "files"} waiting to upload from this device.`}</p>}
      {status.lastError && <p className="settings-error">Last error: {status.lastError}</p>}
      <div>
        <Button size="sm" variant="ghost" onClick={reload}>
          Refresh
        </Button>
      </div>
    </div>
  );
}
