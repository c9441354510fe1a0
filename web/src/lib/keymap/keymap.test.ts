// Key texts, event names, chord matching, labels, the typing guard and the
// table itself, on Apple and other platforms.
import { describe, expect, it } from "vitest";
import { isChordLike, isModifierChord, parseChord, parseKeys, type Chord } from "./chord";
import { chordMatches, keyName, pressOf, type KeyPress } from "./keyName";
import { chordLabel, keysLabel } from "./labels";
import { isApplePlatform } from "./platform";
import { SCOPES, SHORTCUTS, shortcut, shortcutHint, type ShortcutId } from "./table";

const chord = (key: string, mods: Partial<Omit<Chord, "key">> = {}): Chord => ({
  key,
  mod: false,
  ctrl: false,
  alt: false,
  shift: false,
  ...mods,
});

describe("parsing key texts", () => {
  it.each([
    ["Mod+K", [chord("k", { mod: true })]],
    ["mod+shift+f", [chord("f", { mod: true, shift: true })]],
    ["CTRL+Alt+Delete", [chord("delete", { ctrl: true, alt: true })]],
    ["g h", [chord("g"), chord("h")]],
    ["  g   h ", [chord("g"), chord("h")]],
    ["Esc", [chord("escape")]],
    ["del", [chord("delete")]],
    ["Return", [chord("enter")]],
    ["Up", [chord("arrowup")]],
    ["Shift+Down", [chord("arrowdown", { shift: true })]],
    ["left", [chord("arrowleft")]],
    ["Right", [chord("arrowright")]],
    ["Space", [chord("space")]],
    ["+", [chord("+")]],
    ["Mod++", [chord("+", { mod: true })]],
    ["Mod+Alt+=", [chord("=", { mod: true, alt: true })]],
    ["Mod+Alt+-", [chord("-", { mod: true, alt: true })]],
    ["Mod+\\", [chord("\\", { mod: true })]],
    ["Mod+|", [chord("|", { mod: true })]],
    ["?", [chord("?")]],
    ["ContextMenu", [chord("contextmenu")]],
  ])("%s", (text, expected) => {
    expect(parseKeys(text)).toEqual(expected);
  });

  it.each(["", "   ", "Meta+K", "Hyper+x", "g Cmd+h", "Shift", "Mod+Ctrl", "Shift / Ctrl + click"])("refuses %j", (text) => {
    expect(parseKeys(text)).toBeNull();
  });

  it("tells modifier chords and chord-like display texts", () => {
    expect(isModifierChord(parseKeys("Mod+K")!)).toBe(true);
    expect(isModifierChord(parseKeys("Alt+ArrowUp")!)).toBe(true);
    expect(isModifierChord(parseKeys("Shift+J")!)).toBe(false);
    expect(isModifierChord(parseKeys("g h")!)).toBe(false);
    expect(isChordLike("Mod+Shift+\\")).toBe(true);
    expect(isChordLike("Shift / Ctrl + click")).toBe(false);
    expect(isChordLike("1 – 4")).toBe(false);
  });

  it("counts Mac, iPhone and iPad as Apple platforms", () => {
    for (const p of ["MacIntel", "iPhone", "iPad"]) expect(isApplePlatform(p)).toBe(true);
    for (const p of ["Win32", "Linux x86_64", ""]) expect(isApplePlatform(p)).toBe(false);
  });
});

const ev = (key: string, code: string, mods: Partial<Omit<KeyPress, "key" | "code">> = {}): KeyPress => ({
  key,
  code,
  metaKey: false,
  ctrlKey: false,
  altKey: false,
  shiftKey: false,
  ...mods,
});

