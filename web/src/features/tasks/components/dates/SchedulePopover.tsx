// The Schedule popover behind a task's date control.
import type { ReactNode } from "react";
import { Popover, type PopoverTriggerProps } from "../../../../ui/Popover";
import { SchedulePanel, type SchedulePick } from "./SchedulePanel";

export interface SchedulePopoverProps {
  current: string | null;
  today: string;
  now: string;
  onPick: (pick: SchedulePick) => void;
  trigger: (props: PopoverTriggerProps) => ReactNode;
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
  offerNoDate?: boolean;
}

export function SchedulePopover({ current, today, now, onPick, trigger, open, onOpenChange, offerNoDate }: SchedulePopoverProps) {
  return (
    <Popover label="Schedule" trigger={trigger} open={open} onOpenChange={onOpenChange} className="schedule-popover" align="end">
      {(close) => (
        <SchedulePanel
          current={current}
          today={today}
          now={now}
          {...(offerNoDate !== undefined ? { offerNoDate } : {})}
          onPick={(pick) => {
            close();
            onPick(pick);
          }}
        />
      )}
    </Popover>
  );
}
