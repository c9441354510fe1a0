// The import wizard: source, file, preview, target, running, done. It reads
// the export on this device, shows what will come in, runs the import and
// offers to open the result or undo it.
import { useMemo, useRef, useState } from "react";
import { useNavigate } from "react-router";
import { useOnline } from "../../../bindings/env";
import { useEngine } from "../../../bindings/engineContext";
import { errorText } from "../../../lib/errorText";
import { revealFolderState } from "../../notes";
import { ProgressBar } from "../../../ui/charts";
import { Button, Dialog, DialogBody, DialogFooter, DialogHeader, Icon, toast } from "../../../ui";
import { ImportError } from "../model/archive/importError";
import { openImportFiles, type PickedFile } from "../model/archive/openFiles";
import { addCount, type ImportBundle, type ImportSourceId } from "../model/bundle";
import { closeImportDialog } from "../model/dialogRequest";
import { walkDropEntries, type DropEntry } from "../model/droppedFiles";
import { doneLists } from "../model/dialogTexts";
import { openNotesPlace } from "../model/openNotes";
import { defaultImportTarget, effectiveBundle, importPlan, type ImportTarget } from "../model/engine/plan";
import { ImportRunError, runImport, type ImportProgress, type ImportResult } from "../model/engine/run";
import { willAddSummary } from "../model/engine/texts";
import { readImportSource } from "../model/read/source";
import { importSourceOf } from "../model/sources";
import { importsTasks, setImportsTasks } from "../model/tasksChoice";
import { FileStep, SourceStep } from "./ChooseSteps";
import { PreviewStep } from "./PreviewStep";
import { ImportLists } from "./ImportLists";
import { TargetStep } from "./TargetStep";
import { readingContext, useRunTargets } from "./useImportRun";
import "./ImportDialog.css";

export interface ImportDialogProps {
  source: ImportSourceId | null;
}

type Step = "source" | "file" | "preview" | "target" | "running" | "done";

interface Read {
  name: string;
  bundle: ImportBundle;
}

type Outcome = { kind: "ok"; result: ImportResult; undone: boolean } | { kind: "failed"; message: string };

const OPEN_FAILED = "Hollyvane couldn’t open this file. If it’s a ZIP, it may be incomplete: try downloading it again.";
const READ_FAILED = "Hollyvane couldn’t read this file. Check it’s the export described above.";

const undoFailed = (error: unknown): void => {
  toast({ title: "Couldn’t undo the import", description: errorText(error), tone: "danger" });
};

/** The name shown for what was picked: a file's name, a folder's name and "/", or a count of files. */
function pickedName(picked: readonly PickedFile[]): string {
  if (picked.length === 1 && !picked[0]!.relativePath) return picked[0]!.name;
  const first = picked[0]?.relativePath?.split("/")[0];
  if (first && picked.every((p) => p.relativePath?.startsWith(`${first}/`))) return `${first}/`;
  return `${picked.length} files`;
}

