// The service calls of attachments: status and chunk uploads through the
// account guard, and the download of the bytes.
import { apiConfig, type ApiConfig } from "../api/config";
import { ensureOk } from "../api/errors";
import { withAccount } from "../sync/guard";
import { accountHeader, authOptions, segment } from "../api/request";
import type { RecordEngine } from "../data/engine";

/** What the service holds of a file. */
export interface UploadStatus {
  /** The whole file arrived and matched its hash. */
  stored: boolean;
  /** Bytes held of an unfinished upload. */
  received: number;
}

export interface UploadTransport {
  status(hash: string): Promise<unknown>;
  /** Sends one chunk at `offset` of a file of `size` bytes; the reply is the new status. */
  put(hash: string, offset: number, size: number, chunk: Uint8Array): Promise<unknown>;
}

/** Thrown for a status that is not {stored, received}. */
export class UnreadableStatus extends Error {
  constructor() {
    super("The server sent an unreadable upload status.");
    this.name = "UnreadableStatus";
  }
}

export function readStatus(raw: unknown): UploadStatus {
  if (typeof raw !== "object" || raw === null) throw new UnreadableStatus();
  const { stored, received } = raw as { [key: string]: unknown };
  const count = typeof received === "number" && Number.isSafeInteger(received) && received >= 0 ? received : null;
  if (stored !== true && count === null) throw new UnreadableStatus();
  return { stored: stored === true, received: count ?? 0 };
}

/** The API path of a file's bytes. */
function path(hash: string): string {
  return `/attachments/${segment(hash)}`;
}

/** The address of a file's bytes; a browser loads it with its cookies. */
export function attachmentUrl(hash: string, config: ApiConfig = apiConfig): string {
  return `${config.base}${path(hash)}`;
}

type Fetch = typeof fetch;
const pageFetch: Fetch = (...args) => fetch(...args);

/** The bytes, fetched with the authentication headers but without the browser's marker. */
export async function downloadAttachment(hash: string, config: ApiConfig = apiConfig, fetcher: Fetch = pageFetch): Promise<Blob> {
  const auth = authOptions({}, config, { marker: false });
  const response = await ensureOk(
    await fetcher(attachmentUrl(hash, config), { headers: auth.headers, credentials: auth.credentials }),
  );
  return response.blob();
}

/** Status and upload calls for the replica's account. */
export function attachmentTransport(engine: RecordEngine, config: ApiConfig = apiConfig, fetcher: Fetch = pageFetch): UploadTransport {
  const call = (method: string, url: string, account: string | null, body?: Uint8Array): Promise<unknown> => {
    const headers: Record<string, string> = { ...accountHeader(account) };
    if (body) headers["Content-Type"] = "application/octet-stream";
    const auth = authOptions(headers, config);
    return fetcher(url, { method, headers: auth.headers, credentials: auth.credentials, body: body as BodyInit | undefined })
      .then(ensureOk)
      .then((response) => response.json());
  };
  // An id that cannot be a path segment fails before anything is sent.
  return {
    status: async (hash) => {
      const url = `${config.base}${path(hash)}/status`;
      return withAccount(engine, (account) => call("GET", url, account()));
    },
    put: async (hash, offset, size, chunk) => {
      const url = `${config.base}${path(hash)}?offset=${offset}&size=${size}`;
      return withAccount(engine, (account) => call("PUT", url, account(), chunk));
    },
  };
}
