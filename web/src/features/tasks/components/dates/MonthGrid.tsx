// A month of days to pick from: six weeks from the first day of the week on
// or before the 1st, today marked, some dates highlighted, one ringed.
import { useState } from "react";
import { addDays, joinDate, splitDate, weekdayOf } from "../../../../lib/dates/calendar";
import { datePreferences } from "../../../../lib/dates/format";
import { weekdayName } from "../../../../lib/dates/labels";
import { IconButton } from "../../../../ui/Button";
import { cx } from "../../../../ui/cx";
import "./dates.css";

/** The first day of the month shown after a step: the month of the 15th ± 30 days. */
export function stepMonth(month: string, step: -1 | 1): string {
  const moved = splitDate(addDays(`${month.slice(0, 7)}-15`, step * 30));
  return joinDate(moved.year, moved.month, 1);
}

/** The 42 days shown for a month, from the first day of the week on or before its 1st. */
export function gridDays(month: string, weekStart: number): string[] {
  const first = `${month.slice(0, 7)}-01`;
  const back = (weekdayOf(first) - weekStart + 7) % 7;
  const start = addDays(first, -back);
  return Array.from({ length: 42 }, (_, i) => addDays(start, i));
}

function monthTitle(month: string): string {
  const { year, month: m } = splitDate(month);
  const d = new Date(Date.UTC(2000, m - 1, 1));
  d.setUTCFullYear(year);
  return new Intl.DateTimeFormat(datePreferences().locale, { month: "long", year: "numeric", timeZone: "UTC" }).format(d);
}

export interface MonthGridProps {
  value: string | null;
  today: string;
  /** Sunday = 0. */
  weekStart: number;
  highlighted?: ReadonlySet<string>;
  selected?: string | null;
  onPick: (date: string) => void;
}

export function MonthGrid({ value, today, weekStart, highlighted, selected, onPick }: MonthGridProps) {
  const [month, setMonth] = useState(() => `${(value ?? today).slice(0, 7)}-01`);
  const days = gridDays(month, weekStart);
  const inMonth = month.slice(0, 7);
  return (
    <div className="month-grid">
      <div className="month-grid__header">
        <IconButton label="Previous month" icon="chevron-left" size="sm" onClick={() => setMonth(stepMonth(month, -1))} />
        <div className="month-grid__title" aria-live="polite">
          {monthTitle(month)}
        </div>
        <IconButton label="Next month" icon="chevron-right" size="sm" onClick={() => setMonth(stepMonth(month, 1))} />
      </div>
      <div className="month-grid__days" role="grid" aria-label={monthTitle(month)}>
        <div role="row" className="month-grid__row">
          {days.slice(0, 7).map((d) => (
            <span key={d} role="columnheader" className="month-grid__weekday" aria-label={weekdayName(d, "long")}>
              {weekdayName(d, "narrow")}
            </span>
          ))}
        </div>
        {[0, 1, 2, 3, 4, 5].map((week) => (
          <div role="row" key={week} className="month-grid__row">
            {days.slice(week * 7, week * 7 + 7).map((d) => (
              <button
                key={d}
                type="button"
                role="gridcell"
                aria-label={d}
                aria-selected={d === selected || undefined}
                className={cx(
                  "month-grid__day",
                  d.slice(0, 7) !== inMonth && "is-outside",
                  d === today && "is-today",
                  highlighted?.has(d) && "is-highlighted",
                  d === selected && "is-selected",
                )}
                onClick={() => onPick(d)}
              >
                {Number(d.slice(8))}
              </button>
            ))}
          </div>
        ))}
      </div>
    </div>
  );
}
