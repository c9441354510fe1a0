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
import "./Tooltip.css";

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

/** The wait before a hovered trigger shows its tooltip. */
class OpenDelay {
  private timer: ReturnType<typeof setTimeout> | null = null;

  start(open: () => void, ms: number): void {
    this.clear();
    this.timer = setTimeout(open, ms);
  }

  clear(): void {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
  }
}

export function Tooltip({ label, shortcut, side = "top", disabled, children }: TooltipProps) {
  const [open, setOpen] = useState(false);
  const anchorRef = useRef<HTMLElement | null>(null);
  const panelRef = useRef<HTMLDivElement | null>(null);
  const [delay] = useState(() => new OpenDelay());
  const id = useId();
  const placement = useAnchoredPlacement(open, anchorRef, panelRef, { side, align: "center", gap: 6 });

  const hide = useCallback(() => {
    delay.clear();
    setOpen(false);
  }, [delay]);

  useEffect(() => {
    if (!open) return;
    window.addEventListener("scroll", hide, true);
    return () => window.removeEventListener("scroll", hide, true);
  }, [open, hide]);
  useEffect(() => () => delay.clear(), [delay]);
  // Disabling hides the tooltip and drops a pending open.
  if (disabled && open) setOpen(false);
  useEffect(() => {
    if (disabled) delay.clear();
  }, [disabled, delay]);

  const own = children.props as Handlers;
  const childRef = own.ref;
  const setAnchor = useCallback(
    (el: HTMLElement | null) => {
      anchorRef.current = el;
      assignRef(childRef, el);
    },
    [childRef],
  );

  // cloneElement only stores the callback ref with the handlers; React calls it after commit, never during render.
  // eslint-disable-next-line react-hooks/refs
  const trigger = cloneElement(children as ReactElement<Handlers>, {
    ref: setAnchor,
    onPointerEnter: (e: PointerEvent<HTMLElement>) => {
      own.onPointerEnter?.(e);
      if (disabled || e.pointerType !== "mouse") return;
      delay.start(() => setOpen(true), TOOLTIP_DELAY);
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
        delay.clear();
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
