// The New task dialog: one typed line becomes a task, with the chips that
// show how it was read. Shift+Enter adds it and stays for another.
import { useEngineRecords } from "../../../../bindings/engineContext";
import { Button } from "../../../../ui/Button";
import { Dialog, DialogBody, DialogFooter, DialogHeader } from "../../../../ui/Dialog";
import { KeyHint } from "../../../../ui/KeyHint";
import { useIsPhone } from "../../../../ui/useMediaQuery";
import type { AddContext } from "../../model/quickAdd/addBox";
import { activeProjects } from "../../model/records/queries";
import { ChipRow, QuickAddField } from "./QuickAddField";
import { addTask, quickAddExample, SHORT_EXAMPLE, useQuickAdd } from "./useQuickAdd";

export interface NewTaskDialogProps {
  initialText?: string;
  context: AddContext;
  onClose: () => void;
}

export function NewTaskDialog({ initialText = "", context, onClose }: NewTaskDialogProps) {
  const engine = useEngineRecords();
  const phone = useIsPhone();
  const quick = useQuickAdd(initialText, context);
  const example = phone ? SHORT_EXAMPLE : quickAddExample(activeProjects(engine), true);

  const add = (another: boolean) => {
    const task = quick.task;
    if (!task || !quick.where) return;
    addTask(engine, task, quick.where, !another).catch((error: unknown) => console.error("Hollyvane: couldn't add the task", error));
    if (another) quick.reset();
    else onClose();
  };

  return (
    <Dialog onClose={onClose} label="New task" size="md" position="top" className="new-task-dialog">
      <DialogHeader title="New task" />
      <DialogBody>
        <QuickAddField quick={quick} label="Task" placeholder={`New task — try “${example}”`} onSubmit={add} autoFocus />
        <ChipRow quick={quick} />
      </DialogBody>
      <DialogFooter className="new-task-dialog__footer">
        {!phone && (
          <span className="new-task-dialog__keys">
            <KeyHint keys="Shift+Enter" /> adds another
          </span>
        )}
        <Button variant="ghost" onClick={onClose}>
          Cancel
        </Button>
        <Button variant="primary" disabled={quick.task === null} onClick={() => add(false)}>
          Add task
        </Button>
      </DialogFooter>
    </Dialog>
  );
}
