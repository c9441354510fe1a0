// Attachment embeds drawn as images, videos or file chips with their upload
// state, and files pasted or dropped into the note. A widget asks the store
// for a URL again whenever the file's state changes, and gives its URL back
// when it goes away.
import type { Extension, Range } from "@codemirror/state";
import { Decoration, EditorView, ViewPlugin, WidgetType, type DecorationSet, type ViewUpdate } from "@codemirror/view";
import { attachmentKind, formatSize, guessMime, type AttachmentKind } from "../../../core/attachments/files";
import type { AttachmentManager } from "../../../core/attachments/manager";
import { parseAttachmentRefs, refInsertion } from "../../../core/attachments/refs";
import { isLive } from "../../../core/data/record";
import { errorText } from "../../../lib/errorText";
import { attachmentStatus } from "./attachmentStatus";
import { isInCode } from "./code";
import type { ContextRef } from "./context";
import { hasRefresh } from "./decorations";
import { visibleTreeChanged } from "./treeChange";

/** One shown attachment: follows the store, holds at most one URL. */
class AttachmentView {
  readonly dom: HTMLElement;
  private readonly body: HTMLElement;
  private readonly status: HTMLElement;
  private store: AttachmentManager | null = null;
  private unsubscribe: (() => void) | null = null;
  private url: string | null = null;
  private loading = false;
  private loadError: string | null = null;
  private triple = "";
  private shown = "";
  private request = 0;
  private destroyed = false;

  constructor(
    readonly hash: string,
    readonly name: string,
    private readonly ref: ContextRef,
  ) {
    this.dom = document.createElement("span");
    this.dom.className = "cm-attachment";
    this.body = document.createElement("span");
    this.status = document.createElement("span");
    this.status.className = "cm-attachment-status";
    this.dom.append(this.body, this.status);
    this.sync();
  }

  /** Follows the store the context holds now, and the file's state in it. */
  sync(): void {
    if (this.destroyed) return;
    const store = this.ref.current.attachments ?? null;
    if (store !== this.store) {
      this.unsubscribe?.();
      this.dropUrl();
      this.store = store;
      this.triple = "";
      this.unsubscribe = store ? store.subscribe(() => this.sync()) : null;
    }
    if (store) {
      const meta = store.meta(this.hash);
      const record = store.engine.get("attachment", this.hash);
      const triple = `${meta?.stored === true}|${store.upload(this.hash) !== undefined}|${record !== undefined}`;
      if (triple !== this.triple) {
        this.triple = triple;
        this.fetchUrl(store);
      }
    }
    this.render();
  }

  private fetchUrl(store: AttachmentManager): void {
    this.dropUrl();
    const request = ++this.request;
    this.loading = true;
    this.loadError = null;
    store.acquire(this.hash).then(
      (url) => {
        if (this.destroyed || request !== this.request) {
          if (url !== null) store.release(this.hash);
          return;
        }
        this.loading = false;
        this.url = url;
        this.render();
      },
      (error: unknown) => {
        if (this.destroyed || request !== this.request) return;
        this.loading = false;
        this.loadError = errorText(error);
        this.render();
      },
    );
  }

  private dropUrl(): void {
    this.request++;
    if (this.url !== null && this.store) this.store.release(this.hash);
    this.url = null;
    this.loading = false;
  }

  private kind(): AttachmentKind {
    const mime = this.store?.meta(this.hash)?.mime;
    return attachmentKind(typeof mime === "string" && mime !== "" ? mime : guessMime(this.name, null));
  }

  private render(): void {
    const store = this.store;
    const meta = store?.meta(this.hash);
    const size = typeof meta?.size === "number" ? meta.size : null;
    const kind = this.kind();
    const key = `${store ? "s" : "-"}|${kind}|${size}|${this.url}`;
    if (key !== this.shown) {
      this.shown = key;
      this.body.replaceChildren(this.content(kind, size));
    }
    let line = { text: "", error: false };
    if (store) {
      const record = store.engine.get("attachment", this.hash);
      line = attachmentStatus({
        upload: store.upload(this.hash),
        loadError: this.loadError,
        loading: this.loading,
        url: this.url,
        record: !record ? "absent" : isLive(record) ? "live" : "trashed",
      });
    }
    this.status.textContent = line.text;
    this.status.classList.toggle("error", line.error);
    this.status.hidden = line.text === "";
  }

