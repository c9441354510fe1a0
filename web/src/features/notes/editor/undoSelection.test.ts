// @vitest-environment jsdom
import { deleteCharBackward, deleteCharForward } from "@codemirror/commands";
import { EditorSelection } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { yCollab, yUndoManagerKeymap } from "y-codemirror.next";
import * as Y from "yjs";
import { seededRandom, testSeed, type SeededRandom } from "../../../lib/random";
import { noteSyncConfig, relativePositionAt } from "./undoSelection";

// jsdom measures no text; CodeMirror only needs the calls to exist.
beforeAll(() => {
  Range.prototype.getClientRects = () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect = () => new DOMRect();
});

const views: EditorView[] = [];
afterEach(() => {
  for (const v of views.splice(0)) v.destroy();
});

const LETTERS = "ab\n cdé🙂";
const word = (r: SeededRandom): string => Array.from({ length: r.int(1, 4) }, () => r.pick([...LETTERS])).join("");

/** A body typed, deleted and merged over many edits from three devices, so it has many items. */
function editedBody(r: SeededRandom): Uint8Array {
  const docs = [1, 2, 3].map((id) => {
    const d = new Y.Doc();
    d.clientID = 100 + id;
    return d;
  });
  for (let i = 0; i < 300; i++) {
    const d = r.pick(docs);
    const t = d.getText("body");
    if (t.length > 0 && r.random() < 0.35) {
      const at = r.int(0, t.length - 1);
      t.delete(at, Math.min(r.int(1, 5), t.length - at));
    } else t.insert(r.int(0, t.length), word(r));
    if (r.random() < 0.3) {
      const other = r.pick(docs);
      Y.applyUpdate(other, Y.encodeStateAsUpdate(d, Y.encodeStateVector(other)));
    }
  }
  const all = new Y.Doc();
  for (const d of docs) Y.applyUpdate(all, Y.encodeStateAsUpdate(d));
  return Y.encodeStateAsUpdate(all);
}

const json = (p: Y.RelativePosition): unknown => Y.relativePositionToJSON(p);

describe("relative positions from the nearest search marker", () => {
  it("match Yjs's own at every index and tie, through local, remote and undone edits (seeded)", () => {
    const r = seededRandom(testSeed("relative positions"));
    const doc = new Y.Doc();
    Y.applyUpdate(doc, editedBody(r));
    const peer = new Y.Doc();
    Y.applyUpdate(peer, Y.encodeStateAsUpdate(doc));
    const body = doc.getText("body");
    const nested = doc.getArray<Y.Text>("list");
    nested.insert(0, [new Y.Text("inside a list")]);
    const undo = new Y.UndoManager(body, { captureTimeout: 0 });
    const check = (text: Y.Text, at: number) => {
      for (const assoc of [-1, 0, 1]) {
        expect(json(relativePositionAt(text, at, assoc)), `index ${at}, assoc ${assoc}`).toEqual(json(Y.createRelativePositionFromTypeIndex(text, at, assoc)));
      }
    };
    for (let step = 0; step < 400; step++) {
      const roll = r.random();
      if (roll < 0.3) body.insert(r.int(0, body.length), word(r));
      else if (roll < 0.45 && body.length > 0) {
        const at = r.int(0, body.length - 1);
        body.delete(at, Math.min(r.int(1, 6), body.length - at));
      } else if (roll < 0.55) undo.undo();
      else if (roll < 0.6) undo.redo();
      else if (roll < 0.75) {
        const t = peer.getText("body");
        if (t.length > 0 && r.random() < 0.4) t.delete(r.int(0, t.length - 1), 1);
        else t.insert(r.int(0, t.length), word(r));
        Y.applyUpdate(doc, Y.encodeStateAsUpdate(peer, Y.encodeStateVector(doc)), "remote");
      } else if (roll < 0.8) Y.applyUpdate(peer, Y.encodeStateAsUpdate(doc, Y.encodeStateVector(peer)));
      // Reads move the markers too.
      else if (body.length > 0) body.toDelta();
      for (let k = 0; k < 4; k++) check(body, r.int(0, body.length));
      check(body, 0);
      check(body, body.length);
      check(nested.get(0), r.int(0, nested.get(0).length));
    }
  });
});

