// Feedback: the dialog through which a user writes to the team; the frame
// mounts it while it is asked for. This index is the feature's only door.
export const loadFeedbackDialog = () => import("./components/FeedbackDialog");
export type { FeedbackDialogProps } from "./components/FeedbackDialog";
export type { FeedbackKind } from "./model/draft";
