// The editor's benchmarks in the page: opening a 1 MB note with a long
// history, a table, 200 links and 50 task chips (from asking for the
// document to the editor painted), and the main-thread time of keystrokes
// in it (from keydown to the end of the update, layout included).
import { EditorView } from "@codemirror/view";
import { createElement } from "react";
import type { Root } from "react-dom/client";
import * as Y from "yjs";
import { BODY_TEXT, DocSync, type DocTransport } from "../../../core/bodies/docSync";
import { longHistoryState } from "../../../core/bodies/harness/figures";
import type { RecordEngine } from "../../../core/data/engine";
import { BrowserDocStore } from "../../../core/stores/browserDocStore";
import { EngineContext } from "../../../bindings/engineContext";
import { NoteEditor } from "../editor/NoteEditor";
import { taskEmbedText } from "../model/taskEmbeds";
import { harnessContext } from "./context";
import { afterNextPaint } from "../../../lib/afterPaint";

const never: DocTransport = { syncDoc: () => new Promise(() => undefined) };
const NOTE = "bench-note";

const frame = (): Promise<void> => new Promise((ok) => requestAnimationFrame(() => ok()));

/** The head of the note: a table, 200 links and 50 chips, ahead of the long-edited text. */
function headText(): string {
  const rows = ["| Name | Count | Notes |", "|:--|--:|:-:|"];
  for (let i = 0; i < 12; i++) rows.push(`| Row ${i} | ${i * 7} | *item* \\| \`a|b\` |`);
  const lines = [...rows, ""];
  for (let i = 0; i < 200; i++) {
    const chip = i < 50 ? ` ${taskEmbedText(`bench-task-${i}`)}` : "";
    lines.push(`- See [[Note ${i % 40}]] and **bold** text${chip}`);
  }
  return lines.join("\n") + "\n\n";
}

export function benchFunctions(engine: RecordEngine, root: Root) {
  let view: EditorView | null = null;
  return {
    async openNote(bytes: number): Promise<{ ms: number; docMs: number; chars: number; edits: number }> {
      for (let i = 0; i < 40; i++) await engine.set("note", `bench-link-${i}`, { title: `Note ${i}`, created_at: i, deleted_at: null });
      for (let i = 0; i < 50; i++) {
        await engine.set("task", `bench-task-${i}`, { title: `Task ${i}`, due: "2025-01-01", priority: (i % 4) + 1, done: i % 5 === 0, deleted_at: null });
      }
      const { state, edits } = longHistoryState(bytes);
      const doc = new Y.Doc();
      Y.applyUpdate(doc, state);
      doc.getText(BODY_TEXT).insert(0, headText());
      const text = doc.getText(BODY_TEXT).toString();
      const store = new BrowserDocStore("hollyvane-bench-editor-docs");
      await store.put({ id: NOTE, text, rev: 1, serverSv: null, dirty: false }, Y.encodeStateAsUpdate(doc));

      const start = performance.now();
      // As the page opens them: a keystroke's save follows its frame.
      const bodies = await DocSync.open(store, never, { settleLocal: (run) => void afterNextPaint(run) });
      const body = await bodies.doc(NOTE);
      const docMs = performance.now() - start;
      const ctx = harnessContext(engine, NOTE, null, { opened: [], external: [] });
      root.render(createElement(EngineContext.Provider, { value: engine }, createElement(NoteEditor, { doc: body, ctx })));
      while (!document.querySelector(".cm-content .cm-line")) await frame();
      await frame();
      const ms = performance.now() - start;
      view = EditorView.findFromDOM(document.querySelector(".cm-editor") as HTMLElement);
      return { ms, docMs, chars: text.length, edits };
    },

    /** Puts the cursor in the middle of the text and starts timing each keystroke's update. */
    startTyping(): void {
      const v = view!;
      const middle = v.state.doc.lineAt(Math.floor(v.state.doc.length / 2)).to;
      v.dispatch({ selection: { anchor: middle }, effects: EditorView.scrollIntoView(middle, { y: "center" }) });
      v.focus();
      const samples: number[] = [];
      let pressed: number | null = null;
      window.addEventListener("keydown", () => (pressed = performance.now()), true);
      const update = v.update.bind(v);
      const inner: number[] = [];
      v.update = (transactions) => {
        const began = performance.now();
        update(transactions);
        if (transactions.some((t) => t.docChanged)) inner.push(performance.now() - began);
        if (pressed !== null && transactions.some((t) => t.docChanged)) {
          // Reading a size forces the layout the change needs.
          void v.contentDOM.offsetHeight;
          samples.push(performance.now() - pressed);
          pressed = null;
        }
      };
      Object.assign(window, { typingSamples: samples, updateSamples: inner });
    },
  };
}
