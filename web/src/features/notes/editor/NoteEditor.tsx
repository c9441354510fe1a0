// The note editor: CodeMirror over the note's shared `body` text. Each
// keystroke is a change of the shared document, so nothing typed is lost
// and edits from other devices merge; undo is the document's own and takes
// back only what was typed here.
import { startCompletion } from "@codemirror/autocomplete";
import { EditorView } from "@codemirror/view";
import { useEffect, useImperativeHandle, useLayoutEffect, useRef, type Ref } from "react";
import * as Y from "yjs";
import { BODY_TEXT } from "../../../core/bodies/docSync";
import { useSettings } from "../../../bindings/settings";
import { notesSettings } from "../model/settings";
import { attachFiles } from "./attachments";
import { appendText, boldCommand, formatCommand, indentCommand, linkCommand, taskCommand, type LineFormat } from "./commands";
import { refreshEffect, type ContextRef, type EditorContext } from "./context";
import { revealAnchor } from "./reveal";
import { newParts, noteEditorExtensions, previewPart, readOnlyPart, spellcheckPart, type EditorParts } from "./setup";

export type EditorMode = "edit" | "source" | "read";

export interface NoteEditorHandle {
  focus(): void;
  attach(files: readonly File[]): void;
  format(kind: LineFormat): void;
  link(): void;
  task(): void;
  indent(more: boolean): void;
  bold(): void;
  /** Appends text; false when no editor is mounted. */
  append(text: string): boolean;
  /** Whether the editor is running: until then focus() and the commands do nothing. */
  ready(): boolean;
  /**
   * Types text at the caret, as keys would, and leaves the caret after it:
   * what was keyed while the editor loaded. False while it is not running.
   */
  typeAhead(text: string): boolean;
}

export interface RevealRequest {
  anchor: string;
  focus: boolean;
}

export interface NoteEditorProps {
  doc: Y.Doc;
  ctx: EditorContext;
  /** Changes when what the decorations show may have changed. */
  version?: unknown;
  className?: string;
  reveal?: RevealRequest | null;
  mode?: EditorMode;
  ref?: Ref<NoteEditorHandle>;
}

interface Running {
  view: EditorView;
  parts: EditorParts;
  undo: Y.UndoManager;
}

export function NoteEditor({ doc, ctx, version, className = "min-h-[40vh]", reveal = null, mode, ref }: NoteEditorProps) {
  const [settings] = useSettings(notesSettings);
  const host = useRef<HTMLDivElement>(null);
  const running = useRef<Running | null>(null);
  const ctxRef = useRef<ContextRef>({ current: ctx });
  // The editor calls whatever context the host gave last.
  useLayoutEffect(() => {
    ctxRef.current.current = ctx;
  });

  const preview = mode === "edit" || mode === "read" ? true : mode === "source" ? false : settings.livePreview;
  const readOnly = mode === "read";
  const wanted = useRef({ preview, readOnly, spellcheck: settings.spellcheck });
  useLayoutEffect(() => {
    wanted.current = { preview, readOnly, spellcheck: settings.spellcheck };
  });

  // One view per body document; settings and modes reconfigure it.
  useEffect(() => {
    const parent = host.current;
    if (!parent) return;
    const body = doc.getText(BODY_TEXT);
    // Only this editor's own changes are undone here: not another device's, nor another tab's.
    const undo = new Y.UndoManager(body, { trackedOrigins: new Set() });
    const parts = newParts();
    const view = new EditorView({
      parent,
      doc: body.toString(),
      extensions: noteEditorExtensions({ body, undoManager: undo, ref: ctxRef.current, parts, ...wanted.current }),
    });
    running.current = { view, parts, undo };
    return () => {
      running.current = null;
      view.destroy();
      undo.destroy();
    };
  }, [doc]);

  useEffect(() => {
    const r = running.current;
    if (!r) return;
    if (readOnly && r.view.hasFocus) r.view.contentDOM.blur();
    r.view.dispatch({
      effects: [
        r.parts.spellcheck.reconfigure(spellcheckPart(settings.spellcheck)),
        r.parts.preview.reconfigure(previewPart(preview)),
        r.parts.readOnly.reconfigure(readOnlyPart(readOnly)),
      ],
    });
  }, [settings.spellcheck, preview, readOnly, doc]);

  useEffect(() => {
    running.current?.view.dispatch({ effects: refreshEffect.of(null) });
  }, [version]);

  // Reveal waits for a body still arriving: it tries again after each change.
  const anchor = reveal?.anchor ?? null;
  const focusOnReveal = reveal?.focus ?? false;
  useEffect(() => {
    const r = running.current;
    if (!r || anchor === null) return;
    if (revealAnchor(r.view, anchor, focusOnReveal)) return;
    const body = doc.getText(BODY_TEXT);
    let watching = true;
    const stop = (): void => {
      if (!watching) return;
      watching = false;
      body.unobserve(retry);
    };
    const retry = (): void => {
      // The binding has given the change to the view by now.
      queueMicrotask(() => {
        const now = running.current;
        if (watching && now && revealAnchor(now.view, anchor, focusOnReveal)) stop();
      });
    };
    body.observe(retry);
    return stop;
  }, [anchor, focusOnReveal, doc]);

  useImperativeHandle(
    ref,
    (): NoteEditorHandle => {
      const withView = (run: (view: EditorView) => void): void => {
        const r = running.current;
        if (r) run(r.view);
      };
      return {
        focus: () => withView((v) => v.focus()),
        attach: (files) => withView((v) => void attachFiles(v, ctxRef.current, files)),
        format: (kind) => withView((v) => formatCommand(v, kind)),
        link: () =>
          withView((v) => {
            linkCommand(v);
            v.focus();
            if (!v.state.selection.main.empty) return;
            startCompletion(v);
          }),
        task: () => withView((v) => (taskCommand(v), v.focus())),
        indent: (more) => withView((v) => indentCommand(v, more)),
        bold: () => withView((v) => boldCommand(v)),
        append: (text) => {
          const r = running.current;
          if (!r) return false;
          appendText(r.view, text);
          return true;
        },
        ready: () => running.current !== null,
        typeAhead: (text) => {
          const r = running.current;
          if (!r) return false;
          if (text !== "") r.view.dispatch(r.view.state.replaceSelection(text), { userEvent: "input.type", scrollIntoView: true });
          return true;
        },
      };
    },
    [],
  );

  return <div ref={host} className={`note-editor ${className}`} />;
}
