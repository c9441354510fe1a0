// Where single-key shortcuts must stand aside: text fields, and controls that
// already use Enter, Space or the arrow keys themselves.

const NON_TEXT_INPUTS = new Set(["checkbox", "radio", "button", "submit", "reset", "range", "color", "file", "image"]);

function asElement(target: unknown): Element | null {
  return target !== null && typeof target === "object" && "tagName" in target && "closest" in target
    ? (target as Element)
    : null;
}

function isEditable(el: Element): boolean {
  const flag = (el as HTMLElement).isContentEditable;
  if (typeof flag === "boolean") return flag;
  // Some DOMs (jsdom) lack isContentEditable: go by the nearest attribute.
  const host = el.closest("[contenteditable]");
  return host !== null && host.getAttribute("contenteditable")?.toLowerCase() !== "false";
}

/** A field that takes typed text: a textarea, a select, editable content, or a text-like input. */
export function isTypingTarget(target: unknown): boolean {
  const el = asElement(target);
  if (!el) return false;
  const tag = el.tagName.toLowerCase();
  if (tag === "textarea" || tag === "select") return true;
  if (tag === "input") {
    const type = (el.getAttribute("type") ?? "text").toLowerCase();
    return !NON_TEXT_INPUTS.has(type);
  }
  return isEditable(el);
}

const ACTIVATING_KEYS = new Set(["enter", "space"]);
const MOVING_KEYS = new Set(["arrowup", "arrowdown", "arrowleft", "arrowright", "home", "end"]);

const ACTIVATING_CONTROLS = [
  "button",
  "a[href]",
  "summary",
  "input",
  "select",
  "textarea",
  ...["button", "checkbox", "switch", "menuitem", "option", "tab", "radio"].map((r) => `[role="${r}"]`),
].join(",");

const MOVING_CONTROLS = [
  "input",
  "select",
  "textarea",
  ...["tab", "radio", "option", "menuitem", "treeitem", "slider", "listbox", "tree", "grid"].map((r) => `[role="${r}"]`),
].join(",");

/**
 * Whether the key belongs to the control the target sits in: Enter on a
 * button presses it, arrows in a slider move it. A control marked
 * `data-keys-item` gives its keys to the shortcuts. Enter and Space held with
 * Ctrl or Cmd press nothing and type nothing in fields and buttons, so they
 * leave them to the shortcuts (Mod+Enter completes the task open in the sheet
 * while its title is being edited); editable content keeps them.
 */
export function controlOwnsKey(target: unknown, key: string, commandHeld = false): boolean {
  const el = asElement(target);
  if (!el) return false;
  // A rich text editor binds Mod+Enter itself (following the link under the caret).
  if (commandHeld && ACTIVATING_KEYS.has(key)) return isEditable(el);
  const selector = ACTIVATING_KEYS.has(key) ? ACTIVATING_CONTROLS : MOVING_KEYS.has(key) ? MOVING_CONTROLS : null;
  if (!selector) return false;
  const control = el.closest(selector);
  return control !== null && !control.hasAttribute("data-keys-item");
}
