// The overview's alerts: how they stand, their rules and recent events, a check
// run now and a test email.
import { Button, Icon, toast } from "../../../../../ui";
import { formatDuration } from "../../../model/display";
import { orderAlerts } from "../../../model/overview";
import { alertEventLabel, alertsHeadline, type AlertsState } from "../../../model/overviewReplies";
import { obj, str } from "../../../model/read";
import { RelTime, Section, Tag } from "../../bits";
import { useAdmin } from "../../context";
import { useAction } from "../../useAction";

export function Alerts({ a, reload }: { a: AlertsState; reload: () => void }) {
  const { api } = useAdmin();
  const { busy, run } = useAction();
  const head = alertsHeadline(a);
  const rules = orderAlerts(a.alerts);

  const check = async () => {
    await run("check", () => api.runAlertChecks(), "Couldn’t run the checks");
    reload();
  };
  const testEmail = async () => {
    const reply = await run("email", () => api.testEmail(), "Couldn’t send the test email");
    if (reply === undefined) return;
    const r = obj(reply);
    const result = str(r.result);
    if (result === "sent") toast({ title: "Test email sent", description: `To ${str(r.to) ?? ""}`, tone: "success" });
    else if (result === "logged") toast({ title: "Written to the server log", description: "Email isn’t set up (RESEND_API_KEY), so nothing was sent." });
    else toast({ title: "The test email failed", description: str(r.error) ?? "", tone: "danger" });
    reload();
  };

  return (
    <Section
      title="Alerts"
      icon="bell"
      action={
        <div className="admin-actions">
          <Button size="sm" icon="sync" busy={busy === "check"} onClick={() => void check()}>
            Check now
          </Button>
          <Button size="sm" icon="message" busy={busy === "email"} onClick={() => void testEmail()}>
            Send test email
          </Button>
        </div>
      }
    >
      <p className="admin-line">
        <Tag icon={head.icon} tone={head.tone}>
          {head.text}
        </Tag>{" "}
        <span className="admin-muted">
          Checked every {formatDuration(a.check_every_s)}
          {a.last_run_at !== null && (
            <>
              {" · last "}
              <RelTime ms={a.last_run_at} />
            </>
          )}
        </span>
      </p>
      <p className="admin-small">
        {a.email.configured ? (
          <span>
            Emails go to {a.email.to ?? "–"} from {a.email.from ?? "–"}.
          </span>
        ) : (
          <span className="admin-danger">
            <Icon name="warning" size={14} className="admin-inline-icon" />
            Email isn’t set up: alerts are only written to the server log. Add RESEND_API_KEY to the server’s environment file.
          </span>
        )}{" "}
        Deep health check for outside monitors: {a.deep_health ? "on" : "off (no HEALTH_TOKEN)"}.
      </p>
      {rules.length > 0 && (
        <ul className="admin-rules">
          {rules.map((r) => (
            <li key={r.key} className="admin-rule">
              {r.firing ? (
                <Tag icon="alert" tone="bad">
                  Firing
                </Tag>
              ) : (
                <Tag icon="check" tone="muted">
                  OK
                </Tag>
              )}
              <div className="admin-rule__body">
                <div className={r.firing ? "admin-strong" : undefined}>{r.title}</div>
                <div className="admin-muted admin-small">
                  {r.summary}
                  {r.firing && (
                    <>
                      {" · since "}
                      <RelTime ms={r.since} />
                    </>
                  )}
                </div>
                {r.firing && r.detail && <div className="admin-small">{r.detail}</div>}
              </div>
            </li>
          ))}
        </ul>
      )}
      <details className="admin-details">
        <summary>
          History
          {a.history.length > 0 && ` (${a.history.length})`}
        </summary>
        {a.history.length === 0 ? (
          <p className="admin-muted admin-small">Nothing has fired yet.</p>
        ) : (
          <ul className="admin-history">
            {a.history.map((h) => (
              <li key={h.id}>
                <RelTime ms={h.at} /> <span className="admin-strong">{alertEventLabel(h.event)}</span> {h.title} · {h.summary}
                {h.email && <span className="admin-muted"> Email: {h.email}</span>}
              </li>
            ))}
          </ul>
        )}
      </details>
      <details className="admin-details">
        <summary>Thresholds</summary>
        <p className="admin-muted admin-small">Set in the server’s environment file, then restart the server (deploy/README.md, Monitoring).</p>
        <dl className="admin-props">
          {a.settings.map((s) => (
            <div key={s.env} className="admin-props__row">
              <dt>
                {s.label} <code>{s.env}</code>
              </dt>
              <dd>{s.value}</dd>
            </div>
          ))}
        </dl>
      </details>
    </Section>
  );
}
