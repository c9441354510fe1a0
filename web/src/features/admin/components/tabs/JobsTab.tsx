// Failing background jobs, most failures first, each with a retry.
import { Button, EmptyState, toast } from "../../../../ui";
import { formatCount } from "../../model/display";
import { orderJobs, readFailingJob, type FailingJob } from "../../model/errorGroups";
import { listOf } from "../../model/read";
import { jobLabel } from "../../model/tabs";
import { LoadError, RelTime, RowSkeletons } from "../bits";
import { useAdmin } from "../context";
import { useAction } from "../useAction";
import { useAdminData } from "../useAdminData";

export default function JobsTab() {
  const { api } = useAdmin();
  const jobs = useAdminData(async () => orderJobs(listOf(await api.failingJobs(), readFailingJob)));
  const { busy, run } = useAction();

  const retry = async (j: FailingJob) => {
    const ok = await run(`${j.user_id}/${j.kind}`, async () => {
      await api.retryJob(j.user_id, j.kind);
      return true;
    }, "Couldn’t retry the job");
    if (!ok) return;
    toast({ title: `${jobLabel(j.kind)} retried`, description: j.email ?? j.user_id, tone: "success" });
    jobs.reload();
  };

  if (jobs.error) return <LoadError text={jobs.error} onRetry={jobs.reload} />;
  if (!jobs.data) return <RowSkeletons n={3} />;
  if (jobs.data.length === 0) return <EmptyState icon="check" title="No failing jobs" hint="Exports, backups, calendar sync and uploads are all running." />;
  return (
    <div className="admin-stack">
      <p className="admin-muted admin-small">{formatCount(jobs.data.length)} failing</p>
      <ul className="admin-list admin-list--cards">
        {jobs.data.map((j) => (
          <li key={`${j.user_id}/${j.kind}`} className="admin-group">
            <div className="admin-group__top">
              <span className="admin-strong">{jobLabel(j.kind)}</span>
              <span className="admin-muted">{j.email ?? j.user_id}</span>
              <span className="admin-danger admin-small">Failed {formatCount(j.fail_count)}×</span>
              <span className="admin-spacer" />
              <Button size="sm" icon="repeat" busy={busy === `${j.user_id}/${j.kind}`} onClick={() => void retry(j)}>
                Retry
              </Button>
            </div>
            <p className="admin-muted admin-small">
              Last OK <RelTime ms={j.last_ok_at} /> · next try {j.due_at === null ? "–" : <RelTime ms={j.due_at} />}
            </p>
            {j.last_error && <p className="mono admin-small admin-group__message">{j.last_error}</p>}
          </li>
        ))}
      </ul>
    </div>
  );
}
