// The lines under a note's title, as the notices model gives them.
import { Button } from "../../../../ui/Button";
import type { NoteNotice } from "../../model/notePageNotices";

export function NoteNotices({ notices, dismiss }: { notices: readonly NoteNotice[]; dismiss: (id: number) => void }) {
  if (notices.length === 0) return null;
  return (
    <div className="note-notices">
      {notices.map((n) =>
        n.kind === "template" ? (
          <p key="template" className="note-notice">
            A template: “New note from template” offers it. Variables like <code>{"{{date}}"}</code>, <code>{"{{title}}"}</code> and{" "}
            <code>{"{{project}}"}</code> are filled in.
          </p>
        ) : n.kind === "conflict" ? (
          <p key="conflict" className="note-notice" dir="auto">
            {n.text}
          </p>
        ) : (
          <p key={n.id} className={n.kind === "failed" ? "note-notice note-notice-error" : "note-notice"} dir="auto" role={n.kind === "failed" ? "alert" : undefined}>
            {n.text}
            {n.kind === "failed" && (
              <Button size="xs" variant="ghost" onClick={() => dismiss(n.id)}>
                Dismiss
              </Button>
            )}
          </p>
        ),
      )}
    </div>
  );
}
