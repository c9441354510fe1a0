import type { IncomingMessage } from "node:http";
import { ApiError, RequestAborted, badRequest } from "./errors.js";

export const MiB = 1024 * 1024;

/** Reads the whole body, refusing more than `limit` bytes with 413. */
export async function readBody(req: IncomingMessage, limit: number): Promise<Buffer> {
  const declared = Number(req.headers["content-length"]);
  if (Number.isFinite(declared) && declared > limit) throw tooLarge(limit);
  const chunks: Buffer[] = [];
  let size = 0;
  try {
    for await (const chunk of req as AsyncIterable<Buffer>) {
      size += chunk.length;
      if (size > limit) {
        req.resume();
        throw tooLarge(limit);
      }
      chunks.push(chunk);
    }
  } catch (error) {
    // A client that gives up is no fault of the service's.
    if (req.destroyed && !(error instanceof ApiError)) throw new RequestAborted();
    throw error;
  }
  return Buffer.concat(chunks, size);
}

function tooLarge(limit: number): ApiError {
  return new ApiError(413, {
    error: `request body too large (at most ${Math.floor(limit / MiB)} MiB)`,
  });
}

/** Reads a JSON body; an empty body is null. */
export async function readJson(req: IncomingMessage, limit = MiB): Promise<unknown> {
  const raw = await readBody(req, limit);
  if (raw.length === 0) return null;
  try {
    return JSON.parse(raw.toString("utf8")) as unknown;
  } catch {
    throw badRequest("request body is not valid JSON");
  }
}

/** Reads a JSON object body, refusing anything else. */
export async function readJsonObject(
  req: IncomingMessage,
  limit = MiB,
): Promise<Record<string, unknown>> {
  const body = await readJson(req, limit);
  if (!isObject(body)) throw badRequest("request body must be a JSON object");
  return body;
}

export async function readForm(req: IncomingMessage, limit = 64 * 1024): Promise<URLSearchParams> {
  const raw = await readBody(req, limit);
  return new URLSearchParams(raw.toString("utf8"));
}

export function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}
