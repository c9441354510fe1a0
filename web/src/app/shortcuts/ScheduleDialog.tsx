// The dialog that the list key d opens: the task's title above a date picker.
import type { ReactNode } from "react";
import { Dialog, DialogBody, DialogHeader } from "../../ui/Dialog";
import "./ScheduleDialog.css";

export interface ScheduleDialogProps {
  /** The task's title; an empty one reads "Untitled". */
  taskTitle: string;
  onClose: () => void;
  /** The date picker; choosing a date reschedules the task and closes the dialog. */
  children: ReactNode;
}

export function ScheduleDialog({ taskTitle, onClose, children }: ScheduleDialogProps) {
  return (
    <Dialog onClose={onClose} label="Schedule" size="sm" position="top">
      <DialogHeader title="Schedule" />
      <DialogBody>
        <p className="schedule-dialog__task">{taskTitle.trim() === "" ? "Untitled" : taskTitle}</p>
        {children}
      </DialogBody>
    </Dialog>
  );
}
