// Modal dialogs: a centred panel from 768 px up, a bottom sheet on phones
// that can be dragged down to dismiss. Focus stays inside while open and
// returns where it was on close.
import {
  createContext,
  useContext,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type PointerEvent,
  type ReactNode,
} from "react";
import { createPortal } from "react-dom";
import { IconButton } from "./Button";
import { cx } from "./cx";
import { trapTab } from "./focus";
import { canStartDrag, CLOSE_DELAY, DRAG_SLOP, SHEET_TRANSITION, sheetOffset, shouldDismiss } from "./sheetDrag";
import { useIsPhone } from "./useMediaQuery";
import "./Dialog.css";

export type DialogSize = "sm" | "md" | "lg" | "xl";
export type DialogPosition = "center" | "top" | "middle";
export type SheetKind = "auto" | "full" | "screen";

interface DialogContextValue {
  onClose: () => void;
  phone: boolean;
  startDrag: (e: PointerEvent<HTMLElement>) => void;
}

const DialogContext = createContext<DialogContextValue | null>(null);

export function useDialog(): DialogContextValue | null {
  return useContext(DialogContext);
}

export interface DialogProps {
  onClose: () => void;
  label: string;
  size?: DialogSize;
  position?: DialogPosition;
  sheet?: SheetKind;
  role?: "dialog" | "alertdialog";
  describedBy?: string;
  className?: string;
  children: ReactNode;
}

interface Drag {
  pointerId: number;
  startY: number;
  travel: number;
  dragging: boolean;
  lastY: number;
  lastT: number;
  velocity: number;
  velocityAt: number;
}

export function Dialog({
  onClose,
  label,
  size = "md",
  position = "center",
  sheet = "auto",
  role = "dialog",
  describedBy,
  className,
  children,
}: DialogProps) {
  const phone = useIsPhone();
  const panelRef = useRef<HTMLDivElement | null>(null);
  const [returnTo] = useState(() => (typeof document !== "undefined" ? document.activeElement : null));
  const downOnScrim = useRef(false);
  const drag = useRef<Drag | null>(null);
  const closing = useRef(false);
  const closeRef = useRef(onClose);
  useLayoutEffect(() => {
    closeRef.current = onClose;
  });

  useEffect(() => {
    const panel = panelRef.current;
    if (panel && !panel.contains(document.activeElement)) panel.focus({ preventScroll: true });
  }, []);

  useEffect(() => {
    const panel = panelRef.current;
    return () => {
      // After the panel has left the document, give focus back to where it was.
      queueMicrotask(() => {
        if (panel?.isConnected) return;
        if (returnTo instanceof HTMLElement && returnTo.isConnected) returnTo.focus({ preventScroll: true });
      });
    };
  }, [returnTo]);

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    e.stopPropagation();
    const panel = panelRef.current;
    if (!panel) return;
    if (e.key === "Escape" && !e.defaultPrevented) {
      e.preventDefault();
      onClose();
      return;
    }
    const target = e.target as Node;
    if (e.key === "Tab" && (panel.contains(target) || target === document.body)) trapTab(e, panel);
  };

  const startDrag = (e: PointerEvent<HTMLElement>) => {
    if (!phone || sheet === "screen" || closing.current) return;
    if (!canStartDrag(e.target, e.pointerType, e.button)) return;
    drag.current = {
      pointerId: e.pointerId,
      startY: e.clientY,
      travel: 0,
      dragging: false,
      lastY: e.clientY,
      lastT: e.timeStamp,
      velocity: 0,
      velocityAt: e.timeStamp,
    };
    try {
      e.currentTarget.setPointerCapture(e.pointerId);
    } catch {
      /* capture is a nicety; moves still arrive while over the element */
    }
  };

  const onPointerMove = (e: PointerEvent<HTMLElement>) => {
    const d = drag.current;
    const panel = panelRef.current;
    if (!d || d.pointerId !== e.pointerId || !panel) return;
    const dt = e.timeStamp - d.lastT;
    if (dt > 0) {
      d.velocity = (e.clientY - d.lastY) / dt;
      d.velocityAt = e.timeStamp;
    }
    d.lastY = e.clientY;
    d.lastT = e.timeStamp;
    d.travel = e.clientY - d.startY;
    if (!d.dragging && Math.abs(d.travel) > DRAG_SLOP) d.dragging = true;
    if (d.dragging) {
      panel.style.transition = "none";
      panel.style.transform = `translateY(${sheetOffset(d.travel)}px)`;
    }
  };

  const endDrag = (e: PointerEvent<HTMLElement>) => {
    const d = drag.current;
    const panel = panelRef.current;
    if (!d || d.pointerId !== e.pointerId || !panel) return;
    drag.current = null;
    if (!d.dragging) return;
    panel.style.transition = SHEET_TRANSITION;
    const dismiss =
      e.type === "pointerup" &&
      shouldDismiss({
        travel: d.travel,
        velocity: d.velocity,
        velocityAge: e.timeStamp - d.velocityAt,
        sheetHeight: panel.getBoundingClientRect().height,
      });
    if (dismiss) {
      closing.current = true;
      panel.style.transform = "translateY(100%)";
      setTimeout(() => closeRef.current(), CLOSE_DELAY);
    } else {
      panel.style.transform = "translateY(0)";
    }
  };

  const dragHandlers = {
    onPointerMove,
    onPointerUp: endDrag,
    onPointerCancel: endDrag,
  };

  if (typeof document === "undefined") return null;
  return createPortal(
    <DialogContext.Provider value={{ onClose, phone, startDrag }}>
      <div
        className="ui-dialog-layer"
        onPointerDown={(e) => {
          downOnScrim.current = e.target === e.currentTarget;
        }}
        onClick={(e) => {
          if (e.target === e.currentTarget && downOnScrim.current) onClose();
          downOnScrim.current = false;
        }}
        data-position={position}
      >
        <div
          ref={panelRef}
          role={role}
          aria-modal="true"
          aria-label={label}
          aria-describedby={describedBy}
          data-sheet={sheet}
          tabIndex={-1}
          className={cx("ui-dialog", `ui-dialog--${size}`, phone ? "animate-sheet-up" : "animate-pop-in", className)}
          onKeyDown={onKeyDown}
          onKeyUp={(e) => e.stopPropagation()}
          {...dragHandlers}
        >
          {phone && sheet !== "screen" && (
            <div className="ui-dialog__handle" onPointerDown={startDrag} aria-hidden="true">
              <span />
            </div>
          )}
          {children}
        </div>
      </div>
    </DialogContext.Provider>,
    document.body,
  );
}

export interface DialogHeaderProps {
  title: ReactNode;
  children?: ReactNode;
  onClose?: () => void;
  className?: string;
}

export function DialogHeader({ title, children, onClose, className }: DialogHeaderProps) {
  const ctx = useDialog();
  const close = onClose ?? ctx?.onClose;
  return (
    <div className={cx("ui-dialog__header", className)} onPointerDown={ctx?.phone ? ctx.startDrag : undefined}>
      <h2 className="ui-dialog__title">{title}</h2>
      {children && <div className="ui-dialog__extra">{children}</div>}
      {close && (
        <IconButton label="Close" icon="close" shortcut="Esc" size={ctx?.phone ? "md" : "sm"} onClick={close} />
      )}
    </div>
  );
}

export function DialogBody({ children, className }: { children: ReactNode; className?: string }) {
  return <div className={cx("ui-dialog__body", className)}>{children}</div>;
}

export function DialogFooter({ children, className }: { children: ReactNode; className?: string }) {
  return <div className={cx("ui-dialog__footer", className)}>{children}</div>;
}