/** An editor bound to its own copy of the body, with the binding as shipped or with the faster lookup. */
function world(state: Uint8Array, faster: boolean) {
  const doc = new Y.Doc();
  doc.clientID = 1;
  Y.applyUpdate(doc, state);
  const peer = new Y.Doc();
  peer.clientID = 2;
  Y.applyUpdate(peer, state);
  const body = doc.getText("body");
  // Undo steps end where the run pauses, not by the clock: both worlds must split them alike.
  const undo = new Y.UndoManager(body, { trackedOrigins: new Set(), captureTimeout: 2 ** 31 });
  const view = new EditorView({
    parent: document.body,
    doc: body.toString(),
    extensions: [yCollab(body, null, { undoManager: undo }), faster ? noteSyncConfig(body) : []],
  });
  views.push(view);
  return { doc, peer, body, undo, view };
}
type World = ReturnType<typeof world>;

const runKey = (view: EditorView, key: string): void => void yUndoManagerKeymap.find((b) => b.key === key)!.run!(view);

/** One step, drawn once and done the same way in every world. */
function drawStep(r: SeededRandom): (w: World) => void {
  const roll = r.random();
  const pos = r.random();
  const pos2 = r.random();
  const text = word(r);
  const at = (w: World, f: number) => Math.floor(f * (w.view.state.doc.length + 1));
  if (roll < 0.3) return (w) => w.view.dispatch(w.view.state.replaceSelection(text), { userEvent: "input.type" });
  if (roll < 0.38) return (w) => void deleteCharBackward(w.view);
  if (roll < 0.42) return (w) => void deleteCharForward(w.view);
  if (roll < 0.5) return (w) => w.view.dispatch({ selection: EditorSelection.cursor(at(w, pos), pos2 < 0.5 ? -1 : 1) });
  if (roll < 0.55) return (w) => w.view.dispatch({ selection: EditorSelection.range(at(w, pos), at(w, pos2)) });
  if (roll < 0.66) return (w) => runKey(w.view, "Mod-z");
  if (roll < 0.72) return (w) => runKey(w.view, "Mod-y");
  if (roll < 0.77) {
    // Another device types; it sees this one's edits only when they have been sent.
    const remove = r.random() < 0.4;
    return (w) => {
      const t = w.peer.getText("body");
      const i = Math.floor(pos * (t.length + (remove ? 0 : 1)));
      if (remove && t.length > 0) t.delete(Math.min(i, t.length - 1), 1);
      else if (!remove) t.insert(i, text);
    };
  }
  if (roll < 0.82) {
    // A device online types at this one's cursor, or deletes beside it: where a stored position's tie shows.
    const shift = r.int(-1, 0);
    const remove = r.random() < 0.3;
    return (w) => {
      Y.applyUpdate(w.peer, Y.encodeStateAsUpdate(w.doc, Y.encodeStateVector(w.peer)));
      const t = w.peer.getText("body");
      const head = w.view.state.selection.main.head;
      if (remove && t.length > 0) t.delete(Math.max(0, Math.min(head + shift, t.length - 1)), 1);
      else if (!remove) t.insert(head, text);
      Y.applyUpdate(w.doc, Y.encodeStateAsUpdate(w.peer, Y.encodeStateVector(w.doc)), "remote");
    };
  }
  if (roll < 0.88) return (w) => Y.applyUpdate(w.doc, Y.encodeStateAsUpdate(w.peer, Y.encodeStateVector(w.doc)), "remote");
  if (roll < 0.92) return (w) => Y.applyUpdate(w.peer, Y.encodeStateAsUpdate(w.doc, Y.encodeStateVector(w.peer)));
  // A pause long enough to start a new undo step.
  return (w) => w.undo.stopCapturing();
}

const observed = (w: World) => ({
  text: w.view.state.doc.toString(),
  body: w.body.toString(),
  selection: w.view.state.selection.toJSON() as unknown,
  undo: w.undo.undoStack.length,
  redo: w.undo.redoStack.length,
});

describe("undo with the faster position lookup", () => {
  it("undoes the same steps and puts the cursor where the binding as shipped does (seeded)", () => {
    const seed = testSeed("undo against the binding as shipped");
    const r = seededRandom(seed);
    const state = editedBody(r);
    const shipped = world(state, false);
    const faster = world(state, true);
    const undone: number[] = [];
    for (let step = 0; step < 1500; step++) {
      const run = drawStep(r);
      run(shipped);
      run(faster);
      expect(observed(faster), `step ${step}`).toEqual(observed(shipped));
      undone.push(shipped.undo.redoStack.length);
    }
    // The run did undo and redo across several steps.
    expect(Math.max(...undone)).toBeGreaterThan(2);
  });
});
