// What the graph page draws, from the records to the scene: the root, the
// filters and scope applied, the groups, the tree with its collapsed
// branches, the layout, and the neighbours the keyboard moves between.
import { useCallback, useMemo } from "react";
import { buildScene } from "../canvas/scene";
import { treeLayout } from "../layout/treeLayout";
import { groupNodes } from "../model/groups";
import type { GraphPrefs } from "../model/prefs";
import { defaultGraphRoot } from "../model/root";
import { buildGraphTree, collapsedNodes, shownTree, treeBadge } from "../model/tree";
import type { GraphViewInfo } from "../model/views";
import { applyGraphFilters, localGraph, type GraphFilters } from "../model/visibility";
import { useGraphData } from "./useGraphData";
import { useGraphLayout } from "./useGraphLayout";

/** Expand and collapse choices, per root and direction, for the page's lifetime. */
const collapseChoices = new Map<string, Map<number, boolean>>();

/** Remembers a branch expanded or collapsed under a root and direction (`choiceKey`). */
export function chooseCollapsed(choiceKey: string, node: number, collapsed: boolean): void {
  const choices = collapseChoices.get(choiceKey) ?? new Map<number, boolean>();
  choices.set(node, collapsed);
  collapseChoices.set(choiceKey, choices);
}

export interface GraphSceneInput {
  info: GraphViewInfo;
  prefs: GraphPrefs;
  storedRoot: string | null;
  filters: GraphFilters;
  /** Counts the collapse choices made, so the tree is shown anew after each. */
  collapseTick: number;
}

export function useGraphScene({ info, prefs, storedRoot, filters, collapseTick }: GraphSceneInput) {
  const isTree = info.layout === "tree";
  const rooted = isTree || prefs.scope === "local";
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

  return { isTree, rooted, model, rootId, root, vis, grouping, tree, choiceKey, collapsed, shown, layout, scene, neighbours };
}
