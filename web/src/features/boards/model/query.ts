// The filter box's query language: `is:open priority:1 due:today "a phrase"`.
// The whole text is read again on every keystroke; mistyped names and values
// are pointed out with a fix that one click applies.
import { ownLookup } from "../../../lib/ownLookup";
import { EFFORTS, type DateBucket, type Effort } from "../../tasks";
import { closestWord } from "./closestWord";
import type { FilterContext, Filters } from "./filters";
import { DATE_KEYS, HAS_MEMBERS, type HasMember } from "./prefs";

export interface Token {
  start: number;
  end: number;
  text: string;
  kind: "qualifier" | "phrase" | "word";
  negated: boolean;
  /** As typed (qualifiers only). */
  name: string;
  /** Split at commas, quotes removed, trimmed, empty ones dropped. */
  values: string[];
}

const VALUE = String.raw`(?:"[^"]*"?|[^\s,"]+)`;
const QUALIFIER = new RegExp(String.raw`^(-?)([A-Za-z0-9_-]+):(${VALUE}?(?:,${VALUE}?)*)`);
const PHRASE = /^"[^"]*"?/;
const WORD = /^\S+/;

function splitValues(raw: string): string[] {
  const out: string[] = [];
  const re = new RegExp(`${VALUE}|,`, "g");
  let current = "";
  for (const m of raw.matchAll(re)) {
    if (m[0] === ",") {
      out.push(current);
      current = "";
    } else current = m[0].startsWith('"') ? m[0].slice(1).replace(/"$/, "") : m[0];
  }
  out.push(current);
  return out.map((v) => v.trim()).filter((v) => v !== "");
}

export function tokenize(text: string): Token[] {
  const tokens: Token[] = [];
  let i = 0;
  while (i < text.length) {
    const rest = text.slice(i);
    const space = /^\s+/.exec(rest);
    if (space) {
      i += space[0].length;
      continue;
    }
    const q = QUALIFIER.exec(rest);
    if (q) {
      tokens.push({ start: i, end: i + q[0].length, text: q[0], kind: "qualifier", negated: q[1] === "-", name: q[2] as string, values: splitValues(q[3] as string) });
      i += q[0].length;
      continue;
    }
    const m = PHRASE.exec(rest) ?? (WORD.exec(rest) as RegExpExecArray);
    tokens.push({ start: i, end: i + m[0].length, text: m[0], kind: m[0].startsWith('"') ? "phrase" : "word", negated: false, name: "", values: [] });
    i += m[0].length;
  }
  return tokens;
}

export const QUALIFIER_NAMES = ["is", "priority", "effort", "size", "due", "sprint", "project", "board", "has", "no"] as const;
const ALIASES: Record<string, string> = { p: "priority", size: "effort", iteration: "sprint", board: "project" };
const canonical = (name: string): string | null => {
  const n = name.toLocaleLowerCase();
  const alias = ownLookup(ALIASES, n);
  if (alias) return alias;
  return (QUALIFIER_NAMES as readonly string[]).includes(n) ? n : null;
};

const IS_WORDS = ["open", "done", "subtask", "top", "parent", "recurring", "frog", "noxp"];
const IS_VALUES = [...IS_WORDS, "closed", "completed", "no-xp"];
const PRIORITY_VALUES = ["1", "2", "3", "4", "p1", "p2", "p3", "p4"];
const EFFORT_VALUES = ["s", "m", "l", "xl", "open", "small", "medium", "large", "open-ended", "none", "unsized"];
const DUE_VALUES = ["overdue", "today", "week", "none", "this-week", "nodate"];
const HAS_WORDS = ["subtasks", "note", "repeat", "due", "sprint", "effort", "frog", "noxp"];
const SPRINT_WORDS = ["current", "next", "backlog", "active", "none", "all"];
const EFFORT_ALIASES: Record<string, Effort> = { small: "s", medium: "m", large: "l", "open-ended": "open" };

const EMPTY: Omit<Filters, "sprint"> = {
  search: "",
  boards: [],
  priorities: [],
  dates: [],
  subtasks: "any",
  state: "any",
  has: [],
  no: [],
  efforts: [],
};

function add<T>(list: T[], value: T): void {
  if (!list.includes(value)) list.push(value);
}

function sprintByName(name: string, context: FilterContext, boardId: string) {
  const key = name.trim().toLocaleLowerCase();
  return context.sprintsOf(boardId).find((s) => s.name.trim().toLocaleLowerCase() === key);
}

function boardByName(name: string, context: FilterContext): string | undefined {
  const key = name.trim().toLocaleLowerCase();
  if (key === "inbox") return "inbox";
  for (const [id, n] of context.boardNames) if (id !== "inbox" && n.trim().toLocaleLowerCase() === key) return id;
  return undefined;
}

/** Whether the qualifier accepts a value (lower case). */
function accepts(name: string, value: string, context: FilterContext, boardId: string): boolean {
  switch (name) {
    case "is":
      return IS_VALUES.includes(value);
    case "priority":
      return PRIORITY_VALUES.includes(value);
    case "effort":
      return EFFORT_VALUES.includes(value);
    case "due":
      return DUE_VALUES.includes(value);
    case "has":
    case "no":
      return HAS_WORDS.includes(value);
    case "sprint":
      return SPRINT_WORDS.includes(value) || sprintByName(value, context, boardId) !== undefined;
    case "project":
      return boardByName(value, context) !== undefined;
    default:
      return false;
  }
}

/** Applies one qualifier to the filters being built. */
function apply(f: Filters, name: string, negated: boolean, values: readonly string[], context: FilterContext, boardId: string): void {
  const lower = values.map((v) => v.toLocaleLowerCase());
  if (name === "sprint") {
    const v = lower[0];
    if (v === undefined) return;
    if (v === "current" || v === "active") f.sprint = "active";
    else if (v === "next" || v === "all") f.sprint = v;
    else if (v === "backlog" || v === "none") f.sprint = "backlog";
    else {
      const sprint = sprintByName(values[0] as string, context, boardId);
      if (sprint) f.sprint = sprint.id;
    }
    return;
  }
  for (const [i, v] of lower.entries()) {
    switch (name) {
      case "is":
        if (v === "open") f.state = negated ? "done" : "open";
        else if (v === "done" || v === "closed" || v === "completed") f.state = negated ? "open" : "done";
        else if (v === "subtask") f.subtasks = negated ? "top" : "is";
        else if (v === "top") f.subtasks = negated ? "is" : "top";
        else if (v === "parent") f.subtasks = "has";
        else if (v === "recurring") add(negated ? f.no : f.has, "repeat");
        else if (v === "frog") add(negated ? f.no : f.has, "frog");
        else if (v === "noxp" || v === "no-xp") add(negated ? f.no : f.has, "noxp");
        break;
      case "priority": {
        const m = /^p?([1-4])$/.exec(v);
        if (m) add(f.priorities, Number(m[1]));
        break;
      }
      case "effort": {
        const named = (EFFORTS as readonly string[]).includes(v) ? (v as Effort) : ownLookup(EFFORT_ALIASES, v);
        if (v === "none" || v === "unsized") add(negated ? f.has : f.no, "effort");
        else if (!negated && named) add(f.efforts, named);
        break;
      }
      case "due": {
        const bucket: DateBucket | undefined = v === "this-week" ? "week" : v === "none" ? "nodate" : (DATE_KEYS as readonly string[]).includes(v) ? (v as DateBucket) : undefined;
        if (bucket) add(f.dates, bucket);
        break;
      }
      case "project": {
        const id = boardByName(values[i] as string, context);
        if (id) add(f.boards, id);
        break;
      }
      case "has":
      case "no": {
        const without = name === "no" || negated;
        if (v === "subtasks") {
          if (!without) f.subtasks = "has";
        } else if (v === "sprint" && without) f.sprint = "backlog";
        else if (v === "due" && without) add(f.dates, "nodate");
        else if ((HAS_MEMBERS as readonly string[]).includes(v)) add(without ? f.no : f.has, v as HasMember);
        break;
      }
    }
  }
}

function canonicalOrder<T>(list: readonly T[], order: readonly T[]): T[] {
  return order.filter((x) => list.includes(x));
}

/** The filters a query names, from cleared filters with the current sprint pick. */
export function parseQuery(text: string, context: FilterContext, sprintPick: string, boardId = "all"): Filters {
  const f: Filters = { ...EMPTY, boards: [], priorities: [], dates: [], has: [], no: [], efforts: [], sprint: sprintPick };
  const search: string[] = [];
  for (const token of tokenize(text)) {
    if (token.kind === "qualifier") {
      const name = canonical(token.name);
      if (name) apply(f, name, token.negated, token.values, context, boardId);
      else search.push(token.text);
    } else {
      search.push(...token.text.replace(/^"+|"+$/g, "").split(/\s+/).filter(Boolean));
    }
  }
  f.search = search.join(" ");
  f.priorities.sort((a, b) => a - b);
  f.dates = canonicalOrder(f.dates, DATE_KEYS);
  f.efforts = canonicalOrder(f.efforts, EFFORTS);
  f.has = canonicalOrder(f.has, HAS_MEMBERS);
  f.no = canonicalOrder(f.no, HAS_MEMBERS);
  return f;
}

/** A value as written: quoted (own quotes removed) when it holds white space, a comma or a quote. */
export function writeValue(value: string): string {
  return /[\s,"]/.test(value) ? `"${value.replace(/"/g, "")}"` : value;
}

const writeQualifier = (name: string, values: readonly string[], negated = false) => `${negated ? "-" : ""}${name}:${values.map(writeValue).join(",")}`;

/** A search word the reader would take for a filter is written as a phrase. */
function writeSearch(search: string): string[] {
  return tokenize(search).map((t) => (t.kind === "qualifier" && canonical(t.name) ? `"${t.text}"` : t.text));
}

/** The filters as a query, in a fixed order; the sprint only when asked. */
export function queryText(f: Filters, context: FilterContext, withSprint: boolean, boardId = "all"): string {
  const parts: string[] = [];
  if (f.state !== "any") parts.push(`is:${f.state}`);
  if (f.subtasks === "is") parts.push("is:subtask");
  else if (f.subtasks === "top") parts.push("is:top");
  else if (f.subtasks === "has") parts.push("has:subtasks");
  if (f.priorities.length > 0) parts.push(writeQualifier("priority", [...f.priorities].sort((a, b) => a - b).map(String)));
  if (f.dates.length > 0) parts.push(writeQualifier("due", canonicalOrder(f.dates, DATE_KEYS).map((d) => (d === "nodate" ? "none" : d))));
  if (withSprint && f.sprint !== "all") {
    if (f.sprint === "backlog") parts.push("no:sprint");
    else if (f.sprint === "active") parts.push("sprint:current");
    else if (f.sprint === "next") parts.push("sprint:next");
    else {
      const sprint = context.sprintsOf(boardId).find((s) => s.id === f.sprint);
      if (sprint) parts.push(writeQualifier("sprint", [sprint.name]));
    }
  }
  if (f.boards.length > 0) parts.push(writeQualifier("project", f.boards.map((b) => (b === "inbox" ? "inbox" : (context.boardNames.get(b) ?? b)))));
  if (f.efforts.length > 0) parts.push(writeQualifier("effort", canonicalOrder(f.efforts, EFFORTS)));
  for (const m of ["frog", "noxp"] as const) if (f.has.includes(m)) parts.push(`is:${m}`);
  for (const m of ["frog", "noxp"] as const) if (f.no.includes(m)) parts.push(`-is:${m}`);
  const hasRest = f.has.filter((m) => m !== "frog" && m !== "noxp");
  const noRest = f.no.filter((m) => m !== "frog" && m !== "noxp");
  if (hasRest.length > 0) parts.push(writeQualifier("has", hasRest));
  if (noRest.length > 0) parts.push(writeQualifier("no", noRest));
  if (f.search.trim() !== "") parts.push(...writeSearch(f.search));
  return parts.join(" ");
}

export interface QueryProblem {
  token: Token;
  message: string;
  /** The token's replacement, or null when there is no fix. */
  fix: string | null;
}

function takesText(name: string, context: FilterContext, boardId: string): string {
  switch (name) {
    case "is":
      return IS_WORDS.join(", ");
    case "priority":
      return "1, 2, 3 or 4";
    case "effort":
      return "s, m, l, xl, open or none";
    case "due":
      return "overdue, today, week or none";
    case "has":
    case "no":
      return HAS_WORDS.join(", ");
    case "sprint":
      return context.sprintsOf(boardId).length > 0 ? "current, next, backlog or a sprint’s name" : "current, next, backlog";
    default:
      return "a project’s name, or inbox";
  }
}

function suggestionWords(name: string, context: FilterContext, boardId: string): string[] {
  switch (name) {
    case "is":
      return IS_VALUES;
    case "priority":
      return PRIORITY_VALUES;
    case "effort":
      return EFFORT_VALUES;
    case "due":
      return DUE_VALUES;
    case "has":
    case "no":
      return HAS_WORDS;
    case "sprint":
      return [...SPRINT_WORDS, ...context.sprintsOf(boardId).map((s) => s.name)];
    default:
      return ["inbox", ...[...context.boardNames].filter(([id]) => id !== "inbox").map(([, n]) => n)];
  }
}

/** At most two problems; while typing, the last token waits for a following space. */
export function queryProblems(text: string, context: FilterContext, typing: boolean, boardId = "all"): QueryProblem[] {
  let tokens = tokenize(text);
  if (typing && !/\s$/.test(text)) tokens = tokens.slice(0, -1);
  const problems: QueryProblem[] = [];
  for (const token of tokens) {
    if (problems.length >= 2) break;
    if (token.kind !== "qualifier") continue;
    const name = canonical(token.name);
    if (!name) {
      if (!/^[A-Za-z-]+$/.test(token.name)) continue;
      const known = closestWord(token.name, QUALIFIER_NAMES);
      if (!known) continue;
      problems.push({
        token,
        message: `“${token.name}:” isn’t a filter, so it’s searched for as text.`,
        fix: writeQualifier(known, token.values, token.negated),
      });
      continue;
    }
    const checked = name === "sprint" ? token.values.slice(0, 1) : token.values;
    const unknown = checked.filter((v) => !accepts(name, v.toLocaleLowerCase(), context, boardId));
    if (unknown.length === 0) continue;
    const words = suggestionWords(name, context, boardId);
    let fixable = true;
    const fixed = token.values.map((v) => {
      if (!unknown.includes(v)) return v;
      const near = closestWord(v, words);
      if (near === null || !accepts(name, near.toLocaleLowerCase(), context, boardId)) fixable = false;
      return near ?? v;
    });
    problems.push({
      token,
      message: `${token.name}: doesn’t know “${unknown.join("”, “")}”. It takes ${takesText(name, context, boardId)}.`,
      fix: fixable ? writeQualifier(token.name, fixed, token.negated) : null,
    });
  }
  return problems;
}

/** The text with the token replaced by the fix at its place. */
export function replaceToken(text: string, token: Pick<Token, "start" | "end">, fix: string): string {
  return text.slice(0, token.start) + fix + text.slice(token.end);
}