  private content(kind: AttachmentKind, size: number | null): Node {
    const store = this.store;
    if (!store) return text("span", this.name, "cm-attachment-name");
    if (kind === "image" || kind === "video") {
      if (this.url === null) return text("span", this.name, "cm-attachment-placeholder");
      if (kind === "video") {
        const video = document.createElement("video");
        video.className = "cm-attachment-video";
        video.controls = true;
        video.preload = "metadata";
        video.src = this.url;
        video.addEventListener("error", () => this.failedToLoad());
        return video;
      }
      const img = document.createElement("img");
      img.className = "cm-attachment-image";
      img.alt = this.name;
      img.src = this.url;
      img.addEventListener("error", () => this.failedToLoad());
      img.addEventListener("click", () => showFullWindow(img.src, this.name));
      return img;
    }
    const chip = document.createElement("span");
    chip.className = "cm-attachment-chip";
    chip.append(fileIcon(), text("span", this.name, "cm-attachment-name"));
    if (size !== null) chip.append(text("span", formatSize(size), "cm-attachment-size"));
    if (this.url !== null) {
      if (store.canOpenInTab) {
        const open = text("a", "Open", "cm-attachment-open") as HTMLAnchorElement;
        open.href = this.url;
        open.target = "_blank";
        open.rel = "noopener noreferrer";
        chip.append(open);
      }
      const download = text("a", "Download", "cm-attachment-download") as HTMLAnchorElement;
      download.href = this.url;
      download.download = this.name;
      chip.append(download);
    }
    return chip;
  }

  private failedToLoad(): void {
    if (this.destroyed) return;
    this.loadError = navigator.onLine ? "missing" : "offline";
    this.render();
  }

  destroy(): void {
    this.destroyed = true;
    this.unsubscribe?.();
    this.unsubscribe = null;
    this.dropUrl();
  }
}

function text(tag: string, content: string, className: string): HTMLElement {
  const el = document.createElement(tag);
  el.className = className;
  el.textContent = content;
  return el;
}

function fileIcon(): SVGElement {
  const ns = "http://www.w3.org/2000/svg";
  const svg = document.createElementNS(ns, "svg");
  svg.setAttribute("viewBox", "0 0 16 16");
  svg.setAttribute("class", "cm-attachment-icon");
  svg.setAttribute("aria-hidden", "true");
  for (const d of ["M3.5 1.75h6l3 3v9.5h-9z", "M9.5 1.75v3h3"]) {
    const path = document.createElementNS(ns, "path");
    path.setAttribute("d", d);
    svg.append(path);
  }
  return svg;
}

/** The image over the whole window on a dark backdrop; a click or Escape closes it. */
function showFullWindow(src: string, name: string): void {
  const backdrop = document.createElement("div");
  backdrop.className = "cm-attachment-full";
  Object.assign(backdrop.style, {
    position: "fixed",
    inset: "0",
    zIndex: "var(--layer-dialog)",
    background: "rgb(0 0 0 / 0.88)",
    display: "flex",
    alignItems: "center",
    justifyContent: "center",
    cursor: "zoom-out",
  });
  const img = document.createElement("img");
  Object.assign(img.style, { maxWidth: "96vw", maxHeight: "96vh", objectFit: "contain" });
  img.src = src;
  img.alt = name;
  backdrop.append(img);
  const close = (): void => {
    backdrop.remove();
    window.removeEventListener("keydown", onKey, true);
  };
  const onKey = (e: KeyboardEvent): void => {
    if (e.key !== "Escape") return;
    e.preventDefault();
    e.stopPropagation();
    close();
  };
  backdrop.addEventListener("click", close);
  window.addEventListener("keydown", onKey, true);
  document.body.append(backdrop);
}

/** Every attachment view on screen, so a refresh reaches them. */
const liveViews = new WeakMap<EditorView, Set<AttachmentView>>();

class AttachmentWidget extends WidgetType {
  constructor(
    readonly hash: string,
    readonly name: string,
    readonly ref: ContextRef,
  ) {
    super();
  }
  override eq(other: AttachmentWidget): boolean {
    return other.hash === this.hash && other.name === this.name;
  }
  override toDOM(view: EditorView): HTMLElement {
    const shown = new AttachmentView(this.hash, this.name, this.ref);
    let set = liveViews.get(view);
    if (!set) liveViews.set(view, (set = new Set()));
    set.add(shown);
    views.set(shown.dom, { shown, set });
    return shown.dom;
  }
  override destroy(dom: HTMLElement): void {
    const entry = views.get(dom);
    if (!entry) return;
    entry.set.delete(entry.shown);
    entry.shown.destroy();
    views.delete(dom);
  }
  override ignoreEvent(): boolean {
    return true;
  }
}

