// What the new-task key and button open until quick add arrives.
import { closeNewTask, useOverlays } from "../../overlays/overlays";
import { Dialog, DialogBody, DialogHeader } from "../../../ui/Dialog";
import { EmptyState } from "../../../ui/EmptyState";

export function NewTaskPlaceholder() {
  const { newTask } = useOverlays();
  if (newTask === null) return null;
  return (
    <Dialog onClose={closeNewTask} label="New task" size="md" position="top">
      <DialogHeader title="New task" />
      <DialogBody>
        <div data-new-task-placeholder>
          <EmptyState icon="task" title="Adding tasks isn’t available yet" hint="Quick add is still being finished. Nothing you’ve added is affected." compact />
        </div>
      </DialogBody>
    </Dialog>
  );
}
