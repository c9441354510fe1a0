// A pairing code lives until its end time; the panel counts down to it.

export interface LiveCode {
  code: string;
  /** Epoch ms. */
  endsAt: number;
}

export function liveCode(code: string, expiresIn: number, nowMs: number): LiveCode {
  return { code, endsAt: nowMs + expiresIn * 1000 };
}

/** Whole seconds left, never negative. */
export function secondsLeft(code: LiveCode, nowMs: number): number {
  return Math.max(0, Math.ceil((code.endsAt - nowMs) / 1000));
}

/** "M:SS". */
export function countdownText(seconds: number): string {
  const s = Math.max(0, Math.floor(seconds));
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, "0")}`;
}
