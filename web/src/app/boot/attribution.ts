// Marketing parameters the site kept for this browser session travel with
// the sign-in link, so the service can tell where a new account came from.

export const ATTRIBUTION_KEY = "hollyvane.attribution";

const KEYS = ["utm_source", "utm_medium", "utm_campaign", "utm_content", "utm_term", "ref", "gclid", "fbclid", "rdt_cid"] as const;
const MAX_LENGTH = 200;

/** The listed parameters of the stored object, in the listed order; unreadable content is none. */
export function readAttribution(raw: string | null): [string, string][] {
  if (!raw) return [];
  let parsed: unknown;
  try {
    parsed = JSON.parse(raw);
  } catch {
    return [];
  }
  if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) return [];
  const o = parsed as { [key: string]: unknown };
  const out: [string, string][] = [];
  for (const key of KEYS) {
    const value = Object.prototype.hasOwnProperty.call(o, key) ? o[key] : undefined;
    if (typeof value === "string" && value !== "" && value.length <= MAX_LENGTH) out.push([key, value]);
  }
  return out;
}

/** The link with the parameters appended, each encoded as one value. */
export function withAttribution(href: string, params: readonly [string, string][]): string {
  if (params.length === 0) return href;
  const query = new URLSearchParams(params.map(([k, v]) => [k, v])).toString();
  return `${href}${href.includes("?") ? "&" : "?"}${query}`;
}

/** The session's stored parameters; a storage that cannot be read holds none. */
export function storedAttribution(storage: Pick<Storage, "getItem"> | null = safeSessionStorage()): [string, string][] {
  try {
    return readAttribution(storage?.getItem(ATTRIBUTION_KEY) ?? null);
  } catch {
    return [];
  }
}

function safeSessionStorage(): Storage | null {
  try {
    return typeof sessionStorage === "undefined" ? null : sessionStorage;
  } catch {
    return null;
  }
}
