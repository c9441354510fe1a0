import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { BODY_TEXT } from "../../../../core/bodies/docSync";
import { appendLine } from "./NotePanels";

function body(text: string): Y.Doc {
  const doc = new Y.Doc();
  doc.getText(BODY_TEXT).insert(0, text);
  return doc;
}

// The editor's append inserts at the very end, as the handle promises.
function mountedEditor(doc: Y.Doc) {
  return { current: { append: (text: string) => (doc.getText(BODY_TEXT).insert(doc.getText(BODY_TEXT).length, text), true) } };
}

describe("a task line added under a note", () => {
  it.each([
    ["", "- {{task:t1}}"],
    ["Buy", "Buy\n- {{task:t1}}"],
    ["Buy\n", "Buy\n- {{task:t1}}"],
  ])("after %j the body reads %j, with the editor and without", (before, after) => {
    const withEditor = body(before);
    appendLine(mountedEditor(withEditor), withEditor, "- {{task:t1}}");
    expect(withEditor.getText(BODY_TEXT).toString()).toBe(after);
    const without = body(before);
    appendLine({ current: null }, without, "- {{task:t1}}");
    expect(without.getText(BODY_TEXT).toString()).toBe(after);
  });
});
