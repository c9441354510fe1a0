// What every chart shares: a focusable group read value by value with the
// arrow keys, a pointer that selects the value under it, a tooltip for the
// selected value, an announcement when the keyboard reached it, and a
// hidden table with every value.
import {
  useId,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type PointerEvent,
  type ReactNode,
  type RefObject,
} from "react";
import { createPortal } from "react-dom";
import { placePopover } from "../placePopover";
import { formatValue, type ChartFormat } from "./format";
import type { Series, SeriesStyle } from "./series";
import { fullLabel, type XType } from "./xLabels";

export interface Selection {
  index: number | null;
  byKeyboard: boolean;
}

export interface ChartShellProps {
  label: string;
  summary: string;
  hint?: string;
  x: readonly string[];
  xType: XType;
  series: readonly Series[];
  styles: readonly SeriesStyle[];
  format: ChartFormat;
  /** Stacked series show their total in the tooltip and the table. */
  stacked: boolean;
  height: number;
  /** The index under a point of the plot, in the chart's own coordinates. */
  indexAt: (x: number) => number | null;
  /** Where the tooltip points for an index, in the chart's own coordinates. */
  anchorOf: (index: number) => { x: number; y: number };
  containerRef: RefObject<HTMLDivElement | null>;
  selection: Selection;
  onSelect: (selection: Selection) => void;
  children: ReactNode;
}

const HINT = "Arrow keys move between values.";

function hasData(series: readonly Series[], i: number): boolean {
  return series.some((s) => {
    const v = s.values[i];
    return v !== null && v !== undefined && Number.isFinite(v);
  });
}

function focusVisible(el: Element): boolean {
  try {
    return el.matches(":focus-visible");
  } catch {
    return true;
  }
}

function totalAt(series: readonly Series[], i: number): number | null {
  let sum: number | null = null;
  for (const s of series) {
    const v = s.values[i];
    if (v !== null && v !== undefined && Number.isFinite(v)) sum = (sum ?? 0) + v;
  }
  return sum;
}

