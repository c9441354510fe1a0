// @vitest-environment jsdom
import { EditorView } from "@codemirror/view";
import { act, cleanup, render } from "@testing-library/react";
import { createRef } from "react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import * as Y from "yjs";
import { EngineContext } from "../../../bindings/engineContext";
import { BODY_TEXT } from "../../../core/bodies/docSync";
import type { RecordEngine } from "../../../core/data/engine";
import { openTestEngine } from "../../tasks/testing/engine";
import { emptyContext, type EditorContext } from "./context";
import { NoteEditor, type EditorMode, type NoteEditorHandle, type RevealRequest } from "./NoteEditor";

afterEach(cleanup);

// jsdom measures no text; CodeMirror only needs the calls to exist.
beforeAll(() => {
  Range.prototype.getClientRects = () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect = () => new DOMRect();
});

function mount(engine: RecordEngine, doc: Y.Doc, props: { mode?: EditorMode; ctx?: EditorContext; version?: number; reveal?: RevealRequest | null } = {}) {
  const handle = createRef<NoteEditorHandle>();
  const ui = (p: typeof props) => (
    <EngineContext.Provider value={engine}>
      <NoteEditor doc={doc} ctx={p.ctx ?? emptyContext} mode={p.mode} version={p.version} reveal={p.reveal ?? null} ref={handle} />
    </EngineContext.Provider>
  );
  const result = render(ui(props));
  const view = () => EditorView.findFromDOM(result.container.querySelector(".cm-editor") as HTMLElement)!;
  return { handle, view, rerender: (p: typeof props) => result.rerender(ui(p)), container: result.container };
}

