// The graph page: the toolbar, banners and empty states around the canvas,
// the node menu, and the graph's shortcuts.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useLocation, useNavigate } from "react-router";
import { ActionSheet, Button, Dialog, EmptyState, Menu, Popover, type MenuItem } from "../../../ui";
import { useIsPhone } from "../../../ui/useMediaQuery";
import { useShortcut } from "../../../lib/keymap/useShortcut";
import { useEngine } from "../../../bindings/engineContext";
import { createNote, liveNoteViews, notesData, workspacePaneOpener } from "../../notes";
import { openTask } from "../../tasks";
import { useGraphData } from "../components/useGraphData";
import { layoutClient, useGraphLayout } from "../components/useGraphLayout";
import { GraphCanvas, type GraphCanvasHandle } from "../components/GraphCanvas";
import { RootPicker } from "../components/RootPicker";
import { FiltersPanel } from "../components/FiltersPanel";
import { DisplayPanel } from "../components/DisplayPanel";
import { GraphLegend } from "../components/GraphLegend";
import { GraphList } from "../components/GraphList";
import { PreviewCard } from "../components/PreviewCard";
import { activeFilterCount } from "../model/panels";
import { buildScene } from "../canvas/scene";
import type { Arrow } from "../canvas/navigation";
import { treeLayout } from "../layout/treeLayout";
import { applyGraphFilters, DEFAULT_TOGGLES, localGraph, type GraphFilters } from "../model/visibility";
import { groupNodes } from "../model/groups";
import { buildGraphTree, collapsedNodes, shownTree, treeBadge } from "../model/tree";
import { defaultGraphRoot } from "../model/root";
import { matchOrder, matchStatus, searchGraph } from "../model/search";
import { count, describeNode, graphSummary } from "../model/describe";
import { GRAPH_VIEWS, isGraphView, toolbarDensity, viewInfo, type GraphViewId } from "../model/views";
import { loadFilters, loadPrefs, loadRoot, loadView, saveFilters, savePrefs, saveRoot, saveView, type GraphPrefs } from "../model/prefs";
import "./GraphPage.css";

/** Expand and collapse choices, per root and direction, for the page's lifetime. */
const collapseChoices = new Map<string, Map<number, boolean>>();

function initialState(search: string): { view: GraphViewId; root: string | null; prefs: GraphPrefs } {
  const params = new URLSearchParams(search);
  let view = loadView();
  let root = loadRoot();
  const prefs = loadPrefs();
  const v = params.get("view");
  if (isGraphView(v)) {
    view = v;
    saveView(v);
  }
  const r = params.get("root");
  if (r && r.length <= 200) {
    root = r;
    saveRoot(r);
  }
  const scope = params.get("scope");
  if (scope === "global" || scope === "local") prefs.scope = scope;
  const dir = params.get("dir");
  if (dir === "out" || dir === "in") prefs.direction = dir;
  savePrefs(prefs);
  return { view, root, prefs };
}

