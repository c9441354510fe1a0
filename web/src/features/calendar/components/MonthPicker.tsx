// "Go to a date": a month of days, the visible ones marked.
import { useState } from "react";
import { addDays, addMonths, weekdayOf } from "../../../lib/dates/calendar";
import { datePreferences } from "../../../lib/dates/format";
import { weekdayName } from "../../../lib/dates/labels";
import { IconButton } from "../../../ui/Button";
import { cx } from "../../../ui/cx";
import "./MonthPicker.css";

export interface MonthPickerProps {
  date: string;
  today: string;
  visible: readonly string[];
  weekStart: number;
  onPick: (date: string) => void;
}

export function MonthPicker({ date, today, visible, weekStart, onPick }: MonthPickerProps) {
  const [month, setMonth] = useState(() => `${date.slice(0, 7)}-01`);
  const first = addDays(month, -((weekdayOf(month) - weekStart + 7) % 7));
  const cells = Array.from({ length: 42 }, (_, i) => addDays(first, i));
  const shown = new Set(visible);
  const [y, m] = month.split("-").map(Number);
  const title = new Intl.DateTimeFormat(datePreferences().locale, { month: "long", year: "numeric" }).format(new Date(y!, m! - 1, 1));
  return (
    <div className="cal-month">
      <div className="cal-month__head">
        <IconButton size="sm" icon="chevron-left" label="Previous month" onClick={() => setMonth(addMonths(month, -1))} />
        <span className="cal-month__title">{title}</span>
        <IconButton size="sm" icon="chevron-right" label="Next month" onClick={() => setMonth(addMonths(month, 1))} />
      </div>
      <div className="cal-month__grid" role="grid" aria-label={title}>
        {cells.slice(0, 7).map((d) => (
          <span key={`h${d}`} className="cal-month__weekday" aria-hidden="true">
            {weekdayName(d, "narrow")}
          </span>
        ))}
        {cells.map((d) => (
          <button
            key={d}
            type="button"
            className={cx("cal-month__day", d.slice(0, 7) !== month.slice(0, 7) && "is-other", shown.has(d) && "is-visible", d === today && "is-today")}
            aria-current={d === today ? "date" : undefined}
            aria-pressed={shown.has(d)}
            onClick={() => onPick(d)}
          >
            {Number(d.slice(8, 10))}
          </button>
        ))}
      </div>
    </div>
  );
}
