// A menu behind a trigger: a dropdown from 768 px up, an action sheet on
// phones. Arrow keys, Home, End and typeahead move; Escape returns to the
// trigger.
import { useCallback, useEffect, useId, useRef, useState, type KeyboardEvent, type ReactNode, type Ref } from "react";
import { createPortal, flushSync } from "react-dom";
import { ActionSheet } from "./ActionSheet";
import { IconButton } from "./Button";
import { MenuList } from "./MenuList";
import type { MenuItem } from "./menuItems";
import { useAnchoredPlacement, type Align, type Side } from "./placePopover";
import { useIsPhone } from "./useMediaQuery";
import "./Popover.css";
import "./Menu.css";

export interface MenuTriggerProps {
  ref: Ref<HTMLButtonElement>;
  onClick: () => void;
  onKeyDown: (e: KeyboardEvent<HTMLElement>) => void;
  "aria-haspopup": "menu";
  "aria-expanded": boolean;
  "aria-controls": string | undefined;
}

export interface MenuProps {
  items: readonly MenuItem[];
  label: string;
  trigger?: (props: MenuTriggerProps) => ReactNode;
  align?: Align;
  placement?: Side;
  size?: "sm" | "md";
  /** Title shown over the items in the phone sheet. */
  title?: string;
}

/** The caller's own trigger, rendered with the menu's trigger props. */
function MenuTrigger({ render, props }: { render: (props: MenuTriggerProps) => ReactNode; props: MenuTriggerProps }) {
  return render(props);
}

export function Menu({ items, label, trigger, align = "end", placement = "bottom", size = "md", title }: MenuProps) {
  const phone = useIsPhone();
  const [open, setOpen] = useState<null | "first" | "last">(null);
  const triggerRef = useRef<HTMLButtonElement | null>(null);
  const panelRef = useRef<HTMLDivElement | null>(null);
  const listRef = useRef<HTMLDivElement | null>(null);
  const [refocus, setRefocus] = useState(0);
  const id = useId();
  const shown = open !== null;
  const placed = useAnchoredPlacement(shown && !phone, triggerRef, panelRef, { side: placement, align });

  const close = useCallback((returnFocus: boolean) => {
    setOpen(null);
    if (returnFocus) triggerRef.current?.focus();
  }, []);

  useEffect(() => {
    if (!shown || phone) return;
    const onDown = (e: PointerEvent) => {
      const t = e.target as Node;
      if (panelRef.current?.contains(t) || triggerRef.current?.contains(t)) return;
      close(false);
    };
    document.addEventListener("pointerdown", onDown, true);
    return () => document.removeEventListener("pointerdown", onDown, true);
  }, [shown, phone, close]);

  // After a keep-open choice, focus the first item again once the items updated.
  useEffect(() => {
    if (!refocus) return;
    const first = listRef.current?.querySelector<HTMLElement>('[role^="menuitem"]:not([aria-disabled])');
    first?.focus();
  }, [refocus]);

  const onTriggerClick = () => (shown ? close(false) : setOpen("first"));
  const onTriggerKeyDown = (e: KeyboardEvent<HTMLElement>) => {
    if (e.key === "ArrowDown" || e.key === "ArrowUp") {
      e.preventDefault();
      setOpen(e.key === "ArrowDown" ? "first" : "last");
    }
  };
  const controls = shown && !phone ? id : undefined;
  const triggerProps: MenuTriggerProps = {
    ref: triggerRef,
    onClick: onTriggerClick,
    onKeyDown: onTriggerKeyDown,
    "aria-haspopup": "menu",
    "aria-expanded": shown,
    "aria-controls": controls,
  };

  const choose = (item: { keepOpen?: boolean; onSelect?: () => void }) => {
    if (item.keepOpen) {
      item.onSelect?.();
      setRefocus((n) => n + 1);
      return;
    }
    // The menu is gone and the trigger focused before the item runs, so
    // whatever the item opens starts from a settled page.
    flushSync(() => setOpen(null));
    triggerRef.current?.focus();
    item.onSelect?.();
  };

  return (
    <>
      {trigger ? (
        <MenuTrigger render={trigger} props={triggerProps} />
      ) : (
        <IconButton
          label={label}
          icon="more"
          noTooltip={shown}
          ref={triggerRef}
          onClick={onTriggerClick}
          onKeyDown={onTriggerKeyDown}
          aria-haspopup="menu"
          aria-expanded={shown}
          aria-controls={controls}
        />
      )}
      {shown && phone && <ActionSheet label={label} title={title} items={items} onClose={() => close(true)} />}
      {shown &&
        !phone &&
        createPortal(
          <div
            ref={panelRef}
            className="ui-popover ui-menu-panel animate-pop-in"
            data-side={placed?.side}
            style={
              placed
                ? { top: placed.top, left: placed.left, maxHeight: placed.maxHeight }
                : { top: 0, left: 0, visibility: "hidden" }
            }
          >
            <MenuList
              id={id}
              items={items}
              label={label}
              variant="panel"
              size={size}
              listRef={listRef}
              initialFocus={placed ? open : null}
              onChoose={choose}
              onEscape={() => close(true)}
              onTab={() => close(true)}
            />
          </div>,
          document.body,
        )}
    </>
  );
}
