// The graph's controls: the toolbar (its labels shorter as it narrows), the
// phone's toolbar, and the phone's options sheet with the arrangement,
// filters, display and legend.
import type { ReactNode, RefObject } from "react";
import { Dialog, Menu, Popover } from "../../../ui";
import { count } from "../model/describe";
import type { GraphPrefs } from "../model/prefs";
import { matchStatus } from "../model/search";
import type { GraphModel } from "../model/types";
import { GRAPH_VIEWS, type GraphViewId, type GraphViewInfo, type ToolbarDensity } from "../model/views";
import type { GraphFilters } from "../model/visibility";
import { DisplayPanel } from "./DisplayPanel";
import { FiltersPanel } from "./FiltersPanel";
import type { GraphCanvasHandle } from "./GraphCanvas";
import { RootPicker } from "./RootPicker";

export interface GraphSearch {
  query: string;
  /** A new query, which starts the matches over. */
  change(query: string): void;
  matchIndex: number | null;
  /** Whether a search is on, its matches marked. */
  searching: boolean;
  matchCount: number;
  /** Moves to the next match and shows it. */
  step(): void;
}

export interface GraphControlsProps {
  view: GraphViewId;
  info: GraphViewInfo;
  setView(view: GraphViewId): void;
  prefs: GraphPrefs;
  setPrefs(patch: Partial<GraphPrefs>): void;
  isTree: boolean;
  rooted: boolean;
  phone: boolean;
  model: GraphModel;
  root: number | null;
  makeRoot(node: number): void;
  search: GraphSearch;
  /** The search box, which "/" focuses. */
  searchBox: RefObject<HTMLInputElement | null>;
  filters: { value: GraphFilters; count: number; set(filters: GraphFilters): void; reset(): void };
  /** The layout's progress while it arranges, else null. */
  arranging: { progress: number } | null;
}

function ViewMenu({ view, info, setView }: Pick<GraphControlsProps, "view" | "info" | "setView">) {
  return (
    <Menu
      label="View"
      title="View"
      align="start"
      items={GRAPH_VIEWS.map((v, k) => ({ label: v.label, detail: v.description, hint: String(k + 1), key: String(k + 1), radio: true, checked: v.id === view, onSelect: () => setView(v.id) }))}
      trigger={(t) => (
        <button type="button" className="graph-tool" {...t} title="View (1 – 7)">
          View: {info.spoken}
        </button>
      )}
    />
  );
}

function ScopeControl({ isTree, prefs, setPrefs }: Pick<GraphControlsProps, "isTree" | "prefs" | "setPrefs">) {
  if (isTree) return null;
  return (
    <div className="graph-seg" role="group" aria-label="Scope">
      {(["global", "local"] as const).map((sc) => (
        <button key={sc} type="button" className="graph-tool" aria-pressed={prefs.scope === sc} onClick={() => setPrefs({ scope: sc })}>
          {sc === "global" ? "Global" : "Local"}
        </button>
      ))}
    </div>
  );
}

function RootControl({ rooted, model, root, makeRoot }: Pick<GraphControlsProps, "rooted" | "model" | "root" | "makeRoot">) {
  return rooted ? <RootPicker model={model} root={root} onChoose={(i) => makeRoot(i)} /> : null;
}

function DirectionControl({ isTree, prefs, setPrefs, long }: Pick<GraphControlsProps, "isTree" | "prefs" | "setPrefs"> & { long: boolean }) {
  if (!isTree) return null;
  return (
    <div className="graph-seg" role="group" aria-label="Direction">
      <button type="button" className="graph-tool" aria-pressed={prefs.direction === "out"} title="The notes the root links to, and theirs (d)" onClick={() => setPrefs({ direction: "out" })}>
        {long ? "Links from" : "Links"}
      </button>
      <button type="button" className="graph-tool" aria-pressed={prefs.direction === "in"} title="The notes that link to the root, and to those (d)" onClick={() => setPrefs({ direction: "in" })}>
        {long ? "Backlinks to" : "Backlinks"}
      </button>
    </div>
  );
}

function depthOf({ isTree, prefs, setPrefs }: Pick<GraphControlsProps, "isTree" | "prefs" | "setPrefs">) {
  return {
    value: isTree ? prefs.treeDepth : prefs.localDepth,
    max: isTree ? 8 : 5,
    set: (v: number): void => setPrefs(isTree ? { treeDepth: v } : { localDepth: v }),
  };
}

