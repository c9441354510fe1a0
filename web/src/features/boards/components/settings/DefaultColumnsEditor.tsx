// The default columns of new boards: a list of at most twelve names and
// kinds. Names are saved when the field is left, so a half-typed or blank
// name never reaches the stored list; every other change saves at once.
import { useState } from "react";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { offerUndo, recordUndo } from "../../../../core/data/undo";
import { Button, IconButton } from "../../../../ui/Button";
import { Input, Select } from "../../../../ui/Input";
import { addMissingColumns, boardIds, missingDefaultColumns, setDefaultColumns } from "../../model/columnEdits";
import { COLUMN_KINDS, KIND_LABELS, boardColumns, type ColumnKind, type DefaultColumn } from "../../../tasks";

export const MAX_DEFAULT_COLUMNS = 12;
const NAME_LIMIT = 60;

const boardsWord = (n: number) => (n === 1 ? "board" : "boards");

export function DefaultColumnsEditor({ columns }: { columns: readonly DefaultColumn[] }) {
  const engine = useEngineRecords();
  // The names as typed; replaced whenever the stored list changes.
  const stored = JSON.stringify(columns);
  const [seen, setSeen] = useState(stored);
  const [names, setNames] = useState(() => columns.map((c) => c.name));
  if (seen !== stored) {
    setSeen(stored);
    setNames(columns.map((c) => c.name));
  }

  const save = (list: readonly DefaultColumn[]) => void setDefaultColumns(engine, list);
  const commitName = (index: number) => {
    const name = (names[index] ?? "").trim().slice(0, NAME_LIMIT);
    const current = columns[index];
    if (!current) return;
    if (name === "" || name === current.name) {
      setNames(columns.map((c) => c.name));
      return;
    }
    save(columns.map((c, i) => (i === index ? { ...c, name } : c)));
  };
  const move = (index: number, by: -1 | 1) => {
    const list = [...columns];
    const [item] = list.splice(index, 1);
    list.splice(index + by, 0, item!);
    save(list);
  };

  const boards = boardIds(engine).filter((id) => missingDefaultColumns(boardColumns(engine, id), columns).length > 0);
  const addMissing = async () => {
    const recording = await recordUndo(engine, (view) => addMissingColumns(view, columns, boards));
    if (recording.changed) offerUndo("Columns added", recording.undo, { description: `to ${boards.length} ${boardsWord(boards.length)}` });
  };

  return (
    <div className="default-columns">
      <ol className="default-columns__list">
        {columns.map((column, i) => (
          <li key={i} className="default-columns__item">
            <Input
              size="sm"
              className="default-columns__name"
              aria-label={`Column ${i + 1} name`}
              maxLength={NAME_LIMIT}
              value={names[i] ?? ""}
              onChange={(e) => setNames((all) => all.map((n, j) => (j === i ? e.target.value : n)))}
              onBlur={() => commitName(i)}
              onKeyDown={(e) => {
                if (e.key === "Enter") commitName(i);
              }}
            />
            <Select
              size="sm"
              className="default-columns__kind"
              aria-label={`Column ${i + 1} kind`}
              value={column.kind}
              onChange={(e) => save(columns.map((c, j) => (j === i ? { ...c, kind: e.target.value as ColumnKind } : c)))}
            >
              {COLUMN_KINDS.map((kind) => (
                <option key={kind} value={kind} title={KIND_LABELS[kind].description}>
                  {KIND_LABELS[kind].label}
                </option>
              ))}
            </Select>
            <IconButton size="sm" icon="arrow-up" label={`Move ${column.name} up`} disabled={i === 0} onClick={() => move(i, -1)} />
            <IconButton size="sm" icon="arrow-down" label={`Move ${column.name} down`} disabled={i === columns.length - 1} onClick={() => move(i, 1)} />
            <IconButton
              size="sm"
              icon="close"
              label={`Remove ${column.name}`}
              disabled={columns.length <= 1}
              onClick={() => save(columns.filter((_, j) => j !== i))}
            />
          </li>
        ))}
      </ol>
      <div className="default-columns__actions">
        <Button
          size="sm"
          icon="plus"
          disabled={columns.length >= MAX_DEFAULT_COLUMNS}
          onClick={() => save([...columns, { name: "New column", kind: "todo" }])}
        >
          Add column
        </Button>
        {boards.length > 0 && (
          <Button
            size="sm"
            variant="ghost"
            title="Adds the template’s columns that a board doesn’t have (by name), next to their neighbours. Nothing is removed."
            onClick={() => void addMissing()}
          >
            {`Add missing columns to ${boards.length} existing ${boardsWord(boards.length)}`}
          </Button>
        )}
      </div>
    </div>
  );
}
