// The list panel: the graph as an outline (tree views) or as the visible
// nodes, most linked first, for keyboard and screen-reader users.
import { useMemo, useRef, useState, type KeyboardEvent } from "react";
import { count, kindText } from "../model/describe";
import { listOrder, moreText, PAGE_ROWS, treeOutline, visibleNeighbours, withText, type OutlineRow } from "../model/panels";
import type { GraphTree, ShownTree } from "../model/tree";
import type { GraphModel, GraphVisibility } from "../model/types";

const KIND_ICON: Record<string, string> = { note: "●", unresolved: "○", attachment: "■", task: "◆", project: "⬢" };

interface GraphListProps {
  model: GraphModel;
  vis: GraphVisibility;
  visible: Uint8Array;
  tree: { tree: GraphTree; shown: ShownTree; collapsed: ReadonlySet<number> } | null;
  focused: number | null;
  onChoose: (node: number) => void;
  onToggle: (node: number) => void;
}

export function GraphList(p: GraphListProps) {
  return p.tree ? <TreeOutline {...p} tree={p.tree} /> : <NodeList {...p} />;
}

function MoreButton({ shown, total, onMore }: { shown: number; total: number; onMore: () => void }) {
  const text = moreText(shown, total);
  return text ? (
    <button type="button" className="graph-link-button graph-list-more" onClick={onMore}>
      {text}
    </button>
  ) : null;
}

function NodeList({ model, vis, visible, focused, onChoose }: GraphListProps) {
  const order = useMemo(() => listOrder(model, visible), [model, visible]);
  const [limit, setLimit] = useState(PAGE_ROWS);
  return (
    <div className="graph-list">
      <p className="graph-panel-heading">{`${count(order.length, "node")}, most linked first`}</p>
      {order.length === 0 ? (
        <p className="graph-panel-empty">Nothing is shown.</p>
      ) : (
        <ul className="graph-list-rows">
          {order.slice(0, limit).map((i) => {
            const node = model.nodes[i]!;
            const links = node.kind === "note" ? `Links to ${node.outLinks.toLocaleString()}, linked from ${node.backlinks.toLocaleString()}` : `${kindText(model, i)}, ${count(node.degree, "link")}`;
            const near = withText(model, visibleNeighbours(model, vis, i));
            return (
              <li key={i}>
                <button type="button" className="graph-list-row" aria-current={focused === i || undefined} onClick={() => onChoose(i)}>
                  <span className="graph-list-label">
                    <span aria-hidden="true" className="graph-kind-icon">
                      {KIND_ICON[node.kind]}
                    </span>{" "}
                    {node.label}
                  </span>
                  <small>{links}</small>
                  {near && <small>{near}</small>}
                </button>
              </li>
            );
          })}
        </ul>
      )}
      <MoreButton shown={Math.min(limit, order.length)} total={order.length} onMore={() => setLimit((l) => l + PAGE_ROWS)} />
    </div>
  );
}

function TreeOutline({ model, tree, focused, onChoose, onToggle }: GraphListProps & { tree: NonNullable<GraphListProps["tree"]> }) {
  const rows = useMemo(() => treeOutline(tree.tree, tree.shown, tree.collapsed), [tree]);
  const [limit, setLimit] = useState(PAGE_ROWS);
  const [active, setActive] = useState(0);
  const list = useRef<HTMLDivElement>(null);
  const shownRows = rows.slice(0, limit);
  const tabRow = Math.min(active, shownRows.length - 1);
  const moveTo = (k: number): void => {
    setActive(k);
    list.current?.querySelector<HTMLElement>(`[data-row="${k}"]`)?.focus();
  };
  const onKey = (e: KeyboardEvent<HTMLDivElement>, row: OutlineRow, k: number): void => {
    let handled = true;
    if (e.key === "ArrowDown") moveTo(Math.min(shownRows.length - 1, k + 1));
    else if (e.key === "ArrowUp") moveTo(Math.max(0, k - 1));
    else if (e.key === "Home") moveTo(0);
    else if (e.key === "End") moveTo(shownRows.length - 1);
    else if (e.key === "ArrowRight") {
      if (row.collapsed) onToggle(row.node);
      else if (row.hasChildren && shownRows[k + 1]?.level === row.level + 1) moveTo(k + 1);
    } else if (e.key === "ArrowLeft") {
      if (row.hasChildren && !row.collapsed && row.node !== tree.tree.root) onToggle(row.node);
      else {
        const parent = tree.tree.parent[row.node]!;
        const at = shownRows.findIndex((r) => r.node === parent);
        if (at >= 0) moveTo(at);
      }
    } else if (e.key === "Enter") onChoose(row.node);
    else if (e.key === " ") {
      if (row.node !== tree.tree.root) onToggle(row.node);
    } else if (e.key.length === 1 && /\S/.test(e.key) && !e.ctrlKey && !e.metaKey && !e.altKey) {
      const ch = e.key.toLowerCase();
      for (let j = 1; j <= shownRows.length; j++) {
        const at = (k + j) % shownRows.length;
        if (model.nodes[shownRows[at]!.node]!.label.toLowerCase().startsWith(ch)) {
          moveTo(at);
          break;
        }
      }
    } else handled = false;
    if (handled) {
      e.preventDefault();
      e.stopPropagation();
    }
  };
  const root = model.nodes[tree.tree.root]!;
  return (
    <div className="graph-list">
      <p className="graph-panel-heading">
        {tree.tree.direction === "out" ? "Links from" : "Backlinks to"} {root.label} · {count(rows.length, "row")}
      </p>
      <div role="tree" aria-label={`${tree.tree.direction === "out" ? "Links from" : "Backlinks to"} ${root.label}`} ref={list} className="graph-outline">
        {shownRows.map((row, k) => {
          const node = model.nodes[row.node]!;
          return (
            <div
              key={row.node}
              role="treeitem"
              data-row={k}
              aria-level={row.level + 1}
              aria-expanded={row.hasChildren ? !row.collapsed : undefined}
              aria-selected={focused === row.node}
              tabIndex={k === tabRow ? 0 : -1}
              className="graph-outline-row"
              style={{ paddingInlineStart: 4 + row.level * 14 }}
              onKeyDown={(e) => onKey(e, row, k)}
              onFocus={() => setActive(k)}
              onClick={() => onChoose(row.node)}
            >
              <span
                className="graph-chevron"
                aria-hidden="true"
                onClick={(e) => {
                  if (!row.hasChildren || row.node === tree.tree.root) return;
                  e.stopPropagation();
                  onToggle(row.node);
                }}
              >
                {row.hasChildren ? (row.collapsed ? "▸" : "▾") : ""}
              </span>
              <span aria-hidden="true" className="graph-kind-icon">
                {KIND_ICON[node.kind]}
              </span>
              <span className="graph-list-label">{node.label}</span>
              {row.collapsed && row.hidden > 0 && <span className="graph-count">+{row.hidden.toLocaleString()}</span>}
              {!row.collapsed && row.cut > 0 && <span className="graph-count">+{row.cut.toLocaleString()} deeper</span>}
            </div>
          );
        })}
      </div>
      <MoreButton shown={shownRows.length} total={rows.length} onMore={() => setLimit((l) => l + PAGE_ROWS)} />
    </div>
  );
}
