// A floating panel of controls behind a trigger; a small sheet on phones.
import { useCallback, useEffect, useId, useRef, useState, type KeyboardEvent, type ReactNode, type Ref } from "react";
import { createPortal } from "react-dom";
import { Dialog } from "./Dialog";
import { useAnchoredPlacement, type Align, type Side } from "./placePopover";
import { useIsPhone } from "./useMediaQuery";
import "./Popover.css";

export interface PopoverTriggerProps {
  ref: Ref<HTMLButtonElement>;
  onClick: () => void;
  "aria-haspopup": "dialog";
  "aria-expanded": boolean;
  "aria-controls": string | undefined;
}

export interface PopoverProps {
  trigger: (props: PopoverTriggerProps) => ReactNode;
  children: ReactNode | ((close: () => void) => ReactNode);
  label: string;
  align?: Align;
  placement?: Side;
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
  className?: string;
}

export function Popover({
  trigger,
  children,
  label,
  align = "start",
  placement = "bottom",
  open: controlled,
  onOpenChange,
  className,
}: PopoverProps) {
  const phone = useIsPhone();
  const [own, setOwn] = useState(false);
  const open = controlled ?? own;
  const triggerRef = useRef<HTMLButtonElement | null>(null);
  const panelRef = useRef<HTMLDivElement | null>(null);
  const id = useId();
  const placed = useAnchoredPlacement(open && !phone, triggerRef, panelRef, { side: placement, align });

  const setOpen = useCallback(
    (next: boolean) => {
      if (controlled === undefined) setOwn(next);
      onOpenChange?.(next);
    },
    [controlled, onOpenChange],
  );
  const close = useCallback(() => setOpen(false), [setOpen]);

  useEffect(() => {
    if (!open || phone || !placed) return;
    const panel = panelRef.current;
    if (panel && !panel.contains(document.activeElement)) panel.focus({ preventScroll: true });
  }, [open, phone, placed]);

  useEffect(() => {
    if (!open || phone) return;
    const onDown = (e: PointerEvent) => {
      const t = e.target as Node;
      if (panelRef.current?.contains(t) || triggerRef.current?.contains(t)) return;
      // Clicks inside a dialog or menu opened from this popover belong to it.
      if (t instanceof Element && t.closest(".ui-dialog-layer, .ui-menu-panel, .ui-tooltip")) return;
      close();
    };
    document.addEventListener("pointerdown", onDown, true);
    return () => document.removeEventListener("pointerdown", onDown, true);
  }, [open, phone, close]);

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key === "Escape" && !e.defaultPrevented) {
      e.preventDefault();
      e.stopPropagation();
      close();
      triggerRef.current?.focus();
    }
  };

  const content = typeof children === "function" ? children(close) : children;

  return (
    <>
      {trigger({
        ref: triggerRef,
        onClick: () => setOpen(!open),
        "aria-haspopup": "dialog",
        "aria-expanded": open,
        "aria-controls": open && !phone ? id : undefined,
      })}
      {open && phone && (
        <Dialog label={label} size="sm" onClose={close}>
          <div className="ui-popover-sheet">{content}</div>
        </Dialog>
      )}
      {open &&
        !phone &&
        createPortal(
          <div
            ref={panelRef}
            id={id}
            role="dialog"
            aria-label={label}
            tabIndex={-1}
            className={["ui-popover", "animate-pop-in", className].filter(Boolean).join(" ")}
            data-side={placed?.side}
            onKeyDown={onKeyDown}
            style={
              placed
                ? { top: placed.top, left: placed.left, maxHeight: placed.maxHeight }
                : { top: 0, left: 0, visibility: "hidden" }
            }
          >
            {content}
          </div>,
          document.body,
        )}
    </>
  );
}
