// The overview's errors: the errors and feedback of the last days, and the
// crash-free sessions by client.
import { Link } from "react-router";
import { formatCount } from "../../../model/display";
import { CRASH_FREE_TARGET, compareClients, crashFreeText, meetsTarget } from "../../../model/overview";
import type { ErrorSummary } from "../../../model/overviewReplies";
import { Section, Tag } from "../../bits";

export function ErrorsAndFeedback({ s }: { s: ErrorSummary }) {
  return (
    <Section title="Errors and feedback" icon="alert">
      <ul className="admin-facts">
        <li>
          {s.new_24h > 0 ? (
            <Tag icon="alert" tone="bad">
              {formatCount(s.new_24h)} new error {s.new_24h === 1 ? "group" : "groups"} since yesterday
            </Tag>
          ) : (
            <Tag icon="check" tone="ok">
              No new errors since yesterday
            </Tag>
          )}
        </li>
        {s.reopened_24h > 0 && (
          <li>
            <Tag icon="repeat" tone="warn">
              {formatCount(s.reopened_24h)} resolved {s.reopened_24h === 1 ? "one" : "ones"} came back
            </Tag>
          </li>
        )}
        <li>
          {formatCount(s.open)} open in all ·{" "}
          <Link to={{ search: "?tab=errors" }} replace className="admin-link">
            See errors
          </Link>
        </li>
        <li>
          {s.feedback_new > 0 ? (
            <Tag icon="message" tone="accent">
              {formatCount(s.feedback_new)} new feedback
            </Tag>
          ) : (
            <span className="admin-muted">No new feedback</span>
          )}{" "}
          ·{" "}
          <Link to={{ search: "?tab=feedback" }} replace className="admin-link">
            Read feedback
          </Link>
        </li>
      </ul>
    </Section>
  );
}

export function CrashFree({ s }: { s: ErrorSummary }) {
  const versions = s.crash_free.versions.filter((v) => v.starts > 0 || v.crashed > 0).sort((a, b) => compareClients(a.client, b.client));
  return (
    <Section title="Crash-free sessions" icon="check">
      <p className="admin-muted admin-small">
        App starts without a crash, last {s.crash_free.days} days · target {Math.round(CRASH_FREE_TARGET * 100)}%
      </p>
      {versions.length === 0 ? (
        <p className="admin-muted">No app starts yet.</p>
      ) : (
        <table className="admin-table admin-table--compact">
          <thead>
            <tr>
              <th scope="col">Version</th>
              <th scope="col" className="num">
                Starts
              </th>
              <th scope="col" className="num">
                Crash-free
              </th>
            </tr>
          </thead>
          <tbody>
            {versions.map((v) => {
              const text = crashFreeText(v.starts, v.crashed);
              return (
                <tr key={v.client ?? ""}>
                  <td className="mono">{v.client ?? "unknown"}</td>
                  <td className="num">{formatCount(v.starts)}</td>
                  <td className="num">
                    {text === null ? (
                      "–"
                    ) : meetsTarget(v.starts, v.crashed) ? (
                      <Tag icon="check" tone="ok">
                        {text}
                      </Tag>
                    ) : (
                      <Tag icon="warning" tone="warn" title={`${formatCount(v.crashed)} of ${formatCount(v.starts)} sessions crashed`}>
                        {text} · below target
                      </Tag>
                    )}
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
    </Section>
  );
}
