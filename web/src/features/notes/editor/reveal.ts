// Revealing a line: the cursor goes below the first line whose text is the
// anchor, and that line scrolls to the top.
import { EditorView } from "@codemirror/view";

/** Whether the anchor line was found (and revealed). */
export function revealAnchor(view: EditorView, anchor: string, focus: boolean): boolean {
  const { doc } = view.state;
  const wanted = anchor.trim();
  for (let n = 1; n <= doc.lines; n++) {
    const line = doc.line(n);
    if (line.text.trim() !== wanted) continue;
    const cursor = n < doc.lines ? doc.line(n + 1).from : line.to;
    view.dispatch({
      selection: { anchor: cursor },
      effects: EditorView.scrollIntoView(line.from, { y: "start", yMargin: 48 }),
    });
    if (focus) view.focus();
    return true;
  }
  return false;
}