export default function GraphPage() {
  const location = useLocation();
  const navigate = useNavigate();
  const engine = useEngine(false);
  const phone = useIsPhone();
  const init = useMemo(() => initialState(location.search), []); // eslint-disable-line react-hooks/exhaustive-deps
  const [view, setViewState] = useState<GraphViewId>(init.view);
  const [prefs, setPrefsState] = useState<GraphPrefs>(init.prefs);
  const [storedRoot, setStoredRoot] = useState<string | null>(init.root);
  const [filters, setFiltersState] = useState(loadFilters);
  const [focusedKey, setFocusedKey] = useState<string | null>(null);
  const [query, setQuery] = useState("");
  const [matchIndex, setMatchIndex] = useState<number | null>(null);
  const [menu, setMenu] = useState<{ key: string; x: number; y: number; list?: boolean } | null>(null);
  const [collapseTick, setCollapseTick] = useState(0);
  const canvas = useRef<GraphCanvasHandle>(null);
  const searchBox = useRef<HTMLInputElement>(null);
  const [isolated, setIsolated] = useState<string | null>(null);
  const [phoneSearch, setPhoneSearch] = useState(false);
  const [optionsOpen, setOptionsOpen] = useState(false);
  const [toolbarRef, toolbarWidth] = useWidth(1280);

  const info = viewInfo(view);
  const isTree = info.layout === "tree";
  const rooted = isTree || prefs.scope === "local";
  const setView = (v: GraphViewId): void => {
    setViewState(v);
    saveView(v);
  };
  const setPrefs = (patch: Partial<GraphPrefs>): void =>
    setPrefsState((p) => {
      const next = { ...p, ...patch };
      savePrefs(next);
      return next;
    });
  const setRoot = (id: string): void => {
    setStoredRoot(id);
    saveRoot(id);
  };

  const model = useGraphData();
  const rootId = useMemo(() => (rooted ? defaultGraphRoot(model, storedRoot, prefs.direction) : storedRoot), [model, storedRoot, prefs.direction, rooted]);
  const root = rootId !== null ? (model.byKey.get(`n:${rootId}`) ?? null) : null;
  const globalVis = useMemo(() => applyGraphFilters(model, filters, prefs.toggles), [model, filters, prefs.toggles]);
  const vis = useMemo(
    () => (!isTree && prefs.scope === "local" && root !== null ? localGraph(model, globalVis, root, prefs.localDepth) : globalVis),
    [model, globalVis, isTree, prefs.scope, root, prefs.localDepth],
  );
  const grouping = useMemo(() => (prefs.colorBy === "none" ? null : groupNodes(model, vis, prefs.colorBy)), [model, vis, prefs.colorBy]);
  const tree = useMemo(() => (isTree && root !== null ? buildGraphTree(model, globalVis, root, prefs.direction, prefs.treeDepth) : null), [isTree, root, model, globalVis, prefs.direction, prefs.treeDepth]);
  const choiceKey = root !== null ? `${model.nodes[root]!.key}|${prefs.direction}` : "";
  const collapsed = useMemo(() => (tree ? collapsedNodes(tree, collapseChoices.get(choiceKey)) : new Set<number>()), [tree, choiceKey, collapseTick]); // eslint-disable-line react-hooks/exhaustive-deps
  const shown = useMemo(() => (tree ? shownTree(tree, collapsed, model.nodes.length) : null), [tree, collapsed, model.nodes.length]);
  const layout = useGraphLayout(model, vis, info, grouping);
  const treePositions = useMemo(
    () => (tree && shown ? treeLayout(model.nodes.length, { root: tree.root, children: tree.children, shown: shown.shown, collapsed }, info.orientation!) : null),
    [tree, shown, collapsed, model.nodes.length, info.orientation],
  );
  const scene = useMemo(
    () =>
      buildScene({
        model,
        vis,
        positions: isTree ? treePositions : layout.positions,
        grouping,
        layout: info.layout,
        orientation: info.orientation,
        tree: tree && shown ? { tree, shown: shown.shown, badge: (i) => treeBadge(tree, shown, i), crossLinks: prefs.crossLinks } : null,
        regions: info.layout === "folders" ? layout.regions : [],
        sizeByLinks: prefs.sizeByLinks,
        folderLinks: prefs.folderLinks,
        live: layout.live && !isTree,
      }),
    [model, vis, isTree, treePositions, layout.positions, layout.regions, layout.live, grouping, info, tree, shown, prefs.crossLinks, prefs.sizeByLinks, prefs.folderLinks],
  );

  const neighbourLists = useMemo(() => {
    const lists: number[][] = model.nodes.map(() => []);
    for (const e of model.edges) {
      if (!vis.edges[e.index]) continue;
      lists[e.source]!.push(e.target);
      lists[e.target]!.push(e.source);
    }
    return lists;
  }, [model, vis]);
  const neighbours = useCallback((i: number) => neighbourLists[i] ?? [], [neighbourLists]);

  const matchMask = useMemo(() => searchGraph(model, scene.visible, query), [model, scene.visible, query]);
  const matches = useMemo(() => matchOrder(model, matchMask), [model, matchMask]);
  const isolatedGroup = isolated !== null && grouping ? grouping.groups.findIndex((g) => g.key === isolated) : -1;
  const highlight = useMemo(() => {
    if (matchMask || isolatedGroup < 0 || !grouping) return matchMask;
    const mask = new Uint8Array(model.nodes.length);
    for (let i = 0; i < mask.length; i++) if (grouping.of[i] === isolatedGroup) mask[i] = 1;
    return mask;
  }, [matchMask, isolatedGroup, grouping, model]);
  const focused = focusedKey !== null ? (model.byKey.get(focusedKey) ?? null) : null;
  const focus = useCallback((i: number | null) => setFocusedKey(i === null ? null : model.nodes[i]!.key), [model]);

  // The URL carries root, view and scope (or dir in trees); other parameters stay.
  useEffect(() => {
    const params = new URLSearchParams(location.search);
    params.set("view", view);
    if (rootId !== null) params.set("root", rootId);
    else params.delete("root");
    if (isTree) {
      params.set("dir", prefs.direction);
      params.delete("scope");
    } else {
      params.set("scope", prefs.scope);
      params.delete("dir");
    }
    const next = `?${params.toString()}`;
    if (next !== location.search) navigate({ pathname: location.pathname, search: next }, { replace: true });
  }, [view, rootId, isTree, prefs.direction, prefs.scope]); // eslint-disable-line react-hooks/exhaustive-deps

  const notes = model.nodes.filter((n) => n.kind === "note");
  const anyLinks = model.edges.some((e) => e.kind === "link");
  const visibleCount = scene.visible.reduce((a, b) => a + b, 0);
  const empty = notes.length === 0 || !anyLinks || visibleCount === 0;
  const arranging = !empty && !isTree && layout.arranging;
  const state = empty ? "empty" : arranging ? "arranging" : "ready";

  // Node actions.
  const open = async (i: number, at: { x: number; y: number } = { x: 200, y: 120 }): Promise<void> => {
    const node = model.nodes[i]!;
    if (node.kind === "note") navigate(`/notes/${node.ref}`);
    else if (node.kind === "task") openTask(node.ref);
    else if (node.kind === "project") navigate(`/project/${node.ref}`);
    else if (node.kind === "unresolved") {
      setMenu({ key: node.key, x: at.x, y: at.y });
    } else {
      const embedding = model.in[i]!.map((ei) => model.edges[ei]!.source).filter((s) => model.nodes[s]!.kind === "note");
      if (embedding.length === 1) navigate(`/notes/${model.nodes[embedding[0]!]!.ref}`);
      else setMenu({ key: node.key, x: at.x, y: at.y });
    }
  };
  const createFromUnresolved = async (i: number): Promise<void> => {
    const node = model.nodes[i]!;
    const linking = model.in[i]!.map((ei) => model.edges[ei]!.source).sort((a, b) => model.nodes[a]!.sort - model.nodes[b]!.sort);
    const first = linking[0] !== undefined ? model.nodes[linking[0]]! : null;
    const folderId = first && first.folders.length > 0 ? first.folders[first.folders.length - 1]! : null;
    const data = notesData(engine);
    const siblings = folderId !== null ? (data.tree.nodes.get(folderId)?.notes ?? []) : data.tree.notes;
    const id = await createNote(engine, node.ref, folderId, siblings.length > 0 ? siblings : liveNoteViews(engine).filter((n) => n.folderId === folderId));
    navigate(`/notes/${id}`);
  };
  const makeRoot = (i: number): void => {
    const node = model.nodes[i]!;
    if (node.kind !== "note") return;
    setRoot(node.ref);
    focus(i);
  };
  const localAround = (i: number): void => {
    if (model.nodes[i]!.kind !== "note") return;
    makeRoot(i);
    setPrefs({ scope: "local" });
    if (isTree) setView("network");
  };
  const toggle = (i: number): void => {
    if (!tree || !choiceKey) return;
    const choices = collapseChoices.get(choiceKey) ?? new Map<number, boolean>();
    choices.set(i, !collapsed.has(i));
    collapseChoices.set(choiceKey, choices);
    setCollapseTick((t) => t + 1);
  };

  // Shortcuts.
  const active = !empty;
  useShortcut("graph.view", (e) => setView(GRAPH_VIEWS[Number(e.key) - 1]?.id ?? view), { enabled: active });
  useShortcut("graph.zoom-in", () => canvas.current?.zoomBy(1.4), { enabled: active });
  useShortcut("graph.zoom-out", () => canvas.current?.zoomBy(1 / 1.4), { enabled: active });
  useShortcut("graph.fit", () => canvas.current?.fit(), { enabled: active });
  useShortcut("graph.root", () => (focused !== null && model.nodes[focused]!.kind === "note" ? makeRoot(focused) : false), { enabled: active });
  useShortcut("graph.local", () => (focused !== null && model.nodes[focused]!.kind === "note" ? localAround(focused) : false), { enabled: active });
  useShortcut("graph.direction", () => (isTree ? setPrefs({ direction: prefs.direction === "out" ? "in" : "out" }) : false), { enabled: active });
  const depthBy = (d: number): false | void => {
    if (isTree) {
      const next = Math.min(8, Math.max(1, prefs.treeDepth + d));
      if (next === prefs.treeDepth) return false;
      setPrefs({ treeDepth: next });
    } else if (prefs.scope === "local") {
      const next = Math.min(5, Math.max(1, prefs.localDepth + d));
      if (next === prefs.localDepth) return false;
      setPrefs({ localDepth: next });
    } else return false;
  };
  useShortcut("graph.depth-down", () => depthBy(-1), { enabled: active });
  useShortcut("graph.depth-up", () => depthBy(1), { enabled: active });

  useEffect(() => {
    const onKey = (e: KeyboardEvent): void => {
      if (e.key === "/" && !(e.target instanceof HTMLInputElement) && !(e.target instanceof HTMLTextAreaElement)) {
        e.preventDefault();
        searchBox.current?.focus();
      }
      if (e.key !== "Escape" || menu) return;
      if (query !== "") {
        setQuery("");
        setMatchIndex(null);
      } else if (focusedKey !== null) setFocusedKey(null);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [query, focusedKey, menu]);

  const stepMatch = (): void => {
    if (matches.length === 0) return;
    const next = matchIndex === null ? 0 : (matchIndex + 1) % matches.length;
    setMatchIndex(next);
    focus(matches[next]!);
    canvas.current?.reveal(matches[next]!);
  };

  const treeMove = useMemo(() => {
    if (!tree || !shown) return undefined;
    return (from: number, arrow: Arrow): number | null => {
      const o = info.orientation!;
      const parentKey = o === "down" || o === "radial" ? "ArrowUp" : o === "up" ? "ArrowDown" : "ArrowLeft";
      const childKey = o === "down" || o === "radial" ? "ArrowDown" : o === "up" ? "ArrowUp" : "ArrowRight";
      if (arrow === parentKey) return tree.parent[from]! >= 0 ? tree.parent[from]! : null;
      if (arrow === childKey) {
        if (collapsed.has(from) && from !== tree.root) return null;
        return (tree.children.get(from) ?? []).find((c) => shown.shown[c]) ?? null;
      }
      const level = tree.level[from]!;
      const same = tree.order.filter((i) => shown.shown[i] && tree.level[i] === level);
      const coord = (i: number): number => (o === "right" ? scene.y[i]! : o === "radial" ? Math.atan2(scene.x[i]!, -scene.y[i]!) : scene.x[i]!);
      same.sort((a, b) => coord(a) - coord(b));
      const at = same.indexOf(from);
      const back = arrow === "ArrowLeft" || arrow === "ArrowUp";
      if (o === "radial") return same[(at + (back ? -1 : 1) + same.length) % same.length] ?? null;
      return same[at + (back ? -1 : 1)] ?? null;
    };
  }, [tree, shown, collapsed, info.orientation, scene]);

  const menuNode = menu ? model.byKey.get(menu.key) : undefined;
  const openIn = (i: number, where: "right" | "below"): void => {
    const id = model.nodes[i]!.ref;
    navigate("/notes");
    // The notes workspace offers its pane opener once it is shown.
    const deadline = setTimeout(() => stop(), 5000);
    const stop = workspacePaneOpener.subscribe(() => {
      const opener = workspacePaneOpener.get();
      if (!opener) return;
      stop();
      clearTimeout(deadline);
      opener(id, where);
    });
  };
  const embeddingNotes = (i: number): number[] =>
    model.in[i]!.map((ei) => model.edges[ei]!.source)
      .filter((s) => model.nodes[s]!.kind === "note")
      .sort((a, b) => model.nodes[a]!.sort - model.nodes[b]!.sort);
  const menuItems = (i: number, list = false): MenuItem[] => {
    const node = model.nodes[i]!;
    const treeToggle: MenuItem[] = tree && (tree.children.get(i)?.length ?? 0) > 0 && i !== tree.root ? [{ label: collapsed.has(i) ? "Expand" : "Collapse", hint: "Space", onSelect: () => toggle(i) }] : [];
    if (node.kind === "unresolved") {
      const n = model.in[i]!.length;
      return [
        {
          label: `Create note “${node.label}”`,
          detail: `No note has this title yet. ${n === 1 ? "1 note links" : `${n.toLocaleString()} notes link`} to it.`,
          onSelect: () => void createFromUnresolved(i),
        },
      ];
    }
    if (node.kind === "note") {
      const items: MenuItem[] = [{ label: "Open", hint: "Enter", onSelect: () => void open(i) }];
      if (phone) items.push({ label: "Open in new pane", onSelect: () => openIn(i, "right") });
      else items.push({ label: "Open to the right", onSelect: () => openIn(i, "right") }, { label: "Open below", onSelect: () => openIn(i, "below") });
      items.push(
        { label: "Make root", hint: "R", onSelect: () => makeRoot(i) },
        { label: "Local graph around it", hint: "L", onSelect: () => localAround(i) },
        ...treeToggle,
        {
          label: "Show backlinks as a tree",
          detail: "What links here, and what links to those",
          onSelect: () => {
            makeRoot(i);
            setPrefs({ direction: "in" });
            setView("tree-up");
          },
        },
      );
      return items;
    }
    if (node.kind === "task") return [{ label: "Open task", hint: "Enter", onSelect: () => void open(i) }, ...treeToggle];
    if (node.kind === "project") return [{ label: "Open project", hint: "Enter", onSelect: () => void open(i) }, ...treeToggle];
    const embedding = embeddingNotes(i);
    if (list) {
      return [
        { heading: `${node.label} is in` },
        ...embedding.map((s) => ({ label: model.nodes[s]!.label, onSelect: () => navigate(`/notes/${model.nodes[s]!.ref}`) })),
        { label: "Back", keepOpen: true, onSelect: () => setMenu((m) => (m ? { ...m, list: false } : m)) },
      ];
    }
    if (embedding.length === 0) return [{ label: "No note shows this file", disabled: true }];
    if (embedding.length === 1) return [{ label: `Open “${model.nodes[embedding[0]!]!.label}”`, detail: "The note this file is in", onSelect: () => navigate(`/notes/${model.nodes[embedding[0]!]!.ref}`) }];
    return [
      {
        label: "Open a note it’s in",
        detail: `${embedding.length.toLocaleString()} notes show this file`,
        keepOpen: true,
        onSelect: () => setMenu((m) => (m ? { ...m, list: true } : m)),
      },
    ];
  };

  const missing = model.missingBodies.length;
  const rootOnly = tree && shown && root !== null && shown.shown.reduce((a, b) => a + b, 0) === 1;
  const rootLabel = root !== null ? model.nodes[root]!.label : null;
  // The legend sits in the options sheet on phones; the list replaces the canvas there.
  const panelShown = empty ? "none" : phone && prefs.panel === "legend" ? "none" : prefs.panel;
  const legend = <GraphLegend grouping={grouping} colorBy={prefs.colorBy} toggles={prefs.toggles} isolated={isolatedGroup >= 0 ? isolated : null} onIsolate={setIsolated} />;
  const filterCount = activeFilterCount(model, filters, prefs.toggles);
  const { density, wrap } = toolbarDensity(toolbarWidth, rooted);
  const full = density === "full";
  const depthValue = isTree ? prefs.treeDepth : prefs.localDepth;
  const depthMax = isTree ? 8 : 5;
  const setDepth = (v: number): void => setPrefs(isTree ? { treeDepth: v } : { localDepth: v });
  const togglePanel = (panel: "list" | "legend"): void => setPrefs({ panel: prefs.panel === panel ? "none" : panel });

  const viewMenu = (
    <Menu
      label="View"
      title="View"
      align="start"
      items={GRAPH_VIEWS.map((v, k) => ({ label: v.label, detail: v.description, hint: String(k + 1), checked: v.id === view, onSelect: () => setView(v.id) }))}
      trigger={(t) => (
        <button type="button" className="graph-tool" {...t} title="View (1 – 7)">
          View: {info.spoken}
        </button>
      )}
    />
  );
  const scopeControl = !isTree && (
    <div className="graph-seg" role="group" aria-label="Scope">
      {(["global", "local"] as const).map((sc) => (
        <button key={sc} type="button" className="graph-tool" aria-pressed={prefs.scope === sc} onClick={() => setPrefs({ scope: sc })}>
          {sc === "global" ? "Global" : "Local"}
        </button>
      ))}
    </div>
  );
  const rootPicker = rooted && <RootPicker model={model} root={root} onChoose={(i) => makeRoot(i)} />;
  const directionControl = isTree && (
    <div className="graph-seg" role="group" aria-label="Direction">
      <button type="button" className="graph-tool" aria-pressed={prefs.direction === "out"} title="The notes the root links to, and theirs (d)" onClick={() => setPrefs({ direction: "out" })}>
        {full || phone ? "Links from" : "Links"}
      </button>
      <button type="button" className="graph-tool" aria-pressed={prefs.direction === "in"} title="The notes that link to the root, and to those (d)" onClick={() => setPrefs({ direction: "in" })}>
        {full || phone ? "Backlinks to" : "Backlinks"}
      </button>
    </div>
  );
  const depthControl = rooted && (
    <label className="graph-depth" title="Depth ([ ])">
      Depth
      <input type="range" min={1} max={depthMax} value={depthValue} aria-valuetext={count(depthValue, "level")} onChange={(e) => setDepth(Number(e.target.value))} />
    </label>
  );
  const searchField = (
    <div className="graph-search">
      <input
        dir="auto"
        ref={searchBox}
        type="search"
        aria-label="Search titles"
        placeholder="Search titles"
        value={query}
        onChange={(e) => {
          setQuery(e.target.value);
          setMatchIndex(null);
        }}
        onKeyDown={(e) => {
          if (e.key === "Enter") {
            e.preventDefault();
            stepMatch();
          } else if (e.key === "Escape") {
            e.stopPropagation();
            setQuery("");
            setMatchIndex(null);
          }
        }}
      />
      {matchMask && (
        <span className="graph-search-status" role="status">
          {matchStatus(matches.length, matchIndex)}
        </span>
      )}
    </div>
  );
  const resetFilters = (): void => {
    const f = { folders: [], tags: [] };
    setFiltersState(f);
    saveFilters(f);
    setPrefs({ toggles: DEFAULT_TOGGLES });
  };
  const setFilters = (f: GraphFilters): void => {
    setFiltersState(f);
    saveFilters(f);
  };
  const filtersPanel = (
    <FiltersPanel model={model} filters={filters} toggles={prefs.toggles} phone={phone} onFilters={setFilters} onToggles={(toggles) => setPrefs({ toggles })} onReset={resetFilters} />
  );
  const displayPanel = <DisplayPanel prefs={prefs} tree={isTree} folders={view === "folders"} onPrefs={setPrefs} />;
  const filtersPopover = (
    <Popover
      label="Filters"
      className="graph-popover"
      trigger={(t) => (
        <button type="button" className="graph-tool" {...t}>
          Filters{filterCount > 0 && <span className="graph-tool-count"> {filterCount}</span>}
        </button>
      )}
    >
      {filtersPanel}
    </Popover>
  );
  const displayPopover = (
    <Popover
      label="Display"
      className="graph-popover"
      trigger={(t) => (
        <button type="button" className="graph-tool" {...t}>
          Display
        </button>
      )}
    >
      {displayPanel}
    </Popover>
  );
  const arrangingChip = arranging && (
    <span className="graph-chip" role="status">
      Arranging…{view === "network" && layout.progress > 0 ? ` ${Math.round(layout.progress * 100)}%` : ""}
    </span>
  );
  const toolbar = (
    <div className="graph-toolbar" role="toolbar" aria-label="Graph" ref={toolbarRef} data-density={density} data-wrap={wrap || undefined}>
      {viewMenu}
      {scopeControl}
      {rootPicker}
      {directionControl}
      {depthControl}
      {searchField}
      {filtersPopover}
      {displayPopover}
      {full ? (
        <>
          <button type="button" className="graph-tool" aria-pressed={prefs.panel === "legend"} onClick={() => togglePanel("legend")}>
            Legend
          </button>
          <button type="button" className="graph-tool" aria-pressed={prefs.panel === "list"} onClick={() => togglePanel("list")}>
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
            { label: prefs.panel === "legend" ? "Hide the legend" : "Show the legend", onSelect: () => togglePanel("legend") },
            { label: prefs.panel === "list" ? "Hide the list" : "Show as list", onSelect: () => togglePanel("list") },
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
      {arrangingChip}
    </div>
  );
  const phoneToolbar = (
    <div className="graph-toolbar graph-toolbar--phone" role="toolbar" aria-label="Graph" ref={toolbarRef}>
      {phoneSearch ? (
        <>
          {searchField}
          <button type="button" className="graph-tool" onClick={stepMatch}>
            Next match
          </button>
          <button
            type="button"
            className="graph-tool"
            onClick={() => {
              setPhoneSearch(false);
              setQuery("");
              setMatchIndex(null);
            }}
          >
            Close search
          </button>
        </>
      ) : (
        <>
          {viewMenu}
          {rootPicker}
          <button
            type="button"
            className="graph-tool"
            onClick={() => {
              setPhoneSearch(true);
              setTimeout(() => searchBox.current?.focus(), 0);
            }}
          >
            Search
          </button>
          <button type="button" className="graph-tool" onClick={() => setOptionsOpen(true)}>
            Options{filterCount > 0 && <span className="graph-tool-count"> {filterCount}</span>}
          </button>
          {arrangingChip}
        </>
      )}
    </div>
  );
  const optionsSheet = optionsOpen && (
    <Dialog label="Graph options" onClose={() => setOptionsOpen(false)} size="sm">
      <div className="graph-options">
        <section aria-label="Arrangement">
          <h3 className="graph-panel-heading">Arrangement</h3>
          {scopeControl}
          {directionControl}
          {rooted && (
            <div className="graph-depth-steps">
              <button type="button" className="graph-tool" disabled={depthValue <= 1} onClick={() => setDepth(depthValue - 1)}>
                Less depth
              </button>
              <span>{count(depthValue, "level")}</span>
              <button type="button" className="graph-tool" disabled={depthValue >= depthMax} onClick={() => setDepth(depthValue + 1)}>
                More depth
              </button>
            </div>
          )}
          <button
            type="button"
            className="graph-tool"
            aria-pressed={prefs.panel === "list"}
            onClick={() => {
              togglePanel("list");
              setOptionsOpen(false);
            }}
          >
            Show as list
          </button>
        </section>
        <section aria-label="Filters">
          <h3 className="graph-panel-heading">Filters</h3>
          {filtersPanel}
        </section>
        <section aria-label="Display">
          <h3 className="graph-panel-heading">Display</h3>
          {displayPanel}
        </section>
        <section aria-label="Legend">
          <h3 className="graph-panel-heading">Legend</h3>
          {legend}
        </section>
      </div>
    </Dialog>
  );

  return (
    <div className="graph-page" data-graph-state={state} data-layout-runs={layoutClient().mode}>
      {!phone && <h1 className="graph-title">Graph</h1>}
      {notes.length > 0 && (phone ? phoneToolbar : toolbar)}
      {optionsSheet}
      {missing > 0 && (
        <p className="graph-banner">
          {missing.toLocaleString()} {missing === 1 ? "note hasn’t" : "notes haven’t"} synced to this device yet; their links aren’t shown.
        </p>
      )}
      {rootOnly && rootLabel && (
        <p className="graph-banner">
          {prefs.direction === "out"
            ? `“${rootLabel}” doesn’t link to any note shown. Try Backlinks to, or another root.`
            : `No note shown links to “${rootLabel}”. Try Links from, or another root.`}
        </p>
      )}
      <div className="graph-area">
        {!empty && (
          <button type="button" className="graph-visually-hidden" onClick={() => setPrefs({ panel: "list" })}>
            Show as list
          </button>
        )}
        {notes.length === 0 ? (
          <EmptyState className="graph-empty" icon="graph" title="No notes yet" hint="Notes and their [[links]] show up here as a map." action={<Button onClick={() => navigate("/notes")}>New note</Button>} />
        ) : !anyLinks ? (
          <EmptyState className="graph-empty" icon="link" title="No links yet" hint="Link one note to another with [[ ]], and the graph draws it." action={<Button onClick={() => navigate("/notes")}>Open notes</Button>} />
        ) : visibleCount === 0 && !layout.arranging ? (
          <EmptyState
            className="graph-empty"
            icon="filter"
            title="Nothing matches these filters"
            action={
              <Button onClick={resetFilters}>
                Reset filters
              </Button>
            }
          />
        ) : phone && panelShown === "list" ? null : (
          <GraphCanvas
            ref={canvas}
            scene={scene}
            cameraKey={rooted ? `${view}|${rootId}` : view}
            fitKey={`${JSON.stringify(filters)}|${JSON.stringify(prefs.toggles)}|${prefs.direction}|${prefs.treeDepth}|${prefs.localDepth}|${prefs.scope}`}
            tree={isTree}
            canDrag={view === "network"}
            treeMove={treeMove}
            neighbours={neighbours}
            props={{
              focused,
              root: rooted ? root : null,
              highlight,
              labels: prefs.labels,
              phone,
              treeParent: tree ? (i: number) => (tree.parent[i]! >= 0 ? tree.parent[i]! : null) : null,
              treeNear: tree ? (tree.children.get(tree.root) ?? []).flatMap((c) => [c, ...(tree.children.get(c) ?? [])]) : [],
            }}
            onFocus={focus}
            onOpen={(i, at) => void open(i, at)}
            onMenu={(i, at) => setMenu({ key: model.nodes[i]!.key, x: at.x, y: at.y })}
            onToggle={toggle}
            onDrag={layout.drag}
            describe={(i) => describeNode(model, i, { grouping })}
          />
        )}
        {panelShown !== "none" && (
          <aside className="graph-panel" aria-label={panelShown === "list" ? "List" : "Legend"}>
            <header className="graph-panel-head">
              <h2>{panelShown === "list" ? "List" : "Legend"}</h2>
              <button type="button" className="graph-tool" onClick={() => setPrefs({ panel: "none" })}>
                Close the {panelShown === "list" ? "list" : "legend"}
              </button>
            </header>
            {panelShown === "list" ? (
              <GraphList
                model={model}
                vis={vis}
                visible={scene.visible}
                tree={tree && shown ? { tree, shown, collapsed } : null}
                focused={focused}
                onChoose={(i) => {
                  focus(i);
                  canvas.current?.reveal(i);
                }}
                onToggle={toggle}
              />
            ) : (
              legend
            )}
          </aside>
        )}
        {phone && !empty && panelShown !== "list" && focused !== null && !menu && (
          <PreviewCard
            model={model}
            node={focused}
            actions={{
              open: (i) => void open(i),
              makeRoot,
              local: localAround,
              create: (i) => void createFromUnresolved(i),
              openNote: (n) => navigate(`/notes/${model.nodes[n]!.ref}`),
              toggle: tree && (tree.children.get(focused)?.length ?? 0) > 0 && focused !== tree.root ? { collapsed: collapsed.has(focused), run: () => toggle(focused) } : null,
              close: () => setFocusedKey(null),
            }}
          />
        )}
        {phone && !empty && panelShown !== "list" && (focused === null || menu) && (
          <button type="button" className="graph-tool graph-fit-float" aria-label="Fit to the screen" onClick={() => canvas.current?.fit()}>
            Fit
          </button>
        )}
        <p className="graph-summary" aria-live="polite">
          {graphSummary(model, vis, info)}
        </p>
        {menu && menuNode !== undefined && (
          phone ? (
            <ActionSheet label={`${model.nodes[menuNode]!.label}: actions`} title={model.nodes[menuNode]!.label} items={menuItems(menuNode, menu.list)} onClose={() => setMenu(null)} />
          ) : (
            <NodeMenu key={menu.list ? "list" : "main"} label={model.nodes[menuNode]!.label} items={menuItems(menuNode, menu.list)} at={menu} onClose={() => setMenu(null)} />
          )
        )}
      </div>
    </div>
  );
}

/** A callback ref and the width of the element it is on, followed as it resizes. */
function useWidth(initial: number): [(el: HTMLElement | null) => void, number] {
  const [width, setWidth] = useState(initial);
  const observer = useRef<ResizeObserver | null>(null);
  const ref = useCallback((el: HTMLElement | null) => {
    observer.current?.disconnect();
    observer.current = null;
    if (!el || typeof ResizeObserver === "undefined") return;
    observer.current = new ResizeObserver(() => setWidth(el.getBoundingClientRect().width));
    observer.current.observe(el);
  }, []);
  return [ref, width];
}

function NodeMenu({ label, items, at, onClose }: { label: string; items: MenuItem[]; at: { x: number; y: number }; onClose: () => void }) {
  const ref = useRef<HTMLDivElement>(null);
  const close = useRef(onClose);
  useEffect(() => {
    close.current = onClose;
  });
  useEffect(() => {
    const onClose = (): void => close.current();
    const before = document.activeElement as HTMLElement | null;
    ref.current?.querySelector<HTMLElement>("[role=menuitem]:not([aria-disabled=true])")?.focus();
    const onKey = (e: KeyboardEvent): void => {
      if (e.key === "Escape") {
        e.stopPropagation();
        onClose();
      }
    };
    const onDown = (e: MouseEvent): void => {
      if (!ref.current?.contains(e.target as Node)) onClose();
    };
    window.addEventListener("keydown", onKey, true);
    window.addEventListener("pointerdown", onDown, true);
    return () => {
      window.removeEventListener("keydown", onKey, true);
      window.removeEventListener("pointerdown", onDown, true);
      before?.focus?.();
    };
  }, []);
  return (
    <div ref={ref} className="graph-menu" role="menu" aria-label={label} style={{ left: at.x, top: at.y }}>
      <div className="graph-menu-title">{label}</div>
      {items.map((item, k) =>
        typeof item === "object" && "label" in item ? (
          <button
            key={k}
            type="button"
            role="menuitem"
            className="graph-menu-item"
            aria-disabled={item.disabled || undefined}
            disabled={item.disabled}
            onClick={() => {
              if (!item.keepOpen) onClose();
              item.onSelect?.();
            }}
          >
            <span>{item.label}</span>
            {item.hint && <kbd>{item.hint}</kbd>}
            {item.detail && <small>{item.detail}</small>}
          </button>
        ) : typeof item === "object" ? (
          <div key={k} className="graph-menu-title" role="presentation">
            {item.heading}
          </div>
        ) : null,
      )}
    </div>
  );
}
