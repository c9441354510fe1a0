// The topmost open modal of a document. Asking the whole document on every
// key walks every row of a long list, so a mutation observer notes when an
// element with aria-modal="true" may have come in; until then there is none
// and the document is not searched.
const MODAL = '[aria-modal="true"]';

interface Watch {
  observer: MutationObserver;
  /** Whether a modal may be in the document; false means surely none. */
  maybe: boolean;
}

const watches = new WeakMap<Document, Watch>();

function note(watch: Watch, records: readonly MutationRecord[]): void {
  if (watch.maybe) return;
  for (const record of records) {
    if (record.type === "attributes") {
      if ((record.target as Element).getAttribute("aria-modal") === "true") watch.maybe = true;
    } else {
      for (const node of record.addedNodes) {
        if (node.nodeType !== 1) continue;
        const el = node as Element;
        if (el.matches(MODAL) || el.querySelector(MODAL)) watch.maybe = true;
      }
    }
    if (watch.maybe) return;
  }
}

function watchOf(doc: Document): Watch | null {
  const known = watches.get(doc);
  if (known) return known;
  const Observer = doc.defaultView?.MutationObserver;
  if (!Observer) return null;
  const watch: Watch = { observer: new Observer((records) => note(watch, records)), maybe: true };
  watch.observer.observe(doc, { subtree: true, childList: true, attributes: true, attributeFilter: ["aria-modal"] });
  watches.set(doc, watch);
  return watch;
}

/** The last element with aria-modal="true" in document order, or null. */
export function topModal(doc: Document): Element | null {
  const watch = watchOf(doc);
  if (watch) {
    note(watch, watch.observer.takeRecords());
    if (!watch.maybe) return null;
  }
  const modals = doc.querySelectorAll(MODAL);
  if (watch && modals.length === 0) watch.maybe = false;
  return modals.length > 0 ? modals[modals.length - 1]! : null;
}
