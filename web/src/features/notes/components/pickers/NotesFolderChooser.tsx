// A select of the notes folders in tree order; the empty choice gives null.
import { useEngine } from "../../../../bindings/engineContext";
import { Select } from "../../../../ui/Input";
import { notesData } from "../../model/data";
import { notesFolderOptions } from "../../model/treeView/rows";

export interface NotesFolderChooserProps {
  value: string | null;
  onChange: (folderId: string | null) => void;
  /** What the empty choice reads; "(no folder)" unless given. */
  emptyText?: string;
}

export function NotesFolderChooser({ value, onChange, emptyText }: NotesFolderChooserProps) {
  const engine = useEngine();
  const options = notesFolderOptions(notesData(engine).tree, value, emptyText);
  return (
    <Select aria-label="Notes folder" value={value ?? ""} onChange={(e) => onChange(e.currentTarget.value === "" ? null : e.currentTarget.value)}>
      {options.map((o) => (
        <option key={o.value} value={o.value}>
          {o.label}
        </option>
      ))}
    </Select>
  );
}