describe("naming key events", () => {
  it.each([
    // [event, apple, name]
    [ev(" ", "Space"), false, "space"],
    [ev("K", "KeyK", { shiftKey: true }), false, "k"],
    [ev("Escape", "Escape"), true, "escape"],
    [ev("ArrowDown", "ArrowDown"), false, "arrowdown"],
    // Cyrillic layout: the physical J key
    [ev("о", "KeyJ"), false, "j"],
    [ev("О", "KeyJ", { shiftKey: true }), true, "j"],
    // Greek layout
    [ev("ξ", "KeyJ"), true, "j"],
    // Option+J on a Mac types ∆; Option+N is a dead key
    [ev("∆", "KeyJ", { altKey: true }), true, "j"],
    [ev("Dead", "KeyN", { altKey: true }), true, "n"],
    [ev("Dead", "KeyN", { altKey: true, metaKey: true }), true, "n"],
    // Option with digits and punctuation, named from the physical key on Apple platforms
    [ev("¡", "Digit1", { altKey: true, metaKey: true }), true, "1"],
    [ev("≠", "Equal", { altKey: true, metaKey: true }), true, "="],
    [ev("–", "Minus", { altKey: true, metaKey: true }), true, "-"],
    [ev("«", "Backslash", { altKey: true }), true, "\\"],
    [ev("“", "BracketLeft", { altKey: true }), true, "["],
    [ev("‘", "BracketRight", { altKey: true }), true, "]"],
    [ev("º", "Digit0", { altKey: true }), true, "0"],
    // Elsewhere the code table does not apply
    [ev("¡", "Digit1", { altKey: true }), false, "¡"],
    // A non-ASCII character off the letter keys keeps its value
    [ev("ö", "Semicolon"), false, "ö"],
    [ev("?", "Slash", { shiftKey: true }), false, "?"],
  ] as const)("%o on apple=%s is %s", (event, apple, name) => {
    expect(keyName(event, apple)).toBe(name);
  });
});

describe("matching chords", () => {
  const k = (text: string) => parseChord(text)!;
  it.each([
    // [binding, event, apple, matches]
    ["Mod+K", ev("k", "KeyK", { ctrlKey: true }), false, true],
    ["Mod+K", ev("k", "KeyK", { metaKey: true }), false, false],
    ["Mod+K", ev("k", "KeyK", { metaKey: true, ctrlKey: true }), false, false],
    ["Mod+K", ev("k", "KeyK", { metaKey: true }), true, true],
    ["Mod+K", ev("k", "KeyK", { ctrlKey: true }), true, false],
    ["Ctrl+K", ev("k", "KeyK", { ctrlKey: true }), true, true],
    ["Ctrl+K", ev("k", "KeyK", { ctrlKey: true }), false, true],
    ["Mod+K", ev("k", "KeyK", { ctrlKey: true, altKey: true }), false, false],
    ["k", ev("k", "KeyK"), false, true],
    ["k", ev("K", "KeyK", { shiftKey: true }), false, false],
    ["Shift+J", ev("J", "KeyJ", { shiftKey: true }), false, true],
    ["Shift+J", ev("j", "KeyJ"), false, false],
    ["?", ev("?", "Slash", { shiftKey: true }), false, true],
    ["?", ev("?", "Slash"), true, true],
    ["Mod+|", ev("|", "Backslash", { ctrlKey: true, shiftKey: true }), false, true],
    ["Mod+\\", ev("\\", "Backslash", { ctrlKey: true }), false, true],
    ["Shift+ArrowDown", ev("ArrowDown", "ArrowDown"), false, false],
    ["ArrowDown", ev("ArrowDown", "ArrowDown", { shiftKey: true }), false, false],
    ["Alt+ArrowUp", ev("ArrowUp", "ArrowUp", { altKey: true }), true, true],
    ["Alt+ArrowUp", ev("ArrowUp", "ArrowUp"), true, false],
    ["Mod+Alt+N", ev("Dead", "KeyN", { metaKey: true, altKey: true }), true, true],
    ["Mod+Alt+N", ev("n", "KeyN", { ctrlKey: true, altKey: true }), false, true],
    ["Mod+Alt+=", ev("≠", "Equal", { metaKey: true, altKey: true }), true, true],
    ["1", ev("1", "Digit1"), false, true],
    ["Space", ev(" ", "Space"), false, true],
    ["j", ev("о", "KeyJ"), false, true],
  ] as const)("%s against %o on apple=%s", (text, event, apple, matches) => {
    expect(chordMatches(k(text), pressOf(event, apple), apple)).toBe(matches);
  });
});

