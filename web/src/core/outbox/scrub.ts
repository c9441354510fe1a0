// Error reports leave the device without the user's data: quoted text,
// object literals, markup, addresses and ids are cut or replaced before a
// report is stored, and stacks keep only file names and positions.

const MESSAGE_READ = 8192;
const STACK_READ = 16384;
const MESSAGE_KEEP = 300;
const CODE_FRAMES = 12;
const COMPONENT_FRAMES = 6;
const QUOTE_KEEP = 3;
const ROUTE_SEGMENTS = 6;

const CLOSER: Record<string, string> = { '"': '"', "`": "`", "'": "'", "“": "”", "‘": "’", "«": "»" };
const SINGLE_LIKE = new Set(["'", "‘", "’"]);
const WORD_CHAR = /[\p{L}\p{N}]/u;

const isWordChar = (c: string | undefined): boolean => c !== undefined && WORD_CHAR.test(c);

/** Quoted text longer than a few characters is cut; apostrophes stay. */
function scrubQuotes(text: string): string {
  let out = "";
  let i = 0;
  while (i < text.length) {
    const c = text[i]!;
    if (SINGLE_LIKE.has(c) && isWordChar(text[i - 1])) {
      out += c;
      i++;
      continue;
    }
    const closer = CLOSER[c];
    if (closer === undefined) {
      out += c;
      i++;
      continue;
    }
    let j = i + 1;
    for (; j < text.length && text[j] !== "\n"; j++) {
      if (text[j] !== closer) continue;
      if (SINGLE_LIKE.has(closer) && isWordChar(text[j + 1])) continue;
      break;
    }
    if (j < text.length && text[j] === closer) {
      const inner = text.slice(i + 1, j);
      out += inner.length > QUOTE_KEEP ? '"…"' : c + inner + closer;
      i = j + 1;
      continue;
    }
    if (SINGLE_LIKE.has(c)) {
      out += c;
      i++;
      continue;
    }
    out += '"…';
    const end = text.indexOf("\n", i);
    i = end < 0 ? text.length : end;
  }
  return out;
}

/** Object literals become "{…}"; markup ends the message. */
function scrubBraces(text: string): string {
  let out = "";
  let i = 0;
  while (i < text.length) {
    const c = text[i]!;
    if (c === "<" && /[A-Za-z/!]/.test(text[i + 1] ?? "")) return `${out}…`;
    if (c !== "{") {
      out += c;
      i++;
      continue;
    }
    let depth = 0;
    let j = i;
    for (; j < text.length; j++) {
      if (text[j] === "{") depth++;
      else if (text[j] === "}" && --depth === 0) break;
    }
    if (j >= text.length) return `${out}{…`;
    out += j === i + 1 ? "{}" : "{…}";
    i = j + 1;
  }
  return out;
}

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

