// The board's add forms: a new column with its kind, and a new ticket typed
// the quick-add way into a cell.
import { useState } from "react";
import { Button } from "../../../ui/Button";
import { COLUMN_KINDS, KIND_LABELS, type ColumnKind } from "../../tasks";

export function AddColumnForm({ onAdd }: { onAdd: (name: string, kind: ColumnKind) => void }) {
  const [open, setOpen] = useState(false);
  const [name, setName] = useState("");
  const [kind, setKind] = useState<ColumnKind>("todo");
  if (!open)
    return (
      <Button variant="ghost" size="sm" className="board-add-column" onClick={() => setOpen(true)}>
        Add column
      </Button>
    );
  return (
    <form
      className="board-add-column board-add-column--open"
      onSubmit={(e) => {
        e.preventDefault();
        if (name.trim() === "") return;
        onAdd(name.trim(), kind);
        setName("");
        setOpen(false);
      }}
    >
      <label>
        Column name
        <input dir="auto" value={name} maxLength={60} autoFocus onChange={(e) => setName(e.target.value)} />
      </label>
      <label>
        Kind
        <select value={kind} onChange={(e) => setKind(e.target.value as ColumnKind)}>
          {COLUMN_KINDS.map((k) => (
            <option key={k} value={k}>
              {KIND_LABELS[k].label}
            </option>
          ))}
        </select>
      </label>
      <p className="board-add-column__hint">{KIND_LABELS[kind].description}</p>
      <Button type="submit" size="sm" variant="primary">
        Add column
      </Button>
    </form>
  );
}

export function AddTicket({ onAdd }: { onAdd: (text: string) => void }) {
  const [open, setOpen] = useState(false);
  if (!open)
    return (
      <li>
        <Button variant="ghost" size="xs" className="board-cell__add" onClick={() => setOpen(true)}>
          Add ticket
        </Button>
      </li>
    );
  return (
    <li>
      <textarea
        dir="auto"
        className="board-cell__field"
        rows={2}
        aria-label="New ticket"
        placeholder="e.g. Water plants every 3 days p2"
        autoFocus
        onKeyDown={(e) => {
          if (e.key === "Enter" && !e.shiftKey) {
            e.preventDefault();
            const text = e.currentTarget.value;
            if (text.trim() === "") setOpen(false);
            else {
              onAdd(text);
              e.currentTarget.value = "";
            }
          } else if (e.key === "Escape") setOpen(false);
        }}
        onBlur={(e) => e.currentTarget.value.trim() === "" && setOpen(false)}
      />
    </li>
  );
}