describe("labels", () => {
  it.each([
    ["Mod+K", "⌘K", "Ctrl+K"],
    ["Mod+Shift+F", "⇧⌘F", "Ctrl+Shift+F"],
    ["Ctrl+Alt+Shift+Mod+X", "⌃⌥⇧⌘X", "Ctrl+Alt+Shift+X"],
    ["Mod+Alt+N", "⌥⌘N", "Ctrl+Alt+N"],
    ["Mod+Enter", "⌘↵", "Ctrl+Enter"],
    ["Alt+ArrowUp", "⌥↑", "Alt+↑"],
    ["g h", "G then H", "G then H"],
    ["Escape", "Esc", "Esc"],
    ["Delete", "Del", "Del"],
    ["Backspace", "⌫", "Backspace"],
    ["Space", "Space", "Space"],
    ["Tab", "Tab", "Tab"],
    ["ArrowLeft", "←", "←"],
    ["Home", "Home", "Home"],
    ["ContextMenu", "Contextmenu", "Contextmenu"],
    ["/", "/", "/"],
    ["Mod+\\", "⌘\\", "Ctrl+\\"],
    ["Mod+Shift+\\", "⇧⌘\\", "Ctrl+Shift+\\"],
    ["Shift / Ctrl + click", "Shift / Ctrl + click", "Shift / Ctrl + click"],
  ])("%s reads %s on Apple and %s elsewhere", (text, apple, other) => {
    expect(keysLabel(text, true)).toBe(apple);
    expect(keysLabel(text, false)).toBe(other);
  });

  it("names one chord", () => {
    expect(chordLabel(parseChord("Mod+Alt+1")!, true)).toBe("⌥⌘1");
    expect(chordLabel(parseChord("Mod+Alt+1")!, false)).toBe("Ctrl+Alt+1");
  });
});

describe("the shortcut table", () => {
  it("holds 92 rows with unique ids and readable keys, in the sheet's scopes", () => {
    expect(SHORTCUTS).toHaveLength(92);
    expect(new Set(SHORTCUTS.map((s) => s.id)).size).toBe(92);
    const scopes = new Set(SCOPES.map((s) => s.id));
    for (const s of SHORTCUTS) {
      expect(scopes.has(s.scope)).toBe(true);
      expect(s.bindings).toHaveLength(s.keys.length);
    }
    const perScope = Object.fromEntries(SCOPES.map((s) => [s.id, SHORTCUTS.filter((r) => r.scope === s.id).length]));
    expect(perScope).toEqual({ global: 25, list: 14, board: 5, ticket: 6, calendar: 6, notes: 17, graph: 14, palette: 5 });
    expect(SHORTCUTS.filter((s) => s.scope === "palette").every((s) => s.local)).toBe(true);
  });

  it("gives the scopes their titles and ranks in the sheet's order", () => {
    expect(SCOPES.map((s) => [s.id, s.title, s.rank])).toEqual([
      ["global", "Anywhere", 0],
      ["list", "Task lists and boards", 1],
      ["board", "Boards", 2],
      ["ticket", "Open task", 3],
      ["calendar", "Calendar", 2],
      ["notes", "Notes", 2],
      ["graph", "Graph", 2],
      ["palette", "Command palette", 2],
    ]);
  });

  it.each<[ShortcutId, boolean, boolean]>([
    // [id, inInputs, overDialogs]
    ["palette", true, true],
    ["new-task", false, false],
    ["new-note", false, false],
    ["undo", false, false],
    ["escape", true, false],
    ["go-home", false, false],
    ["ticket.complete", true, false],
    ["ticket.page", true, false],
    ["list.pick-down", false, false],
    ["pane.split-right", true, false],
    ["pane.focus", true, false],
    ["list.pick-click", false, false],
    ["graph.zoom-in", false, false],
  ])("%s: inInputs %s, overDialogs %s", (id, inInputs, overDialogs) => {
    expect(shortcut(id).inInputs).toBe(inInputs);
    expect(shortcut(id).overDialogs).toBe(overDialogs);
  });

  it.each<[ShortcutId, string]>([
    ["palette", "Mod+K"],
    ["go-home", "g h"],
    ["pane.split-down", "Mod+Shift+\\"],
    ["list.priority", "1"],
    ["graph.view", "1"],
    ["list.pick-click", ""],
    ["notes.link", ""],
    ["palette.commands", ""],
    ["sheet", "?"],
  ])("hint of %s is %j", (id, hint) => {
    expect(shortcutHint(id)).toBe(hint);
  });
});