export default function ImportDialog({ source: initial }: ImportDialogProps) {
  const engine = useEngine(false);
  const online = useOnline();
  const navigate = useNavigate();
  const targets = useRunTargets();
  const [step, setStep] = useState<Step>(initial ? "file" : "source");
  const [source, setSource] = useState<ImportSourceId | null>(initial);
  const [reading, setReading] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [read, setRead] = useState<Read | null>(null);
  const [target, setTarget] = useState<ImportTarget | null>(null);
  const [progress, setProgress] = useState<ImportProgress | null>(null);
  const [outcome, setOutcome] = useState<Outcome | null>(null);
  const reads = useRef(0);

  const info = source ? importSourceOf(source) : null;
  const plan = useMemo(() => (read && target ? importPlan(engine, read.bundle, target) : null), [engine, read, target]);

  const choose = async (picked: PickedFile[], unreadable = 0) => {
    if (!source) return;
    const serial = ++reads.current;
    setError(null);
    if (picked.length === 0) {
      setError("Choose a file first.");
      return;
    }
    const name = pickedName(picked);
    setReading(name);
    try {
      const files = await openImportFiles(picked).catch((e: unknown) => {
        throw e instanceof ImportError ? e : new ImportError(OPEN_FAILED);
      });
      const bundle = await readImportSource(source, files, readingContext(engine)).catch((e: unknown) => {
        throw e instanceof ImportError ? e : new ImportError(READ_FAILED);
      });
      if (serial !== reads.current) return;
      // Files of a dropped folder that couldn't be read are left out, and said so.
      for (const b of [bundle, bundle.withoutTasks]) if (b) addCount(b.skipped, "files", "couldn’t be read from the folder", unreadable);
      const start = defaultImportTarget(engine, bundle);
      start.tasks = !(bundle.withoutTasks && !importsTasks(source));
      setRead({ name, bundle });
      setTarget(start);
      setStep("preview");
    } catch (e) {
      if (serial === reads.current) setError(e instanceof ImportError ? e.message : READ_FAILED);
    } finally {
      if (serial === reads.current) setReading(null);
    }
  };

  const chooseDropped = async (entries: DropEntry[]) => {
    const serial = ++reads.current;
    setError(null);
    setReading(entries.length === 1 ? `${entries[0]!.name}${entries[0]!.isDirectory ? "/" : ""}` : `${entries.length} files`);
    const { files, unreadable } = await walkDropEntries(entries);
    if (serial !== reads.current) return;
    if (files.length === 0 && unreadable > 0) {
      setReading(null);
      setError(OPEN_FAILED);
      return;
    }
    await choose(files, unreadable);
  };

  const start = async () => {
    if (!read || !target || !source) return;
    setStep("running");
    setProgress({ phase: "Starting", done: 0, total: 1 });
    try {
      const result = await runImport(read.bundle, target, {
        ...targets,
        context: readingContext(engine),
        fileName: read.name,
        onProgress: setProgress,
      });
      setOutcome({ kind: "ok", result, undone: false });
    } catch (e) {
      setOutcome({ kind: "failed", message: e instanceof ImportRunError ? e.message : errorText(e) });
    } finally {
      targets.afterRun();
      setStep("done");
    }
  };

  const undo = async () => {
    if (outcome?.kind !== "ok") return;
    try {
      await outcome.result.undo();
      setOutcome({ ...outcome, undone: true });
    } catch (error) {
      undoFailed(error);
    }
  };

  const close = () => {
    if (step === "running") return;
    if (outcome?.kind === "ok" && !outcome.undone && info) {
      const result = outcome.result;
      toast({
        title: `Imported from ${info.name}`,
        description: willAddSummary(result.counts),
        duration: 15_000,
        action: { label: "Undo", run: () => void result.undo().catch(undoFailed) },
      });
    }
    closeImportDialog();
  };

  const title = info ? `Import from ${info.name}` : "Import from other apps";
  // Steps without buttons (the source, a file step opened on its source, running) show no footer bar.
  const footer =
    step === "file" && !initial ? (
      <Button variant="ghost" onClick={() => setStep("source")}>
        Back
      </Button>
    ) : step === "preview" && read && target ? (
      <>
        <Button variant="ghost" onClick={() => setStep("file")}>
          Back
        </Button>
        <Button variant="primary" disabled={!plan || nothingIn(read.bundle, target)} onClick={() => setStep("target")}>
          Next
        </Button>
      </>
    ) : step === "target" && plan ? (
      <>
        <Button variant="ghost" onClick={() => setStep("preview")}>
          Back
        </Button>
        <Button variant="primary" disabled={willAddSummary(plan.counts) === "Nothing new"} onClick={() => void start()}>
          Import
        </Button>
      </>
    ) : step === "done" && outcome ? (
      <DoneButtons outcome={outcome} navigateTo={(to, state) => { closeImportDialog(); void navigate(to, state ? { state } : undefined); }} onUndo={() => void undo()} onDone={close} />
    ) : null;
  return (
    <Dialog onClose={close} label={title} size="lg" sheet="full" className={step === "running" ? "import-dialog import-dialog--running" : "import-dialog"}>
      <DialogHeader title={title} />
      <DialogBody>
        {step === "source" && (
          <SourceStep
            onPick={(id) => {
              setSource(id);
              setError(null);
              setStep("file");
            }}
          />
        )}
        {step === "file" && info && <FileStep source={info} reading={reading} error={error} onChoose={(p) => void choose(p)} onDropEntries={(e) => void chooseDropped(e)} />}
        {step === "preview" && read && target && plan && info && (
          <PreviewStep
            source={info}
            name={read.name}
            bundle={read.bundle}
            target={target}
            plan={plan}
            onTasks={(on) => {
              setImportsTasks(info.id, on);
              setTarget({ ...target, tasks: on });
            }}
          />
        )}
        {step === "target" && read && target && plan && info && (
          <TargetStep source={info} bundle={effectiveBundle(read.bundle, target)} full={read.bundle} target={target} plan={plan} onChange={setTarget} />
        )}
        {step === "running" && progress && <Running progress={progress} />}
        {step === "done" && outcome && info && read && (
          <Done sourceName={info.name} bundle={effectiveBundle(read.bundle, target!)} outcome={outcome} online={online} />
        )}
      </DialogBody>
      {footer !== null && <DialogFooter className={step === "done" ? "import-done-footer" : undefined}>{footer}</DialogFooter>}
    </Dialog>
  );
}

