// The dragged item's icon and name, following the pointer: beside a mouse,
// above and to the left of a finger so the finger does not hide it.
import { createPortal } from "react-dom";
import { useStore } from "../../../../lib/store";
import { Icon } from "../../../../ui/Icon";
import { dragSession } from "./dragSession";

export function DragLabel() {
  const session = useStore(dragSession);
  if (!session) return null;
  const touch = session.pointerType === "touch";
  const left = session.x + (touch ? -24 : 14);
  const top = session.y + (touch ? -56 : 10);
  return createPortal(
    <div className="notes-drag-label" aria-hidden style={{ left, top }}>
      <Icon name={session.item.type === "folder" ? "folder" : "note"} size={14} />
      <span>{session.item.label}</span>
    </div>,
    document.body,
  );
}
