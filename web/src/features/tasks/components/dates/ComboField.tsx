// A text field with a list of choices that accepts what people type: the
// shared behaviour of the time and length fields. Typing parses on every
// change; leaving commits a valid parse, else puts the shown value back.
import { useEffect, useId, useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { createPortal } from "react-dom";
import { Input } from "../../../../ui/Input";
import { useAnchoredPlacement } from "../../../../ui/placePopover";
import { cx } from "../../../../ui/cx";
import "../../../../ui/Popover.css";
import "./dates.css";

export interface ComboOption<T> {
  value: T;
  label: string;
  hint?: string;
}

export interface ComboFieldProps<T> {
  value: T | null;
  format: (value: T) => string;
  parse: (text: string) => T | null;
  options: readonly ComboOption<T>[];
  /** The option to highlight for a value (or for none). */
  nearest: (value: T | null) => number;
  onCommit: (value: T) => void;
  label: string;
  placeholder: string;
  invalidHint: string;
  size?: "sm" | "md";
  autoFocus?: boolean;
  disabled?: boolean;
  className?: string;
}

export function ComboField<T>({
  value,
  format,
  parse,
  options,
  nearest,
  onCommit,
  label,
  placeholder,
  invalidHint,
  size = "md",
  autoFocus,
  disabled,
  className,
}: ComboFieldProps<T>) {
  const shown = value === null ? "" : format(value);
  const [text, setText] = useState(shown);
  const [edited, setEdited] = useState(false);
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState(-1);
  const [width, setWidth] = useState(0);
  const centre = useRef(false);
  const fieldRef = useRef<HTMLInputElement | null>(null);
  const listRef = useRef<HTMLDivElement | null>(null);
  const listId = useId();
  const placed = useAnchoredPlacement(open, fieldRef, listRef, { side: "bottom", align: "start" });

  // A new value from outside replaces the text while the field is not being edited.
  const [given, setGiven] = useState(shown);
  if (given !== shown) {
    setGiven(shown);
    if (!edited) setText(shown);
  }

  const parsed = text.trim() === "" ? null : parse(text);
  const invalid = edited && text.trim() !== "" && parsed === null;

  useLayoutEffect(() => {
    if (!open || highlight < 0 || !placed) return;
    const option = listRef.current?.querySelector<HTMLElement>(`[data-index="${highlight}"]`);
    if (!option) return;
    if (centre.current) {
      const list = listRef.current!;
      list.scrollTop = option.offsetTop - list.clientHeight / 2 + option.offsetHeight / 2;
      centre.current = false;
    } else {
      option.scrollIntoView?.({ block: "nearest" });
    }
  }, [open, highlight, placed]);

  useEffect(() => {
    if (autoFocus) fieldRef.current?.focus();
  }, [autoFocus]);

  const restore = () => {
    setText(shown);
    setEdited(false);
  };
  const close = () => setOpen(false);
  const commit = (next: T) => {
    setEdited(false);
    setText(format(next));
    onCommit(next);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter") {
      e.preventDefault();
      if (edited && parsed !== null) commit(parsed);
      else if (!edited && highlight >= 0 && options[highlight]) commit(options[highlight].value);
      close();
      return;
    }
    if (e.key === "Escape") {
      if (open || edited) {
        e.preventDefault();
        e.stopPropagation();
      }
      restore();
      close();
      return;
    }
    if (e.key === "Tab") {
      close();
      return;
    }
    if (e.key === "ArrowDown" || e.key === "ArrowUp") {
      e.preventDefault();
      if (options.length === 0) return;
      const step = e.key === "ArrowDown" ? 1 : -1;
      const next = highlight < 0 ? 0 : Math.min(options.length - 1, Math.max(0, highlight + step));
      setOpen(true);
      setHighlight(next);
      setText(options[next]!.label);
      setEdited(false);
    }
  };

  return (
    <>
      <Input
        ref={fieldRef}
        size={size}
        role="combobox"
        aria-label={label}
        aria-expanded={open}
        aria-controls={open ? listId : undefined}
        aria-activedescendant={open && highlight >= 0 ? `${listId}-${highlight}` : undefined}
        aria-autocomplete="list"
        aria-invalid={invalid || undefined}
        title={invalid ? invalidHint : undefined}
        placeholder={placeholder}
        disabled={disabled}
        value={text}
        className={cx("combo-field", className)}
        autoComplete="off"
        onFocus={(e) => {
          e.currentTarget.select();
          setOpen(true);
          setHighlight(nearest(value));
          setWidth(e.currentTarget.offsetWidth);
          centre.current = true;
        }}
        onChange={(e) => {
          const next = e.currentTarget.value;
          setText(next);
          setEdited(true);
          setOpen(true);
          const p = next.trim() === "" ? null : parse(next);
          if (p !== null) setHighlight(nearest(p));
        }}
        onBlur={() => {
          if (edited && parsed !== null) commit(parsed);
          else restore();
          close();
        }}
        onKeyDown={onKeyDown}
      />
      {open &&
        options.length > 0 &&
        createPortal(
          <div
            ref={listRef}
            id={listId}
            role="listbox"
            aria-label={label}
            className="ui-popover combo-list"
            style={{
              ...(placed ? { top: placed.top, left: placed.left, maxHeight: Math.min(264, placed.maxHeight) } : { top: 0, left: 0, visibility: "hidden" }),
              minWidth: Math.max(160, width),
            }}
          >
            {options.map((o, i) => (
              <div
                key={i}
                id={`${listId}-${i}`}
                data-index={i}
                role="option"
                aria-selected={i === highlight}
                className={cx("combo-list__option", i === highlight && "is-highlighted", value !== null && format(o.value) === shown && "is-current")}
                onMouseDown={(e) => e.preventDefault()}
                onClick={() => {
                  commit(o.value);
                  close();
                }}
              >
                <span>{o.label}</span>
                {o.hint && <span className="combo-list__hint">{o.hint}</span>}
              </div>
            ))}
          </div>,
          document.body,
        )}
    </>
  );
}
