// Where undo puts the cursor. The binding's undo plugin stores the selection
// as Yjs relative positions after every selection change, i.e. on every key.
// Yjs finds the character at an index by walking the text's items from the
// start, which in a long-edited note is most of a keystroke. The same
// position is found here from the text's nearest search marker (the cache
// Yjs keeps for its own edits), so every stored position is the one Yjs
// would have made.
import type { Extension } from "@codemirror/state";
import { ySyncFacet, YSyncConfig } from "y-codemirror.next";
import * as Y from "yjs";

/** `Y.createRelativePositionFromTypeIndex`, starting its walk at the search marker nearest `index`. */
export function relativePositionAt(type: Y.Text, index: number, assoc = 0): Y.RelativePosition {
  if (assoc < 0) {
    // Tied to the character before the position, or to the start.
    if (index === 0) return relativePosition(type, null, assoc);
    index--;
  }
  let t = type._start;
  const markers = type._searchMarker;
  if (t !== null && markers !== null && markers.length > 0) {
    let near = markers[0]!;
    for (const m of markers) if (Math.abs(index - m.index) < Math.abs(index - near.index)) near = m;
    // A marker's index counts the visible characters before its item.
    if (near.p.parent === type) {
      let item: Y.Item = near.p;
      let before = near.index;
      while (item.left !== null && before > index) {
        item = item.left;
        if (!item.deleted && item.countable) before -= item.length;
      }
      if (before <= index) {
        t = item;
        index -= before;
      }
    }
  }
  while (t !== null) {
    if (!t.deleted && t.countable) {
      if (t.length > index) return relativePosition(type, Y.createID(t.id.client, t.id.clock + index), assoc);
      index -= t.length;
    }
    if (t.right === null && assoc < 0) return relativePosition(type, t.lastId, assoc);
    t = t.right;
  }
  return relativePosition(type, null, assoc);
}

function relativePosition(type: Y.Text, item: Y.ID | null, assoc: number): Y.RelativePosition {
  const parent = type._item;
  if (parent === null) return new Y.RelativePosition(null, Y.findRootTypeKey(type), item, assoc);
  return new Y.RelativePosition(Y.createID(parent.id.client, parent.id.clock), null, item, assoc);
}

class NoteSyncConfig extends YSyncConfig {
  override toYPos(pos: number, assoc = 0): Y.RelativePosition {
    return relativePositionAt(this.ytext as Y.Text, pos, assoc);
  }
}

/**
 * The binding's sync settings with the faster position lookup. Placed after
 * `yCollab`: the facet takes the last value, and the sync and undo plugins
 * both read it.
 */
export function noteSyncConfig(body: Y.Text): Extension {
  return ySyncFacet.of(new NoteSyncConfig(body, null));
}
