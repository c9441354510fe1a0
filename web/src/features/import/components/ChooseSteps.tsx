// The wizard's first two steps: which app, and which file or folder.
import { useRef, useState, type DragEvent } from "react";
import { isDesktop } from "../../../core/platform";
import { Button, Icon } from "../../../ui";
import type { PickedFile } from "../model/archive/openFiles";
import type { ImportSourceId } from "../model/bundle";
import { dropEntries, type DropEntry } from "../model/droppedFiles";
import { importSources, VAULT_ZIP_HELP, type ImportSource } from "../model/sources";

export function SourceStep({ onPick }: { onPick: (id: ImportSourceId) => void }) {
  return (
    <div className="import-source">
      <p>Bring your tasks and notes with you. Pick the app they’re in.</p>
      <div className="import-source__list">
        {importSources.map((s) => (
          <button key={s.id} type="button" className="import-source__button" onClick={() => onPick(s.id)}>
            <Icon name={s.icon} size={20} />
            <span className="import-source__name">{s.name}</span>
            <span className="import-muted">{s.what}</span>
          </button>
        ))}
      </div>
      <p className="import-private">
        <Icon name="lock" />
        <span>
          The file is read on this device. Nothing goes to the other app or anyone else; only what you import is saved to your account, as if you’d
          typed it.
        </span>
      </p>
    </div>
  );
}

const picked = (list: FileList | null): PickedFile[] =>
  Array.from(list ?? [], (f) => ({ name: f.name, blob: f, ...(f.webkitRelativePath ? { relativePath: f.webkitRelativePath } : {}) }));

export interface FileStepProps {
  source: ImportSource;
  reading: string | null;
  error: string | null;
  onChoose(files: PickedFile[]): void;
  /** A drop that gave folder entries to walk (folders can only be read that way). */
  onDropEntries(entries: DropEntry[]): void;
}

export function FileStep({ source, reading, error, onChoose, onDropEntries }: FileStepProps) {
  const fileInput = useRef<HTMLInputElement>(null);
  const folderInput = useRef<HTMLInputElement>(null);
  const [over, setOver] = useState(false);
  // The desktop shell's file chooser can't pick folders.
  const folders = source.folder && !isDesktop();
  const help = source.folder && !folders ? VAULT_ZIP_HELP : source.help;
  const drop = (e: DragEvent) => {
    e.preventDefault();
    setOver(false);
    if (reading !== null) return;
    // The entries must be taken now: the drop's data is gone once this handler returns.
    const entries = dropEntries(e.dataTransfer);
    if (entries?.some((entry) => entry.isDirectory)) onDropEntries(entries);
    else onChoose(picked(e.dataTransfer.files));
  };
  return (
    <div className="import-file">
      <p>Get your export: {help}</p>
      <div
        className={`import-drop${over ? " is-over" : ""}`}
        onDragOver={(e) => {
          e.preventDefault();
          setOver(true);
        }}
        onDragLeave={() => setOver(false)}
        onDrop={drop}
      >
        {reading !== null ? (
          <p aria-live="polite">Reading {reading}…</p>
        ) : (
          <>
            <div className="import-drop__buttons">
              <Button variant="primary" onClick={() => fileInput.current?.click()}>
                Choose file
              </Button>
              {folders && (
                <Button variant="secondary" onClick={() => folderInput.current?.click()}>
                  Choose folder
                </Button>
              )}
            </div>
            <p className="import-muted">or drop it here · {source.accept.split(",").join(" ")}</p>
          </>
        )}
        <input
          ref={fileInput}
          type="file"
          hidden
          accept={source.accept}
          data-testid="import-file"
          onChange={(e) => {
            onChoose(picked(e.target.files));
            e.target.value = "";
          }}
        />
        {folders && (
          <input
            ref={folderInput}
            type="file"
            hidden
            multiple
            {...{ webkitdirectory: "" }}
            onChange={(e) => {
              onChoose(picked(e.target.files));
              e.target.value = "";
            }}
          />
        )}
      </div>
      {error !== null && (
        <p className="import-error" role="alert">
          Couldn’t import this. {error}
        </p>
      )}
    </div>
  );
}
