// The title of a lane (a group of rows when the board is grouped): its
// toggle, colour dot, name, count and sum.
import { Icon } from "../../../ui/Icon";
import type { Card, Lane } from "../model/board";

/** A lane's dot: priorities in their colours, a board in its colour; the rest muted. */
export function laneColour(key: string, boardColours: ReadonlyMap<string, string>): string {
  if (/^p:[123]$/.test(key)) return `var(--color-p${key.slice(2)})`;
  if (key.startsWith("b:")) return boardColours.get(key.slice(2)) ?? "var(--color-muted)";
  return "var(--color-muted)";
}

export interface LaneTitleProps {
  lane: Lane;
  /** The colour of its dot. */
  colour: string;
  cards: readonly Card[];
  sumOf: (cards: readonly Card[]) => string | null;
  collapsed: boolean;
  onToggle: () => void;
}

export function LaneToggle({ collapsed, onToggle }: { collapsed: boolean; onToggle: () => void }) {
  return (
    <button type="button" className="board-lane__toggle" aria-expanded={!collapsed} aria-label={collapsed ? "Show this group" : "Collapse this group"} onClick={onToggle}>
      <Icon name={collapsed ? "chevron-right" : "chevron-down"} size={14} />
    </button>
  );
}

export function LaneTitle({ lane, colour, cards, sumOf, collapsed, onToggle }: LaneTitleProps) {
  const sum = sumOf(cards);
  return (
    <h3 className={`board-lane__title${lane.muted ? " board-lane__title--muted" : ""}`}>
      <LaneToggle collapsed={collapsed} onToggle={onToggle} />
      <span className="board-lane__dot" style={{ background: colour }} aria-hidden="true" />
      <span dir="auto">{lane.title}</span>
      <span className="board-lane__count">{cards.length}</span>
      {sum !== null && <span className="board-column__sum">{sum}</span>}
    </h3>
  );
}
