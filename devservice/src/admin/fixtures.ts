// Figures the stand-in has no source for (the web site's visitors, Google Search Console,
// alert e-mail, the server's machine), set by tests through the test controls.
import { isObject } from "../http/body.js";
import { badRequest } from "../http/errors.js";

export type Fixture = Record<string, unknown>;

export interface AdminFixtures {
  /** The traffic reply's figures (everything but the dates). */
  traffic: Fixture | null;
  /** The search reply's figures; `refresh_days` is what a pull reports. */
  search: Fixture | null;
  /** Alert state over the stand-in's own: `enabled`, `email`, `deep_health`, `rules`, `test_email`. */
  alerts: Fixture | null;
  /** Server figures over the measured ones (disk, memory, version…). */
  server: Fixture | null;
}

export const FIXTURE_KINDS = ["traffic", "search", "alerts", "server"] as const;

export function emptyFixtures(): AdminFixtures {
  return { traffic: null, search: null, alerts: null, server: null };
}

/** Sets the named fixtures; null clears one. */
export function setFixtures(f: AdminFixtures, body: Record<string, unknown>): void {
  for (const kind of FIXTURE_KINDS) {
    if (!(kind in body)) continue;
    const value = body[kind];
    if (value !== null && !isObject(value)) throw badRequest(`${kind} must be an object or null`);
    f[kind] = value;
  }
}
