// Notes the service makes (from a template, or seeded defaults) under ids
// the client chooses, so that two devices never each make their own copy.
import { accountHeader, apiRequest, segment, type RequestFn } from "../api/request";
import { HttpError } from "../api/errors";
import type { RecordEngine } from "../data/engine";
import { withAccount } from "../sync/guard";

export interface FromTemplateRequest {
  title: string;
  folder_id: string | null;
  order: string;
  template_id: string | null;
  vars: Record<string, string>;
}

/** A default template seeded with its text as it stands. */
export interface SeedTemplateRequest {
  text: string;
  title: string;
  folder_id: string | null;
  order: "";
  is_template: true;
}

export interface MadeNote {
  created: boolean;
  id: string;
  rev: number;
}

/** The template is gone (the service answered 404 `template_not_found`). */
export const isTemplateNotFound = (error: unknown): boolean =>
  error instanceof HttpError && error.status === 404 && error.message === "template_not_found";

/** The note was deleted for good (410). */
export const isGoneForGood = (error: unknown): boolean => error instanceof HttpError && error.status === 410;

export function readMadeNote(raw: unknown): MadeNote {
  const r = typeof raw === "object" && raw !== null ? (raw as Record<string, unknown>) : {};
  if (typeof r.created !== "boolean" || typeof r.id !== "string" || typeof r.rev !== "number" || !Number.isFinite(r.rev)) {
    throw new Error("The server sent an unreadable reply.");
  }
  return { created: r.created, id: r.id, rev: r.rev };
}

export function noteFromTemplateCall(engine: RecordEngine, request: RequestFn = apiRequest) {
  return (noteId: string, body: FromTemplateRequest | SeedTemplateRequest): Promise<MadeNote> =>
    withAccount(engine, async (account) =>
      readMadeNote(await request("POST", `/notes/${segment(noteId)}/from-template`, body, accountHeader(account()))),
    );
}

export interface LogHeadingRequest {
  heading: string;
  title: string;
  folder_id: string | null;
  order: string;
}

/** A dated section of a log note: whether this request added it, the body revision, and the line to reveal. */
export interface LogHeading {
  inserted: boolean;
  rev: number;
  anchor: string;
}

export function readLogHeading(raw: unknown): LogHeading {
  const r = typeof raw === "object" && raw !== null ? (raw as Record<string, unknown>) : {};
  if (typeof r.inserted !== "boolean" || typeof r.anchor !== "string" || typeof r.rev !== "number" || !Number.isFinite(r.rev)) {
    throw new Error("The server sent an unreadable reply.");
  }
  return { inserted: r.inserted, rev: r.rev, anchor: r.anchor };
}

/** Asks the service for a log note's section under a heading, making the note when it doesn't exist. */
export function logHeadingCall(engine: RecordEngine, request: RequestFn = apiRequest) {
  return (noteId: string, body: LogHeadingRequest): Promise<LogHeading> =>
    withAccount(engine, async (account) =>
      readLogHeading(await request("POST", `/notes/${segment(noteId)}/log-heading`, body, accountHeader(account()))),
    );
}
