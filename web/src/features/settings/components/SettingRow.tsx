// One settings row: its label, hint and info, the "Saved" mark after a
// stored change, and the ring when a link points at it.
import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { Icon } from "../../../ui/Icon";
import { Menu } from "../../../ui/Menu";
import { Popover } from "../../../ui/Popover";
import { cx } from "../../../ui/cx";
import { useSettingsIndex } from "./registry";
import { OpenMoreContext, useOpenMore, useRowTarget } from "./rowContext";
import type { RowFieldSource } from "./rowFields";

export const SAVED_MS = 1600;
export const RING_MS = 2400;
const FOCUS_DELAY_MS = 60;
const FOCUSABLE = "input, select, textarea, button, a[href]";

export interface SettingRowProps {
  id: string;
  /** The stored values the row edits: "Saved" shows when they change. */
  values?: unknown;
  hint?: ReactNode;
  /** The group's defaults for the row's values; with `onReset`, a differing row offers "Reset to default". */
  defaults?: unknown;
  onReset?: () => void;
  /** The group the row edits (see `rowFields`): its values, defaults and reset come from the fields the index lists. */
  fields?: RowFieldSource;
  children: ReactNode;
}

export function SettingRow({ id, fields, hint, children, ...given }: SettingRowProps) {
  const row = useSettingsIndex().row(id);
  if (!row) throw new Error(`Settings row "${id}" isn't in sections`);
  const { values, defaults, onReset } = fields ? fromFields(fields, row.fields?.names ?? []) : given;
  const target = useRowTarget();
  const openMore = useOpenMore();
  const rowRef = useRef<HTMLDivElement | null>(null);
  // A change of the stored values after the first render, from here or from another device.
  const json = values === undefined ? undefined : JSON.stringify(values);
  const [seen, setSeen] = useState(json);
  const [savedSerial, setSavedSerial] = useState(0);
  const [hiddenSerial, setHiddenSerial] = useState(0);
  if (json !== seen) {
    setSeen(json);
    setSavedSerial(savedSerial + 1);
  }
  useEffect(() => {
    if (savedSerial === 0) return;
    const timer = setTimeout(() => setHiddenSerial(savedSerial), SAVED_MS);
    return () => clearTimeout(timer);
  }, [savedSerial]);
  const saved = savedSerial > 0 && hiddenSerial !== savedSerial;

  const targeted = target.id === id;
  const [fadedSerial, setFadedSerial] = useState<string | null>(null);
  const ringing = targeted && fadedSerial !== target.serial;
  useEffect(() => {
    if (!targeted) return;
    openMore?.();
    const serial = target.serial;
    const focus = setTimeout(() => {
      const el = rowRef.current;
      // The row itself draws no box (its parts sit in the group's grid), so
      // it cannot be scrolled to: its label can.
      const label = el?.querySelector<HTMLElement>(".settings-row__label") ?? el;
      label?.scrollIntoView?.({ block: "center" });
      el?.querySelector<HTMLElement>(`[data-row-control] :is(${FOCUSABLE})`)?.focus({ preventScroll: true });
    }, FOCUS_DELAY_MS);
    const fade = setTimeout(() => setFadedSerial(serial), RING_MS);
    return () => {
      clearTimeout(focus);
      clearTimeout(fade);
    };
  }, [targeted, target.serial, openMore]);

  // Reset remounts the control, then focuses what the user would reach first.
  const [generation, setGeneration] = useState(0);
  const controlRef = useRef<HTMLDivElement | null>(null);
  const resettable = onReset !== undefined && row.fields !== undefined && !row.noReset && json !== JSON.stringify(defaults);
  const reset = () => {
    onReset?.();
    setGeneration((g) => g + 1);
    setTimeout(() => {
      const control = controlRef.current;
      const first =
        control?.querySelector<HTMLElement>('[aria-checked="true"], input:checked') ??
        control?.querySelector<HTMLElement>(`input, select, button, ${FOCUSABLE}`);
      first?.focus();
    }, 0);
  };

  const shownHint = hint ?? row.hint;
  return (
    <div ref={rowRef} id={`settings-${id}`} data-settings-row={id} className={cx("settings-row", ringing && "is-ringing")}>
      <div className="settings-row__label">
        <span className="settings-row__title">
          <strong>{row.label}</strong>
          {row.info && (
            <Popover
              label={`About ${row.label}`}
              className="settings-row__info-panel"
              trigger={(props) => (
                <button type="button" className="settings-row__info" aria-label={`About ${row.label}`} {...props}>
                  <Icon name="info" size={14} />
                </button>
              )}
            >
              <p className="settings-row__info-text">{row.info}</p>
            </Popover>
          )}
          <span className="settings-row__saved" role="status" aria-live="polite">
            {saved && (
              <>
                <Icon name="check" size={12} /> Saved
              </>
            )}
          </span>
        </span>
        {shownHint && <span className="settings-row__hint">{shownHint}</span>}
      </div>
      <div className="settings-row__control" data-row-control ref={controlRef}>
        <div key={generation} className="settings-row__control-body">
          {children}
        </div>
        {resettable && (
          <Menu
            label={`${row.label} options`}
            items={[{ label: "Reset to default", icon: "undo", onSelect: reset }]}
            trigger={(props) => (
              <button type="button" className="settings-row__menu" aria-label={`${row.label} options`} {...props}>
                <Icon name="more" size={14} />
              </button>
            )}
          />
        )}
      </div>
    </div>
  );
}

function fromFields(source: RowFieldSource, names: readonly string[]): { values: unknown[]; defaults: unknown[]; onReset: () => void } {
  return {
    values: names.map((n) => source.values[n]),
    defaults: names.map((n) => source.defaults[n]),
    onReset: () => source.set(Object.fromEntries(names.map((n) => [n, source.defaults[n]]))),
  };
}

export function SettingsGroup({ title, children }: { title?: string; children: ReactNode }) {
  return (
    <section className="settings-group">
      {title && <h3 className="settings-group__title">{title}</h3>}
      <div className="settings-group__rows">{children}</div>
    </section>
  );
}

/** A collapsible part whose rows stay mounted, so links and "Saved" still reach them. */
export function MoreOptions({ children }: { children: ReactNode }) {
  const [open, setOpen] = useState(false);
  const openIt = useCallback(() => setOpen(true), []);
  return (
    <OpenMoreContext.Provider value={openIt}>
    <div className="settings-more">
      <button type="button" className="settings-more__toggle" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        <Icon name={open ? "chevron-up" : "chevron-down"} size={14} />
        {open ? "Fewer options" : "More options"}
      </button>
      <div className="settings-more__content" hidden={!open}>
        {children}
      </div>
    </div>
    </OpenMoreContext.Provider>
  );
}
