export {
  overlays,
  subscribeOverlays,
  useOverlays,
  focusedTaskId,
  openPalette,
  closePalette,
  togglePalette,
  openSheet,
  closeSheet,
  openNewTask,
  closeNewTask,
  type Overlays,
  type PalettePage,
  type PaletteRequest,
  type NewTaskContext,
} from "./overlays";
export { ticketId, setTicketId, clearTicketId, subscribeTicket, useTicketId } from "./ticket";