function DepthControl(props: Pick<GraphControlsProps, "rooted" | "isTree" | "prefs" | "setPrefs">) {
  if (!props.rooted) return null;
  const depth = depthOf(props);
  return (
    <label className="graph-depth" title="Depth ([ ])">
      Depth
      <input type="range" min={1} max={depth.max} value={depth.value} aria-valuetext={count(depth.value, "level")} onChange={(e) => depth.set(Number(e.target.value))} />
    </label>
  );
}

function SearchField({ search, searchBox }: Pick<GraphControlsProps, "search" | "searchBox">) {
  return (
    <div className="graph-search">
      <input
        dir="auto"
        ref={searchBox}
        type="search"
        aria-label="Search titles"
        placeholder="Search titles"
        value={search.query}
        onChange={(e) => search.change(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Enter") {
            e.preventDefault();
            search.step();
          } else if (e.key === "Escape") {
            e.stopPropagation();
            search.change("");
          }
        }}
      />
      {search.searching && (
        <span className="graph-search-status" role="status">
          {matchStatus(search.matchCount, search.matchIndex)}
        </span>
      )}
    </div>
  );
}

function Filters({ model, filters, prefs, setPrefs, phone }: Pick<GraphControlsProps, "model" | "filters" | "prefs" | "setPrefs" | "phone">) {
  return <FiltersPanel model={model} filters={filters.value} toggles={prefs.toggles} phone={phone} onFilters={filters.set} onToggles={(toggles) => setPrefs({ toggles })} onReset={filters.reset} />;
}

function Display({ prefs, setPrefs, isTree, view }: Pick<GraphControlsProps, "prefs" | "setPrefs" | "isTree" | "view">) {
  return <DisplayPanel prefs={prefs} tree={isTree} folders={view === "folders"} onPrefs={setPrefs} />;
}

function ArrangingChip({ arranging, view }: Pick<GraphControlsProps, "arranging" | "view">) {
  if (!arranging) return null;
  return (
    <span className="graph-chip" role="status">
      Arranging…{view === "network" && arranging.progress > 0 ? ` ${Math.round(arranging.progress * 100)}%` : ""}
    </span>
  );
}

const togglePanel = ({ prefs, setPrefs }: Pick<GraphControlsProps, "prefs" | "setPrefs">, panel: "list" | "legend"): void =>
  setPrefs({ panel: prefs.panel === panel ? "none" : panel });

export interface GraphToolbarProps extends GraphControlsProps {
  toolbarRef: (el: HTMLElement | null) => void;
  density: ToolbarDensity;
  wrap: boolean;
  canvas: RefObject<GraphCanvasHandle | null>;
}

export function GraphToolbar(props: GraphToolbarProps) {
  const { toolbarRef, density, wrap, canvas, prefs, filters } = props;
  const full = density === "full";
  return (
    <div className="graph-toolbar" role="toolbar" aria-label="Graph" ref={toolbarRef} data-density={density} data-wrap={wrap || undefined}>
      <ViewMenu {...props} />
      <ScopeControl {...props} />
      <RootControl {...props} />
      <DirectionControl {...props} long={full || props.phone} />
      <DepthControl {...props} />
      <SearchField {...props} />
      <Popover
        label="Filters"
        className="graph-popover"
        trigger={(t) => (
          <button type="button" className="graph-tool" {...t}>
            Filters{filters.count > 0 && <span className="graph-tool-count"> {filters.count}</span>}
          </button>
        )}
      >
        <Filters {...props} />
      </Popover>
      <Popover
        label="Display"
        className="graph-popover"
        trigger={(t) => (
          <button type="button" className="graph-tool" {...t}>
            Display
          </button>
        )}
      >
        <Display {...props} />
      </Popover>
      {full ? (
        <>
          <button type="button" className="graph-tool" aria-pressed={prefs.panel === "legend"} onClick={() => togglePanel(props, "legend")}>
            Legend
          </button>
          <button type="button" className="graph-tool" aria-pressed={prefs.panel === "list"} onClick={() => togglePanel(props, "list")}>
            Show as list
          </button>
          <button type="button" className="graph-tool" aria-label="Zoom out" title="Zoom out (−)" onClick={() => canvas.current?.zoomBy(1 / 1.3)}>
            −
          </button>
          <button type="button" className="graph-tool" aria-label="Zoom in" title="Zoom in (+)" onClick={() => canvas.current?.zoomBy(1.3)}>
            +
          </button>
        </>
      ) : (
        <Menu
          label="More: zoom, legend, list"
          align="end"
          items={[
            { label: "Zoom in", hint: "+", keepOpen: true, onSelect: () => canvas.current?.zoomBy(1.3) },
            { label: "Zoom out", hint: "−", keepOpen: true, onSelect: () => canvas.current?.zoomBy(1 / 1.3) },
            { label: prefs.panel === "legend" ? "Hide the legend" : "Show the legend", onSelect: () => togglePanel(props, "legend") },
            { label: prefs.panel === "list" ? "Hide the list" : "Show as list", onSelect: () => togglePanel(props, "list") },
          ]}
          trigger={(t) => (
            <button type="button" className="graph-tool" {...t} aria-label="More: zoom, legend, list" title="More: zoom, legend, list">
              ⋯
            </button>
          )}
        />
      )}
      <button type="button" className="graph-tool" aria-label="Fit to the screen" title="Fit to the screen (0)" onClick={() => canvas.current?.fit()}>
        {full ? "Fit to the screen" : "Fit"}
      </button>
      <ArrangingChip {...props} />
    </div>
  );
}

