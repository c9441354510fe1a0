// The legend: the colour groups (click to isolate one) and the shapes.
import type { GraphGrouping } from "../model/groups";
import type { GraphToggles } from "../model/visibility";

const CATS = ["blue", "orange", "teal", "bronze", "sky"];

interface GraphLegendProps {
  grouping: GraphGrouping | null;
  colorBy: "folder" | "tag" | "none";
  toggles: GraphToggles;
  isolated: string | null;
  onIsolate: (key: string | null) => void;
}

function Swatch({ slot }: { slot: number }) {
  if (slot >= 10) return <span className="graph-swatch graph-swatch--other" aria-hidden="true" />;
  const colour = `var(--color-cat-${CATS[slot % 5]})`;
  return <span className={`graph-swatch${slot >= 5 ? " graph-swatch--ring" : ""}`} style={{ ["--swatch" as string]: colour }} aria-hidden="true" />;
}

const SHAPES: { shape: string; label: string; on?: keyof GraphToggles }[] = [
  { shape: "note", label: "Note" },
  { shape: "unresolved", label: "Unresolved link", on: "unresolved" },
  { shape: "attachment", label: "Attachment", on: "attachments" },
  { shape: "task", label: "Task", on: "tasks" },
  { shape: "done", label: "Done task", on: "tasks" },
  { shape: "project", label: "Project", on: "projects" },
  { shape: "root", label: "Root" },
  { shape: "selected", label: "Selected" },
];

function ShapeIcon({ shape }: { shape: string }) {
  const common = { fill: "currentColor", stroke: "currentColor", strokeWidth: 1.5 };
  return (
    <svg width="16" height="16" viewBox="-8 -8 16 16" aria-hidden="true" className={`graph-shape graph-shape--${shape}`}>
      {shape === "note" && <circle r="5" {...common} />}
      {shape === "unresolved" && <circle r="5" {...common} fill="none" strokeDasharray="3 2.5" />}
      {shape === "attachment" && <rect x="-4.5" y="-4.5" width="9" height="9" rx="2" {...common} />}
      {(shape === "task" || shape === "done") && <path d="M0 -6 L6 0 L0 6 L-6 0 Z" {...common} fill={shape === "done" ? "none" : "currentColor"} />}
      {shape === "project" && <path d="M0 -6 L5.2 -3 L5.2 3 L0 6 L-5.2 3 L-5.2 -3 Z" {...common} />}
      {shape === "root" && (
        <>
          <circle r="3.5" {...common} />
          <circle r="6.5" fill="none" stroke="currentColor" strokeWidth="1.5" />
        </>
      )}
      {shape === "selected" && (
        <>
          <circle r="3.5" {...common} />
          <circle r="6.5" fill="none" stroke="var(--color-accent)" strokeWidth="2" />
        </>
      )}
    </svg>
  );
}

export function GraphLegend({ grouping, colorBy, toggles, isolated, onIsolate }: GraphLegendProps) {
  const groups = grouping?.groups ?? [];
  const title = colorBy === "folder" ? "Colour by folder" : colorBy === "tag" ? "Colour by tag" : "No colour groups";
  return (
    <div className="graph-legend">
      <section aria-label={title}>
        <h3 className="graph-panel-heading">{title}</h3>
        {colorBy === "none" ? (
          <p className="graph-panel-empty">Every note is the same colour. Colour by folder or tag in Display.</p>
        ) : groups.length === 0 ? (
          <p className="graph-panel-empty">No groups among the notes shown.</p>
        ) : (
          <ul className="graph-legend-groups">
            {groups.map((g) => (
              <li key={g.key}>
                <button
                  type="button"
                  className="graph-legend-group"
                  aria-pressed={isolated === g.key}
                  title="Show only this group"
                  onClick={() => onIsolate(isolated === g.key ? null : g.key)}
                >
                  <Swatch slot={g.slot} />
                  <span className="graph-legend-label">{g.label}</span>
                  <span className="graph-count">{g.count.toLocaleString()}</span>
                </button>
              </li>
            ))}
          </ul>
        )}
        {isolated !== null && (
          <button type="button" className="graph-link-button" onClick={() => onIsolate(null)}>
            Show all
          </button>
        )}
      </section>
      <section aria-label="Shapes">
        <h3 className="graph-panel-heading">Shapes</h3>
        <ul className="graph-legend-shapes">
          {SHAPES.filter((s) => !s.on || toggles[s.on]).map((s) => (
            <li key={s.shape}>
              <ShapeIcon shape={s.shape} />
              {s.label}
            </li>
          ))}
        </ul>
      </section>
    </div>
  );
}
