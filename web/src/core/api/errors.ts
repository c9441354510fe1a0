// Failed calls: the service answered, but with a status outside 2xx.

/** A service reply outside 200–299. The message is the body's `error` text, else the status text. */
export class HttpError extends Error {
  readonly status: number;
  /** The reply's JSON object, or null when it had none. */
  readonly body: Record<string, unknown> | null;

  constructor(status: number, statusText: string, body: unknown) {
    const object = typeof body === "object" && body !== null && !Array.isArray(body) ? (body as Record<string, unknown>) : null;
    const error = object?.error;
    super(typeof error === "string" ? error : statusText || `HTTP ${status}`);
    this.name = "HttpError";
    this.status = status;
    this.body = object;
  }
}

export function isHttpError(error: unknown): error is HttpError {
  return error instanceof HttpError;
}

/** The service refuses this version of the application. */
export function isTooOld(error: unknown): boolean {
  return error instanceof HttpError && error.status === 426;
}

/** The service serves another account than the one a guarded call named. */
export function isAccountMismatch(error: unknown): boolean {
  return error instanceof HttpError && error.status === 409 && error.message === "account_mismatch";
}

/** Returns a 2xx response unchanged; otherwise reads its JSON body (if any) and throws the HttpError. */
export async function ensureOk(response: Response): Promise<Response> {
  if (response.ok) return response;
  let body: unknown = null;
  try {
    body = await response.json();
  } catch {
    // No readable body: the status text stands as the message.
  }
  throw new HttpError(response.status, response.statusText, body);
}