const views = new WeakMap<HTMLElement, { shown: AttachmentView; set: Set<AttachmentView> }>();

function buildAttachments(view: EditorView, ref: ContextRef): DecorationSet {
  const { state } = view;
  const ranges: Range<Decoration>[] = [];
  const editable = !state.readOnly;
  const selectedLines = new Set<number>();
  if (editable) for (const r of state.selection.ranges) {
    selectedLines.add(state.doc.lineAt(r.anchor).number);
    selectedLines.add(state.doc.lineAt(r.head).number);
  }
  for (const { from, to } of view.visibleRanges) {
    for (const ref_ of parseAttachmentRefs(state.sliceDoc(from, to))) {
      const start = from + ref_.from;
      const end = from + ref_.to;
      if (isInCode(state, start)) continue;
      const widget = new AttachmentWidget(ref_.hash, ref_.name, ref);
      if (selectedLines.has(state.doc.lineAt(start).number) || selectedLines.has(state.doc.lineAt(end).number)) {
        ranges.push(Decoration.widget({ widget, side: 1 }).range(end));
      } else {
        ranges.push(Decoration.replace({ widget }).range(start, end));
      }
    }
  }
  return Decoration.set(ranges, true);
}

/** Inserts references at the cursor, one per line, the cursor after them. */
export function insertRefs(view: EditorView, refs: readonly string[]): void {
  if (refs.length === 0) return;
  const { state } = view;
  const pos = state.selection.main.head;
  const before = pos > 0 ? state.sliceDoc(pos - 1, pos) : null;
  const after = pos < state.doc.length ? state.sliceDoc(pos, pos + 1) : null;
  const insertion = refInsertion(pos, before, after, refs);
  view.dispatch({ changes: { from: insertion.from, insert: insertion.insert }, selection: { anchor: insertion.cursor }, userEvent: "input.paste" });
}

/** Hands files to the store and puts their references at the cursor, unless the editor closed or became read-only meanwhile. */
export async function attachFiles(view: EditorView, ref: ContextRef, files: readonly File[]): Promise<void> {
  const store = ref.current.attachments;
  if (!store || view.state.readOnly || files.length === 0) return;
  const refs = await store.addFiles(files);
  const closed = !view.dom.isConnected;
  if (closed || view.state.readOnly) return;
  insertRefs(view, refs);
}

/** Pasted files attach when the clipboard is not a web page's copy (text and HTML together). */
export function pastedFiles(data: DataTransfer | null): File[] {
  if (!data || data.files.length === 0) return [];
  const types = Array.from(data.types);
  if (types.includes("text/plain") && types.includes("text/html")) return [];
  return Array.from(data.files);
}

export function attachmentExtensions(ref: ContextRef): Extension {
  const plugin = ViewPlugin.fromClass(
    class {
      decorations: DecorationSet;
      constructor(readonly view: EditorView) {
        this.decorations = buildAttachments(view, ref);
      }
      update(update: ViewUpdate): void {
        const refresh = hasRefresh(update);
        if (refresh) for (const shown of liveViews.get(update.view) ?? []) shown.sync();
        if (
          refresh ||
          update.docChanged ||
          update.viewportChanged ||
          update.selectionSet ||
          update.state.readOnly !== update.startState.readOnly ||
          visibleTreeChanged(update)
        ) {
          this.decorations = buildAttachments(update.view, ref);
        }
      }
    },
    { decorations: (v) => v.decorations },
  );
  const events = EditorView.domEventHandlers({
    paste(event, view) {
      const files = pastedFiles(event.clipboardData);
      if (files.length === 0 || !ref.current.attachments || view.state.readOnly) return false;
      event.preventDefault();
      void attachFiles(view, ref, files);
      return true;
    },
    drop(event, view) {
      const files = event.dataTransfer ? Array.from(event.dataTransfer.files) : [];
      if (files.length === 0 || !ref.current.attachments || view.state.readOnly) return false;
      event.preventDefault();
      const pos = view.posAtCoords({ x: event.clientX, y: event.clientY });
      if (pos !== null) view.dispatch({ selection: { anchor: pos } });
      void attachFiles(view, ref, files);
      return true;
    },
  });
  return [plugin, events];
}
