// Leaving for the new address with a one-time sign-in hand-over, so the
// user arrives signed in.
import { apiRequest, type RequestFn } from "../../core/api/request";
import { originOf } from "./validMovedTo";

export interface Handoff {
  token: string;
  action: string;
}

/**
 * Asks the old service for a hand-over. Its `action` is used only when it
 * lies at the validated move address's origin: the token is a credential and
 * must never be posted anywhere else.
 */
export async function requestHandoff(movedTo: string, request: RequestFn = apiRequest): Promise<Handoff | null> {
  try {
    const reply = await request("POST", "/auth/handoff");
    if (typeof reply !== "object" || reply === null) return null;
    const { token, action } = reply as { token?: unknown; action?: unknown };
    if (typeof token !== "string" || typeof action !== "string" || token === "") return null;
    if (new URL(action).origin !== originOf(movedTo)) return null;
    return { token, action };
  } catch {
    return null;
  }
}

export interface Departure {
  url: string;
  path: string;
  handoff: Handoff | null;
  newTab: boolean;
}

/** Goes to the new address: a form post with the hand-over, else a plain navigation. */
export function goToNewOrigin(d: Departure, doc: Document = document, win: Window = window): void {
  if (!d.handoff) {
    if (d.newTab) win.open(d.url, "_blank", "noopener,noreferrer");
    else win.location.replace(d.url);
    return;
  }
  const form = doc.createElement("form");
  form.method = "POST";
  form.action = d.handoff.action;
  if (d.newTab) {
    form.target = "_blank";
    form.rel = "noopener noreferrer";
  }
  form.style.display = "none";
  for (const [name, value] of [
    ["token", d.handoff.token],
    ["path", d.path],
  ] as const) {
    const input = doc.createElement("input");
    input.type = "hidden";
    input.name = name;
    input.value = value;
    form.appendChild(input);
  }
  doc.body.appendChild(form);
  form.submit();
  if (d.newTab) form.remove();
}
