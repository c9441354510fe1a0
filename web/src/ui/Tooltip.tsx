// A small label for one element: after a short hover, or at once on
// keyboard focus. Placed above the element unless there is no room.
import {
  cloneElement,
  useCallback,
  useEffect,
  useId,
  useRef,
  useState,
  type FocusEvent,
  type KeyboardEvent,
  type PointerEvent,
  type ReactElement,
  type Ref,
} from "react";
import { createPortal } from "react-dom";
import { useAnchoredPlacement, type Side } from "./placePopover";

export const TOOLTIP_DELAY = 450;

type Handlers = {
  onPointerEnter?: (e: PointerEvent<HTMLElement>) => void;
  onPointerLeave?: (e: PointerEvent<HTMLElement>) => void;
  onPointerDown?: (e: PointerEvent<HTMLElement>) => void;
  onFocus?: (e: FocusEvent<HTMLElement>) => void;
  onBlur?: (e: FocusEvent<HTMLElement>) => void;
  onKeyDown?: (e: KeyboardEvent<HTMLElement>) => void;
  ref?: Ref<HTMLElement>;
};

export function assignRef<T>(ref: Ref<T> | undefined, value: T | null): void {
  if (typeof ref === "function") ref(value);
  else if (ref) (ref as { current: T | null }).current = value;
}

function focusVisible(el: Element): boolean {
  try {
    return el.matches(":focus-visible");
  } catch {
    return true;
  }
}

export interface TooltipProps {
  label: string;
  shortcut?: string;
  side?: Side;
  disabled?: boolean;
  children: ReactElement;
}

export function Tooltip({ label, shortcut, side = "top", disabled, children }: TooltipProps) {
  const [open, setOpen] = useState(false);
  const anchorRef = useRef<HTMLElement | null>(null);
  const panelRef = useRef<HTMLDivElement | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const id = useId();
  const placement = useAnchoredPlacement(open, anchorRef, panelRef, { side, align: "center", gap: 6 });

  const clear = () => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
  };
  const hide = useCallback(() => {
    clear();
    setOpen(false);
  }, []);

  useEffect(() => {
    if (!open) return;
    window.addEventListener("scroll", hide, true);
    return () => window.removeEventListener("scroll", hide, true);
  }, [open, hide]);
  useEffect(() => clear, []);
  useEffect(() => {
    if (disabled) hide();
  }, [disabled, hide]);

  const own = children.props as Handlers;
  const childRef = own.ref;
  const mergedRef = useCallback(
    (el: HTMLElement | null) => {
      anchorRef.current = el;
      assignRef(childRef, el);
    },
    [childRef],
  );

  const trigger = cloneElement(children as ReactElement<Handlers>, {
    ref: mergedRef,
    onPointerEnter: (e: PointerEvent<HTMLElement>) => {
      own.onPointerEnter?.(e);
      if (disabled || e.pointerType !== "mouse") return;
      clear();
      timer.current = setTimeout(() => setOpen(true), TOOLTIP_DELAY);
    },
    onPointerLeave: (e: PointerEvent<HTMLElement>) => {
      own.onPointerLeave?.(e);
      hide();
    },
    onPointerDown: (e: PointerEvent<HTMLElement>) => {
      own.onPointerDown?.(e);
      hide();
    },
    onFocus: (e: FocusEvent<HTMLElement>) => {
      own.onFocus?.(e);
      if (!disabled && focusVisible(e.currentTarget)) {
        clear();
        setOpen(true);
      }
    },
    onBlur: (e: FocusEvent<HTMLElement>) => {
      own.onBlur?.(e);
      hide();
    },
    onKeyDown: (e: KeyboardEvent<HTMLElement>) => {
      own.onKeyDown?.(e);
      if (e.key === "Escape") hide();
    },
  });

  return (
    <>
      {trigger}
      {open &&
        createPortal(
          <div
            ref={panelRef}
            id={id}
            role="tooltip"
            className="ui-tooltip"
            style={
              placement
                ? { top: placement.top, left: placement.left }
                : { top: 0, left: 0, visibility: "hidden" }
            }
          >
            {label}
            {shortcut && <span className="ui-tooltip__keys">{shortcut}</span>}
          </div>,
          document.body,
        )}
    </>
  );
}
