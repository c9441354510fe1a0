// Every call to the service goes through here: one base URL, the
// authentication headers of this page, JSON in and out.
import {
  ACCOUNT_HEADER,
  CLIENT_HEADER,
  CLIENT_VALUE,
  MARKER_HEADER,
  MARKER_VALUE,
  apiConfig,
  type ApiConfig,
} from "./config";
import { ensureOk } from "./errors";

export type Headers = Record<string, string>;

export interface AuthOptions {
  headers: Headers;
  credentials: RequestCredentials;
}

export interface AuthChoice {
  /** false leaves out the browser's marker header (attachment downloads). */
  marker?: boolean;
}

/**
 * The given headers plus the authentication headers, and the credentials
 * mode: a device token travels as a Bearer header without cookies; a
 * browser sends its cookie and the marker.
 */
export function authOptions(headers: Headers = {}, config: ApiConfig = apiConfig, choice: AuthChoice = {}): AuthOptions {
  const out: Headers = { ...headers };
  if (config.token) out.Authorization = `Bearer ${config.token}`;
  else if (choice.marker !== false) out[MARKER_HEADER] = MARKER_VALUE;
  out[CLIENT_HEADER] = CLIENT_VALUE;
  return { headers: out, credentials: config.token ? "omit" : "same-origin" };
}

/** The header naming the replica's account, or none when it has no account. */
export function accountHeader(account: string | null | undefined): Headers {
  return account ? { [ACCOUNT_HEADER]: account } : {};
}

/** An id that cannot be one segment of a service path. */
export class UnsafePathId extends Error {
  constructor(id: string) {
    super(`can’t put the id ${JSON.stringify(id)} in a service path`);
    this.name = "UnsafePathId";
  }
}

// C0 and C1 controls and DEL.
// eslint-disable-next-line no-control-regex
const CONTROL = /[\u0000-\u001f\u007f-\u009f]/;

/**
 * One path segment taken from an id, encoded so that it can never change the
 * path. Ids that would (or that the service refuses) throw UnsafePathId:
 * empty, "." and ".." (which URLs resolve, encoded or not), and any id with
 * "/" or a control character.
 */
export function segment(id: string): string {
  if (id === "" || id === "." || id === ".." || id.includes("/") || CONTROL.test(id)) throw new UnsafePathId(id);
  return encodeURIComponent(id);
}

/** Makes a call and returns the parsed JSON reply. */
export type RequestFn = (method: string, path: string, body?: unknown, headers?: Headers) => Promise<unknown>;

/**
 * A request function over one configuration, read at each call (the desktop
 * may point the page at another server while it runs).
 */
export function requestWith(config: ApiConfig, fetcher: typeof fetch = (...args) => fetch(...args)): RequestFn {
  return async (method, path, body, headers = {}) => {
    const given: Headers = { ...headers };
    if (body !== undefined) given["Content-Type"] = "application/json";
    const auth = authOptions(given, config);
    const response = await ensureOk(
      await fetcher(`${config.base}${path}`, {
        method,
        headers: auth.headers,
        credentials: auth.credentials,
        body: body === undefined ? undefined : JSON.stringify(body),
      }),
    );
    // No Content has nothing to parse; any other 2xx must be JSON.
    if (response.status === 204) return null;
    return response.json();
  };
}

/** `requestWith` over the page's configuration. */
export const apiRequest: RequestFn = requestWith(apiConfig);
