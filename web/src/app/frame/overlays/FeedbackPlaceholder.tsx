// The feedback dialog's place until it arrives; loaded on first use.
import { Dialog, DialogBody, DialogHeader } from "../../../ui/Dialog";
import { EmptyState } from "../../../ui/EmptyState";
import { closeFeedback } from "../feedback";

export default function FeedbackPlaceholder({ open }: { open: boolean }) {
  if (!open) return null;
  return (
    <Dialog onClose={closeFeedback} label="Send feedback" size="md">
      <DialogHeader title="Send feedback" />
      <DialogBody>
        <EmptyState icon="message" title="Feedback isn’t available yet" hint="Sending feedback from here is still being finished." compact />
      </DialogBody>
    </Dialog>
  );
}
