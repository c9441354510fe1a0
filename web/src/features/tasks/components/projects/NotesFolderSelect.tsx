// A project's notes folder. The folder tree and "Create folder" come with the
// notes model; until then the choices are none and the folder already set.
import type { RecordEngine } from "../../../../core/data/engine";
import { Select } from "../../../../ui/Input";

/** A folder's name from its record, "Untitled" when blank. */
export function folderName(engine: RecordEngine, id: string): string {
  const name = engine.get("folder", id)?.fields.name;
  return typeof name === "string" && name.trim() !== "" ? name : "Untitled";
}

export function NotesFolderSelect({ engine, value, onChange }: { engine: RecordEngine; value: string | null; onChange: (id: string | null) => void }) {
  return (
    <Select aria-label="Notes folder" value={value ?? ""} onChange={(e) => onChange(e.currentTarget.value === "" ? null : e.currentTarget.value)}>
      <option value="">None (Settings → Notes default folder)</option>
      {value !== null && <option value={value}>{folderName(engine, value)}</option>}
    </Select>
  );
}
