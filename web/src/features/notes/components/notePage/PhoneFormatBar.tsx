// On a phone, while the note's editor has the focus, a bar of formatting
// buttons sits above the on-screen keyboard. Buttons keep the editor's
// focus (they act on a press without taking it); "Done" lets it go.
import { useRef, type RefObject } from "react";
import { Button, IconButton } from "../../../../ui/Button";
import type { IconName } from "../../../../ui/Icon";
import { useKeyboardInset } from "../../../../ui/keyboardInset";
import type { NoteEditorHandle } from "../../editor/NoteEditor";

type Action = "heading" | "bullet" | "check" | "outdent" | "indent" | "bold" | "link" | "task" | "attach";

const BUTTONS: readonly [string, IconName, Action][] = [
  ["Heading", "heading", "heading"],
  ["Bulleted list", "list", "bullet"],
  ["Checkbox", "checklist", "check"],
  ["Outdent", "outdent", "outdent"],
  ["Indent", "indent", "indent"],
  ["Bold", "bold", "bold"],
  ["Link a note", "link", "link"],
  ["Add a task", "task", "task"],
  ["Attach files", "attach", "attach"],
];

export function PhoneFormatBar({ editor }: { editor: RefObject<NoteEditorHandle | null> }) {
  const inset = useKeyboardInset();
  const files = useRef<HTMLInputElement>(null);
  const run = (action: Action) => {
    const handle = editor.current;
    if (action === "attach") files.current?.click();
    else if (!handle) return;
    else if (action === "heading" || action === "bullet" || action === "check") handle.format(action);
    else if (action === "outdent" || action === "indent") handle.indent(action === "indent");
    else handle[action]();
  };
  return (
    <div className="note-format-bar" role="toolbar" aria-label="Formatting" style={{ bottom: inset }} onPointerDown={(e) => e.preventDefault()}>
      {BUTTONS.map(([label, icon, action]) => (
        <IconButton key={label} icon={icon} label={label} size="sm" noTooltip onClick={() => run(action)} />
      ))}
      <input
        ref={files}
        type="file"
        multiple
        hidden
        onChange={(e) => {
          const chosen = [...(e.target.files ?? [])];
          e.target.value = "";
          if (chosen.length > 0) editor.current?.attach(chosen);
        }}
      />
      <Button size="sm" variant="ghost" className="note-format-bar-done" onClick={() => (document.activeElement as HTMLElement | null)?.blur()}>
        Done
      </Button>
    </div>
  );
}
