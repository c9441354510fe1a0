// Exchanging a pairing code for a device token. Every failure becomes one
// message for the pairing screen.
import { CLIENT_HEADER, CLIENT_VALUE } from "../../core/api/config";
import { checkMoved } from "../moved/check";
import { browserFetch, fetchJsonWithin, type Fetcher, type JsonReply } from "../moved/timeout";

export const PAIR_LIMIT_MS = 15_000;

/** A pairing failure whose message is shown to the user unchanged. */
export class PairError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "PairError";
  }
}

export interface Paired {
  /** Can differ from the address given, after a move. */
  serverUrl: string;
  token: string;
  user: { id: string; email: string } | null;
}

export const PAIR_MESSAGES = {
  unreachable: (server: string) => `Can’t reach ${server}. Check the address and your internet connection.`,
  tooOld: "This version of Hollyvane is too old for the server. Install the latest version and pair again.",
  wrongCode:
    "That code is wrong or has expired. Create a new one in the web app under Settings → Account → Pair a desktop app.",
  noServer: (server: string) => `No Hollyvane server found at ${server}.`,
  other: (status: number, error: string | null) =>
    `The server couldn’t pair this device (${status}${error !== null ? `: ${error}` : ""}).`,
} as const;

/** The message for a refused pair request; `body` is the parsed reply, or undefined when unreadable. */
export function pairFailureMessage(status: number, body: unknown, server: string): string {
  const raw = typeof body === "object" && body !== null ? (body as { error?: unknown }).error : undefined;
  const error = typeof raw === "string" && raw !== "" ? raw : null;
  if (status === 426) return PAIR_MESSAGES.tooOld;
  if (status === 401) return PAIR_MESSAGES.wrongCode;
  if (status === 400 && error !== null) return `${error.charAt(0).toUpperCase()}${error.slice(1)}.`;
  if (body === undefined || status === 404) return PAIR_MESSAGES.noServer(server);
  return PAIR_MESSAGES.other(status, error);
}

export interface PairDeps {
  fetcher?: Fetcher;
  limitMs?: number;
}

/** Pairs with the server (or where it has moved to); rejects with a `PairError`. */
export async function pair(serverUrl: string, code: string, deviceName: string, deps: PairDeps = {}): Promise<Paired> {
  const fetcher = deps.fetcher ?? browserFetch;
  const moved = await checkMoved(`${serverUrl}/api`, { fetcher, currentOrigin: "" });
  const server = moved ?? serverUrl;
  let response: JsonReply;
  try {
    response = await fetchJsonWithin(
      fetcher,
      `${server}/api/devices/pair`,
      {
        method: "POST",
        credentials: "omit",
        cache: "no-store",
        headers: { "Content-Type": "application/json", [CLIENT_HEADER]: CLIENT_VALUE },
        body: JSON.stringify({ code, name: deviceName }),
      },
      deps.limitMs ?? PAIR_LIMIT_MS,
    );
  } catch {
    throw new PairError(PAIR_MESSAGES.unreachable(server));
  }
  const body = response.body;
  const reply = typeof body === "object" && body !== null ? (body as { token?: unknown; user?: unknown }) : null;
  if (response.ok && reply && typeof reply.token === "string" && reply.token !== "") {
    const u = typeof reply.user === "object" && reply.user !== null ? (reply.user as { id?: unknown; email?: unknown }) : null;
    const user = u && typeof u.id === "string" ? { id: u.id, email: typeof u.email === "string" ? u.email : "" } : null;
    return { serverUrl: server, token: reply.token, user };
  }
  throw new PairError(pairFailureMessage(response.status, body, server));
}
