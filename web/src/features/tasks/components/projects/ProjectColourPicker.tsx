// The ten project colours as a radio grid of five columns. Each swatch names
// the projects that already use it; the conflict note is announced below.
import { useRef, type KeyboardEvent } from "react";
import { PROJECT_COLOURS, type ProjectColourKey } from "../../../../lib/theme/palettes";
import { useColors } from "../../../../ui/colors";
import { Icon } from "../../../../ui/Icon";
import { cx } from "../../../../ui/cx";
import { colourConflict } from "../../model/writes/projects";
import type { Project } from "../../model/records/project";
import "./projects.css";

const COLUMNS = 5;

/** Where an arrow key, Home or End moves from index `at`; null for other keys. */
export function gridStep(at: number, key: string, count = PROJECT_COLOURS.length, columns = COLUMNS): number | null {
  const rows = Math.ceil(count / columns);
  const col = at % columns;
  const row = Math.floor(at / columns);
  switch (key) {
    case "ArrowRight":
      return (at + 1) % count;
    case "ArrowLeft":
      return (at - 1 + count) % count;
    case "ArrowDown": {
      const below = at + columns;
      return below < count ? below : col;
    }
    case "ArrowUp": {
      if (row > 0) return at - columns;
      const last = (rows - 1) * columns + col;
      return last < count ? last : last - columns;
    }
    case "Home":
      return 0;
    case "End":
      return count - 1;
    default:
      return null;
  }
}

export interface ProjectColourPickerProps {
  value: ProjectColourKey;
  onChange: (key: ProjectColourKey) => void;
  /** The other live projects, for "used by" and the conflict note. */
  others: readonly Project[];
  label: string;
  autoFocus?: boolean;
}

export function ProjectColourPicker({ value, onChange, others, label, autoFocus }: ProjectColourPickerProps) {
  const { cvd } = useColors();
  const refs = useRef<(HTMLButtonElement | null)[]>([]);
  const conflict = colourConflict(value, others, cvd);
  const selected = PROJECT_COLOURS.findIndex((c) => c.key === value);

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    const from = refs.current.findIndex((el) => el === document.activeElement);
    const next = gridStep(from < 0 ? Math.max(0, selected) : from, e.key);
    if (next === null) return;
    e.preventDefault();
    refs.current[next]?.focus();
    onChange(PROJECT_COLOURS[next]!.key);
  };

  return (
    <div className="colour-picker">
      <div role="radiogroup" aria-label={label} className="colour-picker__grid" onKeyDown={onKeyDown}>
        {PROJECT_COLOURS.map((c, i) => {
          const users = others.filter((p) => p.colour.key === c.key).map((p) => p.name);
          const on = c.key === value;
          return (
            <button
              key={c.key}
              ref={(el) => {
                refs.current[i] = el;
              }}
              type="button"
              role="radio"
              aria-checked={on}
              aria-label={users.length > 0 ? `${c.name}, used by ${users.join(", ")}` : c.name}
              title={users.length > 0 ? `${c.name}, used by ${users.join(", ")}` : c.name}
              tabIndex={on || (selected < 0 && i === 0) ? 0 : -1}
              autoFocus={autoFocus && on}
              className={cx("colour-picker__swatch", on && "is-selected")}
              style={{ background: `var(--color-cat-${c.key})` }}
              onClick={() => onChange(c.key)}
            >
              {on && <Icon name="check" size={14} strokeWidth={2.25} />}
              {!on && users.length > 0 && <span className="colour-picker__used" aria-hidden="true" />}
            </button>
          );
        })}
      </div>
      <p className="colour-picker__note" aria-live="polite">
        {conflict ?? ""}
      </p>
    </div>
  );
}