export interface PhoneToolbarProps extends GraphControlsProps {
  toolbarRef: (el: HTMLElement | null) => void;
  /** The search takes the whole toolbar while it is open. */
  searchOpen: boolean;
  setSearchOpen(open: boolean): void;
  openOptions(): void;
}

export function PhoneToolbar(props: PhoneToolbarProps) {
  const { toolbarRef, search, searchBox, searchOpen, setSearchOpen, filters } = props;
  return (
    <div className="graph-toolbar graph-toolbar--phone" role="toolbar" aria-label="Graph" ref={toolbarRef}>
      {searchOpen ? (
        <>
          <SearchField {...props} />
          <button type="button" className="graph-tool" onClick={search.step}>
            Next match
          </button>
          <button
            type="button"
            className="graph-tool"
            onClick={() => {
              setSearchOpen(false);
              search.change("");
            }}
          >
            Close search
          </button>
        </>
      ) : (
        <>
          <ViewMenu {...props} />
          <RootControl {...props} />
          <button
            type="button"
            className="graph-tool"
            onClick={() => {
              setSearchOpen(true);
              setTimeout(() => searchBox.current?.focus(), 0);
            }}
          >
            Search
          </button>
          <button type="button" className="graph-tool" onClick={props.openOptions}>
            Options{filters.count > 0 && <span className="graph-tool-count"> {filters.count}</span>}
          </button>
          <ArrangingChip {...props} />
        </>
      )}
    </div>
  );
}

export interface OptionsSheetProps extends GraphControlsProps {
  legend: ReactNode;
  onClose(): void;
}

export function OptionsSheet(props: OptionsSheetProps) {
  const { rooted, prefs, onClose, legend } = props;
  const depth = depthOf(props);
  return (
    <Dialog label="Graph options" onClose={onClose} size="sm">
      <div className="graph-options">
        <section aria-label="Arrangement">
          <h3 className="graph-panel-heading">Arrangement</h3>
          <ScopeControl {...props} />
          <DirectionControl {...props} long />
          {rooted && (
            <div className="graph-depth-steps">
              <button type="button" className="graph-tool" disabled={depth.value <= 1} onClick={() => depth.set(depth.value - 1)}>
                Less depth
              </button>
              <span>{count(depth.value, "level")}</span>
              <button type="button" className="graph-tool" disabled={depth.value >= depth.max} onClick={() => depth.set(depth.value + 1)}>
                More depth
              </button>
            </div>
          )}
          <button
            type="button"
            className="graph-tool"
            aria-pressed={prefs.panel === "list"}
            onClick={() => {
              togglePanel(props, "list");
              onClose();
            }}
          >
            Show as list
          </button>
        </section>
        <section aria-label="Filters">
          <h3 className="graph-panel-heading">Filters</h3>
          <Filters {...props} />
        </section>
        <section aria-label="Display">
          <h3 className="graph-panel-heading">Display</h3>
          <Display {...props} />
        </section>
        <section aria-label="Legend">
          <h3 className="graph-panel-heading">Legend</h3>
          {legend}
        </section>
      </div>
    </Dialog>
  );
}