export function ChartShell(props: ChartShellProps) {
  const { label, summary, x, xType, series, styles, format, stacked, selection, onSelect, containerRef } = props;
  const hintId = useId();
  const count = x.length;
  const dragging = useRef<number | null>(null);

  const lastWithData = () => {
    for (let i = count - 1; i >= 0; i--) if (hasData(series, i)) return i;
    return count > 0 ? count - 1 : null;
  };

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (count === 0) return;
    const at = selection.index ?? lastWithData() ?? 0;
    let next: number | null | undefined;
    if (e.key === "ArrowLeft") next = Math.max(0, at - 1);
    else if (e.key === "ArrowRight") next = Math.min(count - 1, at + 1);
    else if (e.key === "Home") next = 0;
    else if (e.key === "End") next = count - 1;
    else if (e.key === "Escape" && selection.index !== null) next = null;
    if (next === undefined) return;
    e.preventDefault();
    if (e.key === "Escape") e.stopPropagation();
    onSelect({ index: next, byKeyboard: next !== null });
  };

  const localX = (e: PointerEvent<HTMLDivElement>) => e.clientX - e.currentTarget.getBoundingClientRect().left;

  const onPointerMove = (e: PointerEvent<HTMLDivElement>) => {
    if (e.pointerType === "mouse" || dragging.current === e.pointerId) {
      const index = props.indexAt(localX(e));
      if (index !== selection.index || selection.byKeyboard) onSelect({ index, byKeyboard: false });
    }
  };
  const onPointerDown = (e: PointerEvent<HTMLDivElement>) => {
    if (e.pointerType === "mouse") return;
    dragging.current = e.pointerId;
    onSelect({ index: props.indexAt(localX(e)), byKeyboard: false });
  };
  const endDrag = () => {
    dragging.current = null;
  };
  const onPointerLeave = (e: PointerEvent<HTMLDivElement>) => {
    if (e.pointerType === "mouse" && !selection.byKeyboard) onSelect({ index: null, byKeyboard: false });
  };

  // A press anywhere else clears the selection.
  useLayoutEffect(() => {
    if (selection.index === null) return;
    const onDown = (e: globalThis.PointerEvent) => {
      if (!containerRef.current?.contains(e.target as Node)) onSelect({ index: null, byKeyboard: false });
    };
    document.addEventListener("pointerdown", onDown, true);
    return () => document.removeEventListener("pointerdown", onDown, true);
  }, [selection.index, containerRef, onSelect]);

  const selected = selection.index;
  const announcement =
    selected !== null && selection.byKeyboard
      ? `${fullLabel(x[selected]!, xType)}: ${series.map((s) => `${s.label} ${formatValue(s.values[selected], format)}`).join(", ")}`
      : "";
  const showTotal = stacked && series.length > 1;

  return (
    <div
      ref={containerRef}
      className="chart"
      role="group"
      aria-roledescription="chart"
      aria-label={`${label}. ${summary}`}
      aria-describedby={hintId}
      tabIndex={0}
      style={{ height: props.height }}
      onKeyDown={onKeyDown}
      onFocus={(e) => {
        if (e.target === e.currentTarget && selection.index === null && focusVisible(e.currentTarget)) {
          onSelect({ index: lastWithData(), byKeyboard: true });
        }
      }}
      onBlur={(e) => {
        if (!e.currentTarget.contains(e.relatedTarget as Node | null) && selection.byKeyboard) onSelect({ index: null, byKeyboard: false });
      }}
      onPointerMove={onPointerMove}
      onPointerDown={onPointerDown}
      onPointerUp={endDrag}
      onPointerCancel={endDrag}
      onPointerLeave={onPointerLeave}
    >
      {props.children}
      <span id={hintId} className="sr-only">
        {props.hint ?? HINT}
      </span>
      <span className="sr-only" aria-live="polite">
        {announcement}
      </span>
      <table className="sr-only">
        <caption>{label}</caption>
        <thead>
          <tr>
            <th scope="col">{xType === "category" ? "Item" : "Date"}</th>
            {series.map((s) => (
              <th key={s.id} scope="col">
                {s.label}
              </th>
            ))}
            {showTotal && <th scope="col">Total</th>}
          </tr>
        </thead>
        <tbody>
          {x.map((v, i) => (
            <tr key={`${v}-${i}`}>
              <th scope="row">{fullLabel(v, xType)}</th>
              {series.map((s) => (
                <td key={s.id}>{formatValue(s.values[i], format)}</td>
              ))}
              {showTotal && <td>{formatValue(totalAt(series, i), format)}</td>}
            </tr>
          ))}
        </tbody>
      </table>
      {selected !== null && selected < count && (
        <ChartTooltip containerRef={containerRef} anchor={props.anchorOf(selected)}>
          <div className="chart-tooltip__title">{fullLabel(x[selected]!, xType)}</div>
          {series.map((s, k) => (
            <div key={s.id} className="chart-tooltip__row">
              <span className="chart-tooltip__swatch" style={{ background: styles[k]!.color }} aria-hidden="true" />
              <span className="chart-tooltip__value">{formatValue(s.values[selected], format)}</span>
              <span className="chart-tooltip__label">{s.label}</span>
            </div>
          ))}
          {showTotal && <div className="chart-tooltip__total">Total {formatValue(totalAt(series, selected), format)}</div>}
        </ChartTooltip>
      )}
    </div>
  );
}

/** The tooltip above the selected value, placed inside the viewport by the kit's placement. */
function ChartTooltip({
  containerRef,
  anchor,
  children,
}: {
  containerRef: RefObject<HTMLDivElement | null>;
  anchor: { x: number; y: number };
  children: ReactNode;
}) {
  const panel = useRef<HTMLDivElement | null>(null);
  const [place, setPlace] = useState<{ top: number; left: number } | null>(null);
  useLayoutEffect(() => {
    const box = containerRef.current?.getBoundingClientRect();
    const el = panel.current;
    if (!box || !el) return;
    const rect = { top: box.top + anchor.y, bottom: box.top + anchor.y, left: box.left + anchor.x, right: box.left + anchor.x, width: 0, height: 0 };
    const p = placePopover(rect, el.offsetWidth, el.offsetHeight, "top", "center", 10);
    setPlace((old) => (old && old.top === p.top && old.left === p.left ? old : { top: p.top, left: p.left }));
  }, [anchor.x, anchor.y, containerRef, children]);
  return createPortal(
    <div
      ref={panel}
      className="chart-tooltip"
      aria-hidden="true"
      style={place ? { top: place.top, left: place.left } : { top: -9999, left: -9999 }}
    >
      {children}
    </div>,
    document.body,
  );
}
