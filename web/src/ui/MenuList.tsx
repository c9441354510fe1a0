// The list of menu items with its keyboard behaviour, shared by the
// dropdown panel and the phone action sheet.
import { useEffect, useEffectEvent, useRef, type KeyboardEvent, type Ref } from "react";
import { Icon } from "./Icon";
import { cx } from "./cx";
import { assignRef } from "./Tooltip";
import { enabledIndices, isAction, isTypeaheadKey, moveIndex, typeaheadIndex, type MenuAction, type MenuItem } from "./menuItems";
import "./MenuList.css";

export interface MenuListProps {
  items: readonly MenuItem[];
  label: string;
  id?: string;
  variant: "panel" | "sheet";
  size?: "sm" | "md";
  /** Which item takes focus once the list can be focused; null leaves focus alone. */
  initialFocus: "first" | "last" | null;
  onChoose: (item: MenuAction, index: number) => void;
  onEscape?: () => void;
  onTab?: () => void;
  listRef?: Ref<HTMLDivElement>;
}

export function MenuList({
  items,
  label,
  id,
  variant,
  size = "md",
  initialFocus,
  onChoose,
  onEscape,
  onTab,
  listRef,
}: MenuListProps) {
  const itemRefs = useRef<(HTMLButtonElement | null)[]>([]);

  const focusInitial = useEffectEvent((which: "first" | "last") => {
    const enabled = enabledIndices(items);
    const index = which === "first" ? enabled[0] : enabled[enabled.length - 1];
    if (index !== undefined) itemRefs.current[index]?.focus({ preventScroll: false });
  });
  // Only when the list first becomes focusable, not when its items change.
  useEffect(() => {
    if (initialFocus) focusInitial(initialFocus);
  }, [initialFocus]);

  const current = () => itemRefs.current.findIndex((el) => el !== null && el === document.activeElement);

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      onEscape?.();
      return;
    }
    if (e.key === "Tab") {
      onTab?.();
      return;
    }
    const chosen = e.ctrlKey || e.metaKey || e.altKey ? -1 : items.findIndex((item) => isAction(item) && !item.disabled && item.key === e.key);
    if (chosen >= 0) {
      e.preventDefault();
      onChoose(items[chosen] as MenuAction, chosen);
      return;
    }
    const at = current();
    let next = moveIndex(items, at, e.key);
    if (next === null && isTypeaheadKey(e)) next = typeaheadIndex(items, at === -1 ? -1 : at, e.key);
    if (next !== null) {
      e.preventDefault();
      itemRefs.current[next]?.focus();
    }
  };

  return (
    <div
      ref={(el) => assignRef(listRef, el)}
      id={id}
      role="menu"
      aria-label={label}
      aria-orientation="vertical"
      className={cx("ui-menu", `ui-menu--${variant}`, `ui-menu--${size}`)}
      onKeyDown={onKeyDown}
    >
      {items.map((item, i) => {
        if (item === "separator") return <div key={i} role="separator" className="ui-menu__separator" />;
        if (!isAction(item))
          return (
            <div key={i} role="presentation" className="ui-menu__heading">
              {item.heading}
            </div>
          );
        const checkable = item.checked !== undefined;
        return (
          <button
            key={i}
            ref={(el) => {
              itemRefs.current[i] = el;
            }}
            type="button"
            role={checkable ? (item.radio ? "menuitemradio" : "menuitemcheckbox") : "menuitem"}
            aria-checked={checkable ? item.checked : undefined}
            aria-disabled={item.disabled || undefined}
            tabIndex={-1}
            className={cx("ui-menu__item", item.danger && "ui-menu__item--danger", item.disabled && "is-disabled")}
            onPointerMove={(e) => {
              if (!item.disabled && e.pointerType === "mouse" && document.activeElement !== e.currentTarget)
                e.currentTarget.focus();
            }}
            onClick={() => {
              if (!item.disabled) onChoose(item, i);
            }}
          >
            {checkable && (
              <span className="ui-menu__check">{item.checked && <Icon name="check" size={variant === "sheet" ? 18 : 14} />}</span>
            )}
            {item.icon && <Icon name={item.icon} size={variant === "sheet" ? 18 : 16} className="ui-menu__icon" />}
            <span className="ui-menu__text">
              <span className="ui-menu__label">{item.label}</span>
              {item.detail && <span className="ui-menu__detail">{item.detail}</span>}
            </span>
            {item.hint && <span className="ui-menu__hint">{item.hint}</span>}
          </button>
        );
      })}
    </div>
  );
}
