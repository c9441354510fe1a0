// The filter box: the filters as a query while unfocused; every keystroke
// re-reads the whole text. Mistakes show under it with a one-click fix.
import { useState } from "react";
import { Button } from "../../../ui/Button";
import type { FilterContext, Filters } from "../model/filters";
import { parseQuery, queryProblems, queryText, replaceToken } from "../model/query";

export interface FilterBoxProps {
  filters: Filters;
  context: FilterContext;
  boardId: string;
  onChange: (filters: Filters) => void;
  onBlur?: () => void;
}

export function FilterBox({ filters, context, boardId, onChange, onBlur }: FilterBoxProps) {
  const [editing, setEditing] = useState<string | null>(null);
  const text = editing ?? queryText(filters, context, false, boardId);
  const problems = queryProblems(text, context, editing !== null, boardId);

  const apply = (next: string) => {
    setEditing(next);
    const parsed = parseQuery(next, context, filters.sprint, boardId);
    onChange(parsed);
  };

  return (
    <div className="board-filter">
      <input
        dir="auto"
        className="board-filter__input"
        type="search"
        aria-label="Filter tickets"
        placeholder="Filter by keyword or field, e.g. is:open priority:1"
        value={text}
        onFocus={() => setEditing(text === "" ? "" : `${text} `)}
        onBlur={() => {
          setEditing(null);
          onBlur?.();
        }}
        onChange={(e) => apply(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Escape" && filters.search !== "") {
            e.preventDefault();
            const kept = queryText({ ...filters, search: "" }, context, false, boardId);
            apply(kept === "" ? "" : `${kept} `);
          }
        }}
      />
      {problems.length > 0 && (
        <ul className="board-filter__problems" aria-live="polite">
          {problems.map((p) => (
            <li key={p.token.start}>
              <span>{p.message}</span>
              {p.fix !== null && (
                <Button
                  size="xs"
                  variant="secondary"
                  onMouseDown={(e) => e.preventDefault()}
                  onClick={() => apply(replaceToken(text, p.token, p.fix as string))}
                >
                  {`Use ${p.fix}`}
                </Button>
              )}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
