// Whether the service takes new accounts, and its waitlist. Asked before
// anyone is signed in.
import { apiRequest, type RequestFn } from "./request";

export interface SignupStatus {
  mode: "open" | "allowlist";
  accepting: boolean;
  /** Why sign-ups are closed; "paused" is the one the sign-in page tells apart. */
  reason: string | null;
}

export type WaitlistReason = "invite" | "google" | "capacity" | "paused";

/** The reply of GET /signup/status, or null when it is not one. */
export function readSignupStatus(raw: unknown): SignupStatus | null {
  if (typeof raw !== "object" || raw === null || Array.isArray(raw)) return null;
  const o = raw as { [key: string]: unknown };
  if (o.mode !== "open" && o.mode !== "allowlist") return null;
  if (typeof o.accepting !== "boolean") return null;
  return { mode: o.mode, accepting: o.accepting, reason: typeof o.reason === "string" ? o.reason : null };
}

/** The sign-up status; any failure is no status, never an error. */
export async function fetchSignupStatus(request: RequestFn = apiRequest): Promise<SignupStatus | null> {
  try {
    return readSignupStatus(await request("GET", "/signup/status"));
  } catch {
    return null;
  }
}

/** Adds the trimmed address to the waitlist; a refusal throws the service's HttpError. */
export async function joinWaitlist(email: string, reason: WaitlistReason, request: RequestFn = apiRequest): Promise<void> {
  await request("POST", "/signup/waitlist", { email: email.trim(), reason });
}