describe("NoteEditor", () => {
  it("reconfigures for modes and spell checking without making the view again", async () => {
    const engine = await openTestEngine();
    const doc = new Y.Doc();
    doc.getText(BODY_TEXT).insert(0, "# Title\ntext");
    const { view, rerender } = mount(engine, doc);
    const first = view();
    expect(first.contentDOM.getAttribute("spellcheck")).toBe("false");
    expect(first.state.readOnly).toBe(false);
    rerender({ mode: "read" });
    expect(view()).toBe(first);
    expect(first.state.readOnly).toBe(true);
    expect(first.contentDOM.getAttribute("contenteditable")).toBe("false");
    await act(() => engine.set("setting", "notes", { spellcheck: true }));
    rerender({ mode: "source" });
    expect(view()).toBe(first);
    expect(first.contentDOM.getAttribute("spellcheck")).toBe("true");
    expect(first.state.readOnly).toBe(false);
  });

  it("follows the shared text both ways, and undoes only its own changes", async () => {
    const engine = await openTestEngine();
    const doc = new Y.Doc();
    const body = doc.getText(BODY_TEXT);
    body.insert(0, "start");
    const { view, handle } = mount(engine, doc);
    act(() => handle.current!.append(" typed"));
    expect(body.toString()).toBe("start typed");
    // Another device's change arrives through the document.
    const remote = new Y.Doc();
    Y.applyUpdate(remote, Y.encodeStateAsUpdate(doc));
    remote.getText(BODY_TEXT).insert(0, "Remote: ");
    act(() => Y.applyUpdate(doc, Y.encodeStateAsUpdate(remote, Y.encodeStateVector(doc)), "docsync-remote"));
    expect(view().state.doc.toString()).toBe("Remote: start typed");
    act(() => {
      const v = view();
      // Mod-z through the keymap.
      v.contentDOM.dispatchEvent(new KeyboardEvent("keydown", { key: "z", ctrlKey: true, bubbles: true, cancelable: true }));
    });
    expect(body.toString()).toBe("Remote: start");
  });

  it("puts keys typed while it loaded at the caret, so the keys after them follow on", async () => {
    const engine = await openTestEngine();
    const doc = new Y.Doc();
    const { view, handle } = mount(engine, doc);
    expect(handle.current!.ready()).toBe(true);
    act(() => {
      expect(handle.current!.typeAhead("[[L")).toBe(true);
    });
    // The next keys arrive in the focused editor, where the caret is.
    act(() => view().dispatch(view().state.replaceSelection("eaf one]]"), { userEvent: "input.type" }));
    expect(doc.getText(BODY_TEXT).toString()).toBe("[[Leaf one]]");
  });

  it("reveals a heading once the body brings it, and refreshes on a new version", async () => {
    const engine = await openTestEngine();
    const doc = new Y.Doc();
    let exists = false;
    const ctx = { ...emptyContext, exists: () => exists };
    const { view, rerender } = mount(engine, doc, { ctx, reveal: { anchor: "## Monday", focus: false } });
    act(() => doc.getText(BODY_TEXT).insert(0, "# Log\n## Monday\nfirst\n[[Plan]]"));
    await act(async () => {
      await new Promise((ok) => setTimeout(ok, 0));
    });
    const v = view();
    expect(v.state.selection.main.head).toBe(v.state.doc.line(3).from);
    expect(v.dom.querySelector(".cm-wikilink-missing")).not.toBeNull();
    exists = true;
    rerender({ ctx, version: 2, reveal: { anchor: "## Monday", focus: false } });
    expect(v.dom.querySelector(".cm-wikilink-missing")).toBeNull();
    expect(v.dom.querySelector(".cm-wikilink")).not.toBeNull();
  });

  it("draws chips and file names as text, keeps a chip's node across redraws, and marks a deleted task", async () => {
    const engine = await openTestEngine();
    const doc = new Y.Doc();
    doc.getText(BODY_TEXT).insert(0, "- {{task:t1}}\n- {{task:gone}}\n![<img src=x onerror=alert(1)>.png](attachment:" + "a".repeat(64) + ")\nend");
    let title = "<b>call</b> Ann";
    const ctx: EditorContext = {
      ...emptyContext,
      task: (id) => (id === "t1" ? { title, done: false, due: null, dueTime: null, priority: 1 } : undefined),
    };
    const { view, rerender } = mount(engine, doc, { ctx, mode: "source" });
    const dom = view().dom;
    const chipTitle = dom.querySelector(".cm-task-title")!;
    expect(chipTitle.textContent).toBe("<b>call</b> Ann");
    expect(dom.querySelector(".cm-task-chip b, .cm-content img:not(.cm-widgetBuffer)")).toBeNull();
    expect(dom.querySelector(".cm-attachment")?.textContent).toBe("<img src=x onerror=alert(1)>.png");
    expect(dom.querySelector(".cm-task-missing")?.textContent).toBe("deleted task");
    expect(dom.querySelector(".cm-task-check")?.textContent).toBe("!!");
    // A redraw with the same values keeps the chip's node; a new title redraws it.
    rerender({ ctx, mode: "source", version: 2 });
    expect(dom.querySelector(".cm-task-title")).toBe(chipTitle);
    title = "call Bo";
    rerender({ ctx, mode: "source", version: 3 });
    expect(dom.querySelector(".cm-task-title")?.textContent).toBe("call Bo");
    // Typing elsewhere keeps the chip's node too.
    const kept = dom.querySelector(".cm-task-title");
    act(() => doc.getText(BODY_TEXT).insert(doc.getText(BODY_TEXT).length, "?"));
    expect(dom.querySelector(".cm-task-title")).toBe(kept);
  });

  it("does nothing from the handle's formatting commands when read-only", async () => {
    const engine = await openTestEngine();
    const doc = new Y.Doc();
    doc.getText(BODY_TEXT).insert(0, "line");
    const { handle } = mount(engine, doc, { mode: "read" });
    act(() => {
      handle.current!.format("heading");
      handle.current!.bold();
      handle.current!.task();
    });
    expect(doc.getText(BODY_TEXT).toString()).toBe("line");
  });
});
