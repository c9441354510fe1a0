// The small controls of the boards' and the task panel's filters.
import type { ReactNode, Ref } from "react";
import { Badge, Chip } from "../../../../ui/Badge";
import { Button } from "../../../../ui/Button";
import "./filters.css";

export interface FilterButtonProps {
  count: number;
  onClick?: () => void;
  ref?: Ref<HTMLButtonElement>;
  "aria-expanded"?: boolean;
  "aria-haspopup"?: "dialog";
  "aria-controls"?: string;
}

/** "Filter & sort", with the number of active filters. */
export function FilterButton({ count, ...rest }: FilterButtonProps) {
  return (
    <Button variant="secondary" size="sm" icon="filter" {...rest}>
      Filter &amp; sort
      {count > 0 && <Badge tone="solid">{count}</Badge>}
    </Button>
  );
}

export interface ActiveFilter {
  key: string;
  label: ReactNode;
  onRemove: () => void;
}

/** One removable chip per active filter, then "Clear filters"; nothing without filters. */
export function FilterChips({ filters, onClear }: { filters: readonly ActiveFilter[]; onClear: () => void }) {
  if (filters.length === 0) return null;
  return (
    <div className="filter-chips">
      {filters.map((f) => (
        // Each remove button says which filter it drops, for a screen reader going through them.
        <Chip key={f.key} onRemove={f.onRemove} removeLabel={typeof f.label === "string" ? `Remove filter ${f.label}` : "Remove this filter"} title="Remove this filter">
          {f.label}
        </Chip>
      ))}
      <Button variant="link" size="sm" onClick={onClear}>
        Clear filters
      </Button>
    </div>
  );
}

/** A small heading over wrapped choices, inside the filter popover. */
export function FilterGroup({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="filter-group" role="group" aria-label={title}>
      <div className="filter-group__title">{title}</div>
      <div className="filter-group__choices">{children}</div>
    </div>
  );
}

/** A choice that is on or off. */
export function ChoiceChip({ pressed, onClick, children, colour }: { pressed: boolean; onClick: () => void; children: ReactNode; colour?: string }) {
  return (
    <Chip pressed={pressed} onClick={onClick} {...(colour ? { colour } : {})}>
      {children}
    </Chip>
  );
}
