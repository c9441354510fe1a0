// Whether a position lies in code: inline code, a fenced or an indented
// code block. Links, embeds and `/task` lines there stay plain text.
import { syntaxTree } from "@codemirror/language";
import type { EditorState } from "@codemirror/state";
import type { SyntaxNode } from "@lezer/common";

const CODE = new Set(["InlineCode", "FencedCode", "CodeBlock"]);
const BLOCKS = new Set(["FencedCode", "CodeBlock"]);

function within(node: SyntaxNode | null, names: Set<string>): boolean {
  for (; node; node = node.parent) if (names.has(node.name)) return true;
  return false;
}

export function isInCode(state: EditorState, pos: number): boolean {
  const tree = syntaxTree(state);
  // The end of a code block's last line (an unclosed fence at the end of the text) still counts.
  return within(tree.resolveInner(pos, 1), CODE) || within(tree.resolveInner(pos, -1), BLOCKS);
}
