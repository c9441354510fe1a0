// The snapshot every notes screen reads, one per engine. A change that only
// touches fields the tree does not show (a body revision as the user types,
// the template flag) patches the new note views in place of the old ones
// without sorting again; lists without a changed note keep their identity.
import type { RecordEngine } from "../../../core/data/engine";
import { isLive, type EngineRecord } from "../../../core/data/record";
import { resolverMaps, type LinkResolver } from "./links";
import { buildFolderTree, type FolderNode, type FolderTree } from "./tree";
import { displayTitleInfo, normalizeTitle } from "./titles";
import { FOLDER_TYPE, NOTE_TYPE, toFolderView, toNoteView, type FolderView, type NoteView } from "./views";

export interface NotesData {
  folders: FolderView[];
  notes: NoteView[];
  tree: FolderTree;
  /** Note id → shown title. */
  titles: Map<string, string>;
  /** Notes shown with the conflict suffix. */
  conflicts: Set<string>;
  resolve: LinkResolver;
  /** The newest view of a live note. */
  note: (id: string) => NoteView | undefined;
}

type ResolverMaps = ReturnType<typeof resolverMaps>;

interface Cached {
  /** The resolver's title and alias maps: a patch keeps them, as titles and aliases did not change. */
  maps: ResolverMaps;
  noteVersion: number;
  folderVersion: number;
  noteRecords: EngineRecord[];
  folderRecords: EngineRecord[];
  data: NotesData;
}

const cache = new WeakMap<RecordEngine, Cached>();

/** Fields whose change moves a note in the tree, its title or its links. */
const SHAPE_FIELDS = ["title", "folder_id", "order", "created_at", "aliases", "deleted_at"] as const;

function sameValue(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (Array.isArray(a) && Array.isArray(b)) return a.length === b.length && a.every((v, i) => sameValue(v, b[i]));
  return false;
}

function sameShape(a: EngineRecord, b: EngineRecord): boolean {
  if (a.id !== b.id) return false;
  if (isLive(a) !== isLive(b)) return false;
  return SHAPE_FIELDS.every((f) => f === "deleted_at" || sameValue(a.fields[f], b.fields[f]));
}

function resolverOver({ titles, aliases }: ResolverMaps, byId: Map<string, NoteView>): LinkResolver {
  return (target) => {
    const key = normalizeTitle(target);
    if (key === "") return undefined;
    const hit = titles.get(key) ?? aliases.get(key);
    return hit ? byId.get(hit.id) : undefined;
  };
}

function build(noteRecords: readonly EngineRecord[], folderRecords: readonly EngineRecord[]): { data: NotesData; maps: ResolverMaps } {
  const folders = folderRecords.filter(isLive).map(toFolderView);
  const notes = noteRecords.filter(isLive).map(toNoteView);
  const byId = new Map(notes.map((n) => [n.id, n]));
  const { titles, conflicts } = displayTitleInfo(notes, folders);
  const maps = resolverMaps(notes);
  const data: NotesData = {
    folders,
    notes,
    tree: buildFolderTree(folders, notes),
    titles,
    conflicts,
    resolve: resolverOver(maps, byId),
    note: (id) => byId.get(id),
  };
  return { data, maps };
}

/** The snapshot with `changed` note views put in place of their old views, or null when it cannot be patched. */
function patch(previous: NotesData, changed: Map<string, NoteView>, maps: ResolverMaps): NotesData {
  const swap = (list: NoteView[]): NoteView[] => (list.some((n) => changed.has(n.id)) ? list.map((n) => changed.get(n.id) ?? n) : list);
  const nodes = new Map(previous.tree.nodes);
  const patchNodes = (list: FolderNode[]): FolderNode[] => {
    let any = false;
    const next = list.map((node) => {
      const notes = swap(node.notes);
      const folders = patchNodes(node.folders);
      if (notes === node.notes && folders === node.folders) return node;
      any = true;
      const copy: FolderNode = { ...node, notes, folders };
      nodes.set(node.folder.id, copy);
      return copy;
    });
    return any ? next : list;
  };
  const tree: FolderTree = { folders: patchNodes(previous.tree.folders), notes: swap(previous.tree.notes), nodes };
  const notes = swap(previous.notes);
  const byId = new Map(notes.map((n) => [n.id, n]));
  return {
    ...previous,
    notes,
    tree,
    resolve: resolverOver(maps, byId),
    note: (id) => byId.get(id),
  };
}

/** The notes snapshot of the engine, built again only when notes or folders changed. */
export function notesData(engine: RecordEngine): NotesData {
  const noteVersion = engine.recordsVersionOf(NOTE_TYPE);
  const folderVersion = engine.recordsVersionOf(FOLDER_TYPE);
  const hit = cache.get(engine);
  if (hit && hit.noteVersion === noteVersion && hit.folderVersion === folderVersion) return hit.data;
  const noteRecords = engine.all(NOTE_TYPE);
  const folderRecords = engine.all(FOLDER_TYPE);
  let data: NotesData | null = null;
  let maps = hit?.maps;
  if (hit && hit.folderVersion === folderVersion && noteRecords.length === hit.noteRecords.length) {
    const changed = new Map<string, NoteView>();
    let patchable = true;
    for (let i = 0; i < noteRecords.length && patchable; i++) {
      const now = noteRecords[i]!;
      const before = hit.noteRecords[i]!;
      if (now === before) continue;
      if (!sameShape(before, now)) patchable = false;
      else if (isLive(now)) changed.set(now.id, toNoteView(now));
    }
    if (patchable) data = changed.size === 0 ? hit.data : patch(hit.data, changed, hit.maps);
  }
  if (!data || !maps) ({ data, maps } = build(noteRecords, folderRecords));
  cache.set(engine, { maps, noteVersion, folderVersion, noteRecords, folderRecords, data });
  return data;
}
