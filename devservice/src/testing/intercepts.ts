/** A forced reply for the next `count` matching requests. */
export interface FailRule {
  method: string | null;
  path: string;
  count: number;
  status: number;
  /** JSON body; when absent the usual body for the status. */
  body?: unknown;
  /** A raw text body instead of JSON (to test unreadable replies). */
  raw?: string;
  /** "before": cut the connection unanswered; "after": handle it, then cut the reply. */
  drop?: "before" | "after";
}

export interface DelayRule {
  method: string | null;
  path: string;
  ms: number;
  /** Requests left to delay; null = every one. */
  count: number | null;
}

export interface Intercept {
  delayMs: number;
  fail: FailRule | null;
}

/** Matches the exact path, or every path below one that ends in "/". */
function matches(rule: { method: string | null; path: string }, method: string, path: string): boolean {
  if (rule.method !== null && rule.method !== method) return false;
  return path === rule.path || (rule.path.endsWith("/") && path.startsWith(rule.path));
}

/** The forced failures and delays that tests ask for. */
export class Intercepts {
  private fails: FailRule[] = [];
  private delays: DelayRule[] = [];

  addFail(rule: FailRule): void {
    this.fails.push(rule);
  }

  addDelay(rule: DelayRule): void {
    this.delays.push(rule);
  }

  clear(): void {
    this.fails = [];
    this.delays = [];
  }

  /** What to do with this request; spends one use of each matching rule. */
  take(method: string, path: string): Intercept {
    let delayMs = 0;
    for (const d of this.delays) {
      if (!matches(d, method, path)) continue;
      delayMs = Math.max(delayMs, d.ms);
      if (d.count !== null) d.count--;
    }
    this.delays = this.delays.filter((d) => d.count === null || d.count > 0);
    const fail = this.fails.find((f) => matches(f, method, path)) ?? null;
    if (fail) {
      fail.count--;
      this.fails = this.fails.filter((f) => f.count > 0);
    }
    return { delayMs, fail };
  }
}

/** The body a forced status carries unless the test gave one. */
export function defaultFailBody(status: number, retryAfter: number): Record<string, unknown> {
  switch (status) {
    case 401:
      return { error: "unauthorized" };
    case 413:
      return { error: "quota" };
    case 426:
      return { error: "update_required" };
    case 429:
      return { error: "too_many_requests", retry_after: retryAfter };
    default:
      return { error: `forced ${status}` };
  }
}
