// The folders a project's notes can go to, as the project dialogs list them
// (the tree, depth first), and the root folder they can make for a project.
import type { RecordEngine } from "../../../core/data/engine";
import { createFolder } from "./create";
import { buildFolderTree, type FolderNode } from "./tree";
import { liveFolderViews, liveNoteViews } from "./views";

export interface FolderChoice {
  id: string;
  name: string;
  depth: number;
}

/** Every live folder in tree order, each with its depth (0 at the top level). */
export function folderChoices(engine: RecordEngine): FolderChoice[] {
  const out: FolderChoice[] = [];
  const walk = (nodes: readonly FolderNode[], depth: number): void => {
    for (const node of nodes) {
      out.push({ id: node.folder.id, name: node.folder.name, depth });
      walk(node.folders, depth + 1);
    }
  };
  walk(buildFolderTree(liveFolderViews(engine), liveNoteViews(engine)).folders, 0);
  return out;
}

/** A new folder at the end of the top level; resolves with its id. */
export function createRootFolder(engine: RecordEngine, name: string): Promise<string> {
  const tree = buildFolderTree(liveFolderViews(engine), liveNoteViews(engine));
  return createFolder(engine, name, null, tree.folders.map((n) => n.folder));
}
