// The phone's preview of the focused node: what it is, its links and tags,
// and the actions that fit it.
import { Button } from "../../../ui";
import { kindText } from "../model/describe";
import type { GraphModel } from "../model/types";

const KIND_ICON: Record<string, string> = { note: "●", unresolved: "○", attachment: "■", task: "◆", project: "⬢" };

export interface PreviewActions {
  open: (i: number) => void;
  makeRoot: (i: number) => void;
  local: (i: number) => void;
  create: (i: number) => void;
  openNote: (noteIndex: number) => void;
  /** Collapse or expand, in trees; null elsewhere. */
  toggle: { collapsed: boolean; run: () => void } | null;
  close: () => void;
}

export function PreviewCard({ model, node: i, actions }: { model: GraphModel; node: number; actions: PreviewActions }) {
  const node = model.nodes[i]!;
  const linkedFrom = model.in[i]!.filter((ei) => model.nodes[model.edges[ei]!.source]!.kind === "note").length;
  const notesIn = model.in[i]!.map((ei) => model.edges[ei]!.source)
    .filter((s) => model.nodes[s]!.kind === "note")
    .sort((a, b) => model.nodes[a]!.sort - model.nodes[b]!.sort);
  const tags = node.tags.slice(0, 4);
  const toggle = actions.toggle && (
    <Button size="sm" variant="secondary" onClick={actions.toggle.run}>
      {actions.toggle.collapsed ? "Expand" : "Collapse"}
    </Button>
  );
  return (
    <section
      className="graph-preview"
      aria-label={node.label}
      onKeyDown={(e) => {
        if (e.key === "Escape") {
          e.stopPropagation();
          actions.close();
        }
      }}
    >
      <header className="graph-preview-head">
        <span aria-hidden="true" className="graph-kind-icon">
          {KIND_ICON[node.kind]}
        </span>
        <div className="graph-preview-title">
          <strong>{node.label}</strong>
          <small>{kindText(model, i)}</small>
        </div>
        <Button size="sm" variant="ghost" onClick={actions.close}>
          Close
        </Button>
      </header>
      <p className="graph-preview-links">
        {node.kind === "unresolved"
          ? `No note yet · linked from ${linkedFrom.toLocaleString()}`
          : `Links to ${node.outLinks.toLocaleString()}, linked from ${node.backlinks.toLocaleString()}`}
      </p>
      {tags.length > 0 && (
        <p className="graph-preview-tags">
          {tags.map((t) => `#${t}`).join(" ")}
          {node.tags.length > tags.length ? ` +${node.tags.length - tags.length}` : ""}
        </p>
      )}
      <div className="graph-preview-actions">
        {node.kind === "note" && (
          <>
            <Button size="sm" variant="primary" onClick={() => actions.open(i)}>
              Open
            </Button>
            <Button size="sm" variant="secondary" onClick={() => actions.makeRoot(i)}>
              Make root
            </Button>
            <Button size="sm" variant="secondary" onClick={() => actions.local(i)}>
              Local graph
            </Button>
            {toggle}
          </>
        )}
        {node.kind === "unresolved" && (
          <Button size="sm" variant="primary" onClick={() => actions.create(i)}>
            Create note
          </Button>
        )}
        {node.kind === "attachment" && (
          <>
            <span className="graph-count">
              In {notesIn.length.toLocaleString()} {notesIn.length === 1 ? "note" : "notes"}
            </span>
            {notesIn.slice(0, 2).map((n) => (
              <Button key={n} size="sm" variant="secondary" onClick={() => actions.openNote(n)}>
                Open “{model.nodes[n]!.label}”
              </Button>
            ))}
          </>
        )}
        {(node.kind === "task" || node.kind === "project") && (
          <>
            <Button size="sm" variant="primary" onClick={() => actions.open(i)}>
              {node.kind === "task" ? "Open task" : "Open project"}
            </Button>
            {toggle}
          </>
        )}
      </div>
    </section>
  );
}