/** One path segment with any id or long number replaced. */
export function scrubSegment(segment: string): string {
  const cut = segment.search(/[?#]/);
  const s = cut < 0 ? segment : segment.slice(0, cut);
  if (UUID.test(s)) return "[id]";
  if (/^\d{6,}$/.test(s)) return "[n]";
  if (/^[0-9a-f]{12,}$/i.test(s)) return "[id]";
  if (/^[\w-]{20,}$/.test(s) && /\d/.test(s) && /[A-Za-z]/.test(s)) return "[id]";
  return s;
}

const scrubPath = (path: string): string => path.split("/").map(scrubSegment).join("/");

function scrubUrl(url: string): string {
  const cut = url.search(/[?#]/);
  const bare = cut < 0 ? url : url.slice(0, cut);
  const sep = bare.indexOf("://");
  if (sep < 0) return `blob:${scrubPath(bare.slice(5))}`;
  const scheme = bare.slice(0, sep + 3);
  const rest = bare.slice(sep + 3);
  const slash = rest.indexOf("/");
  const host = slash < 0 ? rest : rest.slice(0, slash);
  const path = slash < 0 ? "" : rest.slice(slash);
  return scheme + (host.includes("@") ? "[email]" : host) + scrubPath(path);
}

function isEmail(run: string): boolean {
  const at = run.lastIndexOf("@");
  if (at <= 0) return false;
  const domain = run.slice(at + 1);
  return domain.includes(".") && !domain.startsWith(".") && !domain.endsWith(".");
}

function scrubToken(token: string): string {
  const trail = /[.:,?=&#]*$/.exec(token)![0];
  const run = token.slice(0, token.length - trail.length);
  if (run === "") return token;
  let out: string;
  if (run.includes("://") || run.startsWith("blob:")) out = scrubUrl(run);
  else if (isEmail(run)) out = "[email]";
  else if (run.includes("/")) out = scrubPath(run);
  else out = scrubSegment(run);
  return out + trail;
}

const TOKEN = /[\p{L}\p{N}_\-.@+%:/=?&#~]+/gu;

export function scrubMessage(message: string): string {
  let text = message.slice(0, MESSAGE_READ);
  text = scrubQuotes(text);
  text = scrubBraces(text);
  text = text.replace(TOKEN, scrubToken);
  text = text.replace(/\s+/g, " ").trim();
  return text.length > MESSAGE_KEEP ? `${text.slice(0, MESSAGE_KEEP - 1)}…` : text;
}

function scrubFrame(raw: string): string | null {
  let line = raw.trim();
  if (line.startsWith("at ")) line = line.slice(3).trim();
  let name = "";
  let location = line;
  const named = /^(.*?)\s+\((.*)\)$/.exec(line);
  const bare = /^\((.*)\)$/.exec(line);
  if (bare) location = bare[1]!;
  else if (named) [name, location] = [named[1]!, named[2]!];
  else if (!/\s/.test(line) && line.includes("@")) {
    const at = line.indexOf("@");
    [name, location] = [line.slice(0, at), line.slice(at + 1)];
  }
  const pos = /^(.*):(\d+):(\d+)$/.exec(location) ?? /^(.*):(\d+)()$/.exec(location);
  if (!pos) return null;
  const path = pos[1]!;
  const fileWithQuery = path.slice(path.lastIndexOf("/") + 1);
  const cut = fileWithQuery.search(/[?#]/);
  const file = cut < 0 ? fileWithQuery : fileWithQuery.slice(0, cut);
  if (!/^[\w.-]{1,80}$/.test(file)) return null;
  name = name.replace(/^(async|new) /, "");
  const where = `(${file}:${pos[2]}${pos[3] === "" ? "" : `:${pos[3]}`})`;
  return /^[\w$.<>[\]]{1,60}$/.test(name) ? `${name} ${where}` : where;
}

export interface ScrubbedStack {
  code: string[];
  components: string[];
}

export function scrubStackFrames(stack: string, componentStack?: string): ScrubbedStack {
  const text = (componentStack ? `${stack}\ncomponents:\n${componentStack}` : stack).slice(0, STACK_READ);
  const code: string[] = [];
  const components: string[] = [];
  let inComponents = false;
  for (const line of text.split("\n")) {
    if (line.trim() === "components:") {
      inComponents = true;
      continue;
    }
    const frame = scrubFrame(line);
    if (frame === null) continue;
    if (inComponents) {
      if (components.length < COMPONENT_FRAMES) components.push(frame);
    } else if (code.length < CODE_FRAMES) code.push(frame);
  }
  return { code, components };
}

export function scrubStack(stack: string, componentStack?: string): string {
  const { code, components } = scrubStackFrames(stack, componentStack);
  return [...code, ...(components.length > 0 ? ["components:", ...components] : [])].join("\n");
}

const OWNER_SEGMENTS = new Set(["project", "task", "board", "notes"]);

/** The page path with its ids replaced. */
export function scrubRoute(path: string): string {
  const cut = path.search(/[?#]/);
  const parts = (cut < 0 ? path : path.slice(0, cut)).split("/").filter((s) => s !== "").slice(0, ROUTE_SEGMENTS);
  const out: string[] = [];
  for (const s of parts) {
    const prev = out[out.length - 1];
    const owned = prev !== undefined && OWNER_SEGMENTS.has(prev);
    const keep = s === ":id" || (/^[a-z][a-z0-9-]{0,23}$/.test(s) && (s === "all" || s === "inbox" || !owned));
    out.push(keep ? s : ":id");
  }
  return `/${out.join("/")}`;
}

export interface PlatformFacts {
  userAgent: string;
  desktop: boolean;
  standalone: boolean;
  maxTouchPoints: number;
}

function browserName(ua: string): string {
  if (ua.includes("Edg/")) return "Edge";
  if (ua.includes("OPR/")) return "Opera";
  if (ua.includes("SamsungBrowser/")) return "Samsung";
  if (ua.includes("Firefox/") || ua.includes("FxiOS/")) return "Firefox";
  if (ua.includes("Chrome/") || ua.includes("CriOS/") || ua.includes("Chromium/")) return "Chrome";
  if (ua.includes("Safari/")) return "Safari";
  return "browser";
}

function systemName(ua: string, touchPoints: number): string {
  if (ua.includes("iPad") || (ua.includes("Macintosh") && touchPoints > 1)) return "iPadOS";
  if (ua.includes("iPhone") || ua.includes("iPod")) return "iOS";
  if (ua.includes("Android")) return "Android";
  if (ua.includes("CrOS")) return "ChromeOS";
  if (ua.includes("Windows")) return "Windows";
  if (ua.includes("Mac OS X") || ua.includes("Macintosh")) return "macOS";
  if (ua.includes("Linux")) return "Linux";
  return "other";
}

export function platformLabel(f: PlatformFacts): string {
  const system = systemName(f.userAgent, f.maxTouchPoints);
  if (f.desktop) return `desktop · ${system}`;
  return `${f.standalone ? "pwa" : "web"} · ${browserName(f.userAgent)} · ${system}`;
}

/** Reports that differ only in numbers or deeper frames count as one. */
export function reportKey(kind: string, message: string, codeFrames: readonly string[]): string {
  return [kind, message.replace(/\d+/g, "0"), ...codeFrames.slice(0, 3)].join("\n");
}