/** Whether the export, read as chosen, holds nothing to import. */
export function nothingIn(bundle: ImportBundle, target: ImportTarget): boolean {
  const b = effectiveBundle(bundle, target);
  return b.tasks.length === 0 && b.notes.length === 0;
}

function Running({ progress }: { progress: ImportProgress }) {
  const percent = progress.total > 0 ? Math.min(100, Math.round((progress.done / progress.total) * 100)) : 0;
  return (
    <div className="import-running">
      <p className="import-running__title">Importing… {percent}%</p>
      <div className="import-running__bar">
        <ProgressBar label="Import progress" value={percent} max={100} />
      </div>
      <p className="import-muted">{progress.phase}. Keep this open until it’s done.</p>
    </div>
  );
}


function Done({ sourceName, bundle, outcome, online }: { sourceName: string; bundle: ImportBundle; outcome: Outcome; online: boolean }) {
  if (outcome.kind === "failed") {
    return (
      <p role="alert">
        The import stopped part-way. Stopped: {outcome.message}. What was added is listed in Settings → Import, where you can remove it.
      </p>
    );
  }
  if (outcome.undone) {
    return (
      <p>
        Import undone. Everything it added is in the Trash, if you want any of it back.
      </p>
    );
  }
  const lists = doneLists(bundle, outcome.result.skipped);
  return (
    <div className="import-done">
      <p className="import-done__title">
        <Icon name="check" /> Imported from {sourceName}.
      </p>
      <p>{willAddSummary(outcome.result.counts)}</p>
      <ImportLists {...lists} />
      {!online && <p className="import-muted">You’re offline: it’s saved on this device and syncs when you’re back.</p>}
    </div>
  );
}

function DoneButtons({
  outcome,
  navigateTo,
  onUndo,
  onDone,
}: {
  outcome: Outcome;
  navigateTo: (to: string, state?: Record<string, unknown>) => void;
  onUndo: () => void;
  onDone: () => void;
}) {
  const engine = useEngine(false);
  if (outcome.kind !== "ok" || outcome.undone) {
    return (
      <Button variant="primary" onClick={onDone}>
        Done
      </Button>
    );
  }
  const { result } = outcome;
  const made = new Set(result.created.filter((r) => r.type === "project").map((r) => r.id));
  const c = result.counts;
  const taskItems = c.tasks + c.subtasks + c.routines;
  let tasksButton: { label: string; run: () => void } | null = null;
  if (taskItems > 0 && result.tasksIn.length > 0) {
    const project = result.tasksIn.find((id) => id !== null && made.has(id)) ?? result.tasksIn.find((id) => id !== null);
    tasksButton = project
      ? { label: "Open project", run: () => navigateTo(`/project/${encodeURIComponent(project)}`) }
      : { label: "Open Inbox", run: () => navigateTo("/inbox") };
  }
  const place = openNotesPlace(result, {
    folderOf: (id) => stringOrNull(engine.get("note", id)?.fields.folder_id),
    parentOf: (id) => stringOrNull(engine.get("folder", id)?.fields.parent_id),
  });
  const notesButton =
    place === null
      ? null
      : {
          label: "Open notes",
          run:
            place.kind === "folder"
              ? () => navigateTo("/notes", revealFolderState(place.id))
              : () => navigateTo(`/notes/${encodeURIComponent(place.id)}`),
        };
  const notesFirst = c.notes >= taskItems - result.tasksInNotes;
  const buttons = [tasksButton, notesButton].filter((b) => b !== null);
  if (notesFirst) buttons.reverse();
  return (
    <>
      <Button variant="ghost" onClick={onUndo}>
        Undo import
      </Button>
      <Button variant="ghost" onClick={onDone}>
        Done
      </Button>
      {buttons.map((b, i) => (
        <Button
          key={b.label}
          variant={i === 0 ? "primary" : "secondary"}
          className={buttons.length === 1 ? "import-open import-open--alone" : "import-open"}
          onClick={b.run}
        >
          {b.label}
        </Button>
      ))}
    </>
  );
}

const stringOrNull = (v: unknown): string | null => (typeof v === "string" ? v : null);
