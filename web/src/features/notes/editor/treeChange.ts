// Whether a new syntax tree changes what the decorations of the visible text
// read. After each keystroke in a long note the parser finishes the rest of
// the text in the background and hands over a new tree; where it reused the
// visible part as it was, drawing that part again would only cost time.
import { syntaxTree } from "@codemirror/language";
import type { ViewUpdate } from "@codemirror/view";
import { Tree, type TreeBuffer } from "@lezer/common";

/**
 * Whether the nodes over [from, to] are the same in both trees: the same
 * objects (the parser reuses what it did not parse again), or nodes of the
 * same type and length whose children there are the same. The unnamed nodes
 * that only group children may be grouped anew, and the top node may have
 * grown.
 */
export function sameTreeIn(a: Tree, b: Tree, from: number, to: number): boolean {
  return a.type === b.type && sameChildren(a, b, from, to);
}

function sameChildren(a: Tree, b: Tree, from: number, to: number): boolean {
  const left = namedIn(a, 0, from, to, []);
  const right = namedIn(b, 0, from, to, []);
  if (left.length !== right.length) return false;
  return left.every(([node, pos], i) => {
    const [other, otherPos] = right[i]!;
    if (pos !== otherPos) return false;
    if (node === other) return true;
    if (!(node instanceof Tree) || !(other instanceof Tree)) return false;
    return node.type === other.type && node.length === other.length && sameChildren(node, other, from - pos, to - pos);
  });
}

/** The children touching [from, to] with their offsets, looking through grouping nodes. */
function namedIn(tree: Tree, offset: number, from: number, to: number, out: [Tree | TreeBuffer, number][]): [Tree | TreeBuffer, number][] {
  for (let i = 0; i < tree.children.length; i++) {
    const pos = tree.positions[i]! + offset;
    const child = tree.children[i]!;
    if (pos > to || pos + child.length < from) continue;
    if (child instanceof Tree && child.type.isAnonymous) namedIn(child, pos, from, to, out);
    else out.push([child, pos]);
  }
  return out;
}

/** Whether the update's syntax tree differs from the last one anywhere the view shows text. */
export function visibleTreeChanged(update: ViewUpdate): boolean {
  const before = syntaxTree(update.startState);
  const after = syntaxTree(update.state);
  if (before === after) return false;
  if (update.docChanged) return true;
  return update.view.visibleRanges.some(({ from, to }) => !sameTreeIn(before, after, from, to));
}
