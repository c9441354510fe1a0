// The graph page: the toolbar, banners and empty states around the canvas,
// the list or legend beside it, the node menu, and the graph's shortcuts.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useLocation, useNavigate } from "react-router";
import { ActionSheet, Button, EmptyState } from "../../../ui";
import { useIsPhone } from "../../../ui/useMediaQuery";
import { useShortcut } from "../../../lib/keymap/useShortcut";
import { useEngine } from "../../../bindings/engineContext";
import { layoutClient } from "../components/useGraphLayout";
import { GraphCanvas, type GraphCanvasHandle } from "../components/GraphCanvas";
import { GraphLegend } from "../components/GraphLegend";
import { GraphList } from "../components/GraphList";
import { GraphToolbar, OptionsSheet, PhoneToolbar, type GraphControlsProps } from "../components/GraphToolbar";
import { NodeMenu } from "../components/NodeMenu";
import { nodeActions, type NodeMenuRequest } from "../components/nodeActions";
import { PreviewCard } from "../components/PreviewCard";
import { useGraphScene } from "../components/useGraphScene";
import { useWidth } from "../components/useWidth";
import { activeFilterCount } from "../model/panels";
import type { Arrow } from "../canvas/navigation";
import { DEFAULT_TOGGLES, type GraphFilters } from "../model/visibility";
import { matchOrder, searchGraph } from "../model/search";
import { describeNode, graphSummary, treeContext } from "../model/describe";
import { GRAPH_VIEWS, graphPageState, isGraphView, toolbarDensity, viewInfo, type GraphViewId } from "../model/views";
import { loadFilters, loadPrefs, loadRoot, loadView, saveFilters, savePrefs, saveRoot, saveView, type GraphPrefs } from "../model/prefs";
import "./GraphPage.css";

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
  const [menu, setMenu] = useState<NodeMenuRequest | null>(null);
  const [collapseTick, setCollapseTick] = useState(0);
  const canvas = useRef<GraphCanvasHandle>(null);
  const searchBox = useRef<HTMLInputElement>(null);
  const [isolated, setIsolated] = useState<string | null>(null);
  const [phoneSearch, setPhoneSearch] = useState(false);
  const [optionsOpen, setOptionsOpen] = useState(false);
  const [toolbarRef, toolbarWidth] = useWidth(1280);

  const info = viewInfo(view);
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

  const { isTree, rooted, model, rootId, root, vis, grouping, tree, choiceKey, collapsed, shown, layout, scene, neighbours } = useGraphScene({
    info,
    prefs,
    storedRoot,
    filters,
    collapseTick,
  });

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
  const shownCount = isTree ? scene.visible.reduce((a, b) => a + b, 0) : vis.nodes.reduce((a, b) => a + b, 0);
  const state = graphPageState({ notes: notes.length, anyLinks, shown: shownCount, arranging: !isTree && layout.arranging });
  const empty = state === "empty";
  const arranging = state === "arranging";

  const { open, createFromUnresolved, makeRoot, localAround, toggle, menuItems } = nodeActions({
    engine,
    model,
    navigate,
    phone,
    isTree,
    tree,
    collapsed,
    choiceKey,
    setMenu,
    setRoot,
    focus,
    setPrefs,
    setView,
    collapseChanged: () => setCollapseTick((t) => t + 1),
  });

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

  const missing = model.missingBodies.length;
  const rootOnly = tree && shown && root !== null && shown.shown.reduce((a, b) => a + b, 0) === 1;
  const rootLabel = root !== null ? model.nodes[root]!.label : null;
  // The legend sits in the options sheet on phones; the list replaces the canvas there.
  const panelShown = empty ? "none" : phone && prefs.panel === "legend" ? "none" : prefs.panel;
  const legend = <GraphLegend grouping={grouping} colorBy={prefs.colorBy} toggles={prefs.toggles} isolated={isolatedGroup >= 0 ? isolated : null} onIsolate={setIsolated} />;
  const filterCount = activeFilterCount(model, filters, prefs.toggles);
  const { density, wrap } = toolbarDensity(toolbarWidth, rooted);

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
  const controls: GraphControlsProps = {
    view,
    info,
    setView,
    prefs,
    setPrefs,
    isTree,
    rooted,
    phone,
    model,
    root,
    makeRoot,
    searchBox,
    search: {
      query,
      change: (q) => {
        setQuery(q);
        setMatchIndex(null);
      },
      matchIndex,
      searching: matchMask !== null,
      matchCount: matches.length,
      step: stepMatch,
    },
    filters: { value: filters, count: filterCount, set: setFilters, reset: resetFilters },
    arranging: arranging ? { progress: layout.progress } : null,
  };

  return (
    <div className="graph-page" data-graph-state={state} data-layout-runs={layoutClient().mode}>
      {!phone && <h1 className="graph-title">Graph</h1>}
      {notes.length > 0 &&
        (phone ? (
          <PhoneToolbar {...controls} toolbarRef={toolbarRef} searchOpen={phoneSearch} setSearchOpen={setPhoneSearch} openOptions={() => setOptionsOpen(true)} />
        ) : (
          <GraphToolbar {...controls} toolbarRef={toolbarRef} density={density} wrap={wrap} canvas={canvas} />
        ))}
      {optionsOpen && <OptionsSheet {...controls} legend={legend} onClose={() => setOptionsOpen(false)} />}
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
        ) : shownCount === 0 ? (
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
            describe={(i) => describeNode(model, i, { grouping, tree: tree && shown ? treeContext(tree, shown) : null })}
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

