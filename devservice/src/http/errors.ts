/**
 * An error reply: the status, the JSON body ({"error": …} plus any fields the clients read)
 * and extra headers. Handlers throw it; the transport turns it into the reply.
 */
export class ApiError extends Error {
  constructor(
    readonly status: number,
    readonly body: Record<string, unknown>,
    readonly headers: Record<string, string> = {},
  ) {
    super(typeof body.error === "string" ? body.error : `HTTP ${status}`);
  }
}

export function apiError(
  status: number,
  error: string,
  extra: Record<string, unknown> = {},
): ApiError {
  return new ApiError(status, { error, ...extra });
}

export const badRequest = (error: string): ApiError => apiError(400, error);
export const unauthorized = (error = "unauthorized"): ApiError => apiError(401, error);
export const forbidden = (error: string): ApiError => apiError(403, error);
export const notFound = (error = "not found"): ApiError => apiError(404, error);

/** 429 with the wait in the body (read by the sync client) and in Retry-After (the outboxes). */
export function tooManyRequests(retryAfterSeconds: number, error = "too_many_requests"): ApiError {
  const s = Math.max(1, Math.ceil(retryAfterSeconds));
  return new ApiError(429, { error, retry_after: s }, { "Retry-After": String(s) });
}

/** The client went away while its request body was being read: nothing to answer. */
export class RequestAborted extends Error {
  constructor() {
    super("upload aborted");
    this.name = "RequestAborted";
  }
}
