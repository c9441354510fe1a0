// Whether the service reports that it has moved: its unauthenticated
// /health reply names the new address.
import { CLIENT_HEADER, CLIENT_VALUE } from "../../core/api/config";
import { browserFetch, type Fetcher } from "./timeout";
import { validMovedTo } from "./validMovedTo";

export interface CheckOptions {
  fetcher?: Fetcher;
  /** The origin a move must differ from: the page's unless given; "" on the desktop. */
  currentOrigin?: string;
}

/** The validated move address, or null for no move or any failure. */
export async function checkMoved(base: string, options: CheckOptions = {}): Promise<string | null> {
  const fetcher = options.fetcher ?? browserFetch;
  try {
    const response = await fetcher(`${base}/health`, {
      method: "GET",
      credentials: "omit",
      cache: "no-store",
      headers: { [CLIENT_HEADER]: CLIENT_VALUE },
    });
    if (!response.ok) return null;
    const body: unknown = await response.json();
    const movedTo = typeof body === "object" && body !== null ? (body as { moved_to?: unknown }).moved_to : undefined;
    return options.currentOrigin === undefined ? validMovedTo(movedTo) : validMovedTo(movedTo, options.currentOrigin);
  } catch {
    return null;
  }
}
