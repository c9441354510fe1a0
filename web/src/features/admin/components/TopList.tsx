// A top list: at most 10 rows until "Show all", each first cell over a bar
// of its share of the largest.
import { useState, type ReactNode } from "react";
import { Button } from "../../../ui";
import { formatCount } from "../model/display";
import { barWidths } from "../model/traffic";

const FOLDED = 10;

export interface TopColumn<T> {
  label: string;
  value: (row: T) => number;
  title?: string;
  format?: (row: T) => ReactNode;
}

export function TopList<T>({
  title,
  first,
  rows,
  cell,
  share,
  columns,
  empty = "Nothing yet in this range.",
  rowKey,
}: {
  title: string;
  first: string;
  rows: readonly T[];
  cell: (row: T) => ReactNode;
  share: (row: T) => number;
  columns: TopColumn<T>[];
  empty?: string;
  rowKey: (row: T, index: number) => string;
}) {
  const [all, setAll] = useState(false);
  const shown = all ? rows : rows.slice(0, FOLDED);
  const widths = barWidths(rows.map(share));
  return (
    <section className="admin-card admin-top">
      <h3 className="admin-card__title">{title}</h3>
      {rows.length === 0 ? (
        <p className="admin-muted admin-small">{empty}</p>
      ) : (
        <table className="admin-table admin-table--compact">
          <thead>
            <tr>
              <th scope="col">{first}</th>
              {columns.map((c) => (
                <th key={c.label} scope="col" className="num" title={c.title}>
                  {c.label}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {shown.map((r, i) => (
              <tr key={rowKey(r, i)}>
                <td className="admin-top__first">
                  <span className="admin-top__bar" style={{ width: `${widths[i]}%` }} aria-hidden="true" />
                  <span className="admin-top__text">{cell(r)}</span>
                </td>
                {columns.map((c) => (
                  <td key={c.label} className="num">
                    {c.format ? c.format(r) : formatCount(c.value(r))}
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      )}
      {rows.length > FOLDED && (
        <Button variant="link" size="sm" onClick={() => setAll((a) => !a)}>
          {all ? "Show fewer" : `Show all ${formatCount(rows.length)}`}
        </Button>
      )}
    </section>
  );
}
