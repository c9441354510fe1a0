// The editor's extensions, in the order their precedence depends on.
import { autocompletion, closeBrackets, closeBracketsKeymap, completionKeymap } from "@codemirror/autocomplete";
import { defaultKeymap, indentWithTab } from "@codemirror/commands";
import { markdown, markdownLanguage } from "@codemirror/lang-markdown";
import { indentOnInput, syntaxHighlighting } from "@codemirror/language";
import { languages } from "@codemirror/language-data";
import { search, searchKeymap } from "@codemirror/search";
import { Compartment, EditorState, Prec, type Extension } from "@codemirror/state";
import { drawSelection, dropCursor, EditorView, highlightSpecialChars, keymap, placeholder } from "@codemirror/view";
import { yCollab, yUndoManagerKeymap } from "y-codemirror.next";
import type * as Y from "yjs";
import { attachmentExtensions } from "./attachments";
import { projectSource, slashSource, wikiLinkSource } from "./completion";
import type { ContextRef } from "./context";
import { noteDecorations } from "./decorations";
import { lineDirection } from "./lineDirection";
import { linkClicks, linkAt, openLink } from "./linkClicks";
import { livePreview, livePreviewOn } from "./livePreview";
import { bulletReplacement, markdownKeys } from "./markdownKeys";
import { addTaskOnEnter, taskPreview } from "./taskLine";
import { attachmentTheme, editorTheme, noteHighlightStyle } from "./theme";
import { noteSyncConfig } from "./undoSelection";

/** The parts a running editor changes without being made again. */
export interface EditorParts {
  spellcheck: Compartment;
  preview: Compartment;
  readOnly: Compartment;
}

export function newParts(): EditorParts {
  return { spellcheck: new Compartment(), preview: new Compartment(), readOnly: new Compartment() };
}

export const spellcheckPart = (on: boolean): Extension => EditorView.contentAttributes.of({ spellcheck: on ? "true" : "false" });
export const previewPart = (on: boolean): Extension => livePreviewOn.of(on);
export const readOnlyPart = (readOnly: boolean): Extension =>
  readOnly ? [EditorState.readOnly.of(true), EditorView.editable.of(false)] : placeholder("Start writing…");

/** Opens the wiki link under the cursor. */
function openAtCursor(ref: ContextRef, where: "right" | undefined) {
  return (view: EditorView): boolean => {
    const link = linkAt(view.state, view.state.selection.main.head);
    if (!link || link.kind !== "wiki") return false;
    openLink(ref, link, where);
    return true;
  };
}

export interface SetupOptions {
  body: Y.Text;
  undoManager: Y.UndoManager;
  ref: ContextRef;
  parts: EditorParts;
  spellcheck: boolean;
  preview: boolean;
  readOnly: boolean;
}

export function noteEditorExtensions(o: SetupOptions): Extension {
  const { ref, parts } = o;
  return [
    // 1. The body text and its own undo; no awareness, no CodeMirror history.
    keymap.of(yUndoManagerKeymap),
    yCollab(o.body, null, { undoManager: o.undoManager }),
    noteSyncConfig(o.body),
    // 2.
    highlightSpecialChars(),
    drawSelection(),
    dropCursor(),
    indentOnInput(),
    EditorView.lineWrapping,
    lineDirection,
    EditorState.allowMultipleSelections.of(true),
    // 3. Only "[" closes itself, so two of them leave the cursor between two pairs.
    markdownLanguage.data.of({ closeBrackets: { brackets: ["["] } }),
    closeBrackets(),
    // 4.
    markdown({ base: markdownLanguage, codeLanguages: languages, addKeymap: false, completeHTMLTags: false }),
    // 5. Enter on a `/task` line comes first of all; then quote exit and lists, and markup Backspace.
    Prec.highest(keymap.of([{ key: "Enter", run: addTaskOnEnter(ref) }])),
    markdownKeys,
    // 6.
    bulletReplacement,
    // 7.
    syntaxHighlighting(noteHighlightStyle),
    editorTheme,
    attachmentTheme,
    // 8.
    search({ top: false, scrollToMatch: (range) => EditorView.scrollIntoView(range, { y: "center" }) }),
    // 9.
    noteDecorations(ref),
    attachmentExtensions(ref),
    livePreview,
    linkClicks(ref),
    autocompletion({ icons: false, override: [wikiLinkSource(ref), slashSource, projectSource(ref)] }),
    keymap.of([
      { key: "Mod-Enter", run: openAtCursor(ref, undefined) },
      { key: "Mod-Shift-Enter", run: openAtCursor(ref, "right") },
    ]),
    taskPreview(ref),
    // 10.
    keymap.of([...closeBracketsKeymap, ...completionKeymap, ...searchKeymap, ...defaultKeymap, indentWithTab]),
    // 11.
    parts.spellcheck.of(spellcheckPart(o.spellcheck)),
    parts.preview.of(previewPart(o.preview)),
    parts.readOnly.of(readOnlyPart(o.readOnly)),
  ];
}
