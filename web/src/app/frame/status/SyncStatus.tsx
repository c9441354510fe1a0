// The small sync button under the navigation: what the sync is doing, and a
// way to sync now.
import { useEngine } from "../../../bindings/engineContext";
import { Icon } from "../../../ui/Icon";
import { Tooltip } from "../../../ui/Tooltip";
import { cx } from "../../../ui/cx";
import { syncStatusView, type StatusMark } from "./syncStatus";
import { useSyncSnapshot } from "./useSyncSnapshot";
import "./SyncStatus.css";

function Mark({ mark }: { mark: StatusMark }) {
  if (mark === "lock") return <Icon name="lock" size={12} className="sync-status__icon is-danger" />;
  if (mark === "alert") return <Icon name="alert" size={12} className="sync-status__icon is-danger" />;
  if (mark === "check") return <Icon name="check" size={12} className="sync-status__icon is-success" />;
  return <span className={cx("sync-status__dot", `is-${mark}`)} aria-hidden="true" />;
}

export function SyncStatus() {
  const engine = useEngine();
  const { snapshot, sources } = useSyncSnapshot();
  const view = syncStatusView(snapshot);
  return (
    <Tooltip label={view.tooltip}>
      <button
        type="button"
        className="sync-status"
        data-sync-status={view.mark}
        onClick={() => {
          engine.requestSync();
          sources.kickUploads();
        }}
      >
        <Mark mark={view.mark} />
        <span className="sync-status__text">{view.text}</span>
      </button>
    </Tooltip>
  );
}
