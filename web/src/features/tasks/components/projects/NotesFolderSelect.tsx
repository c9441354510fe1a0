// A project's notes folder: none, "Create folder “<name>”", or a folder of
// the tree, each indented by its depth. The folders come from the notes
// feature through the frame port.
import type { RecordEngine } from "../../../../core/data/engine";
import { Select } from "../../../../ui/Input";
import { CREATE_FOLDER, offersCreateFolder, type FolderPick } from "../../model/records/notesFolder";
import { useNotesFolders } from "../framePort";

/** A folder's name from its record, "Untitled" when blank. */
export function folderName(engine: RecordEngine, id: string): string {
  const name = engine.get("folder", id)?.fields.name;
  return typeof name === "string" && name.trim() !== "" ? name : "Untitled";
}

export interface NotesFolderSelectProps {
  engine: RecordEngine;
  value: FolderPick;
  /** The project's name, for "Create folder". */
  name: string;
  onChange: (pick: FolderPick) => void;
}

export function NotesFolderSelect({ engine, value, name, onChange }: NotesFolderSelectProps) {
  const folders = useNotesFolders()?.list(engine) ?? [];
  const create = offersCreateFolder(name, folders);
  const unknown = value !== null && value !== CREATE_FOLDER && !folders.some((f) => f.id === value);
  return (
    <Select aria-label="Notes folder" value={value ?? ""} onChange={(e) => onChange(e.currentTarget.value === "" ? null : e.currentTarget.value)}>
      <option value="">None (Settings → Notes default folder)</option>
      {(create || value === CREATE_FOLDER) && <option value={CREATE_FOLDER}>Create folder “{name.trim()}”</option>}
      {folders.map((f) => (
        <option key={f.id} value={f.id}>
          {"\u00a0\u00a0\u00a0".repeat(f.depth)}
          {f.name.trim() || "Untitled"}
        </option>
      ))}
      {unknown && <option value={value}>{folderName(engine, value)}</option>}
    </Select>
  );
}

/** The folder a pick stands for, made first when it is a new one. */
export async function pickedFolder(engine: RecordEngine, pick: FolderPick, name: string, make: ((engine: RecordEngine, name: string) => Promise<string>) | undefined): Promise<string | null> {
  if (pick !== CREATE_FOLDER) return pick;
  if (!make) return null;
  return make(engine, name.trim());
}
