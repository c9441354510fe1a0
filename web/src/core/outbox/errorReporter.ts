// The error outbox: the app's own failures, scrubbed, counted and kept in
// local storage until the service takes them, so a crash that kills the
// page is still sent on the next start.
import { describeError, isIgnoredError } from "./describe";
import { reportKey, scrubMessage, scrubStack, scrubStackFrames } from "./scrub";

export type ReportKind = "crash" | "unhandled" | "sync";

export interface StoredReport {
  key: string;
  kind: ReportKind;
  message: string;
  stack: string;
  route: string;
  platform: string;
  count: number;
  session_crash?: true;
  account: string | null;
  at: number;
}

export interface SendResult {
  /** 0 for a network failure. */
  status: number;
  /** The Retry-After header as given, or null. */
  retryAfter: string | null;
}

export interface ReporterDeps {
  read(): string | null;
  write(value: string): void;
  remove(): void;
  readSwitch(): string | null;
  writeSwitch(value: string | null): void;
  send(reports: readonly StoredReport[], account: string | null): Promise<SendResult>;
  now(): number;
  online(): boolean;
  route(): string;
  platform(): string;
  setTimer(fn: () => void, ms: number): unknown;
  clearTimer(handle: unknown): void;
}

export const REPORT_LIMITS = {
  waiting: 20,
  perPage: 50,
  keepMs: 259_200_000,
  perRequest: 20,
  afterReportMs: 5000,
  afterCrashMs: 1000,
  gapMs: 10_000,
  firstBackoffMs: 30_000,
  maxBackoffMs: 600_000,
  defaultRetryAfterS: 60,
} as const;

const EXTENSION = /(chrome|moz|safari|safari-web)-extension:\/\//;

function isStored(value: unknown): value is StoredReport {
  if (typeof value !== "object" || value === null) return false;
  const r = value as Record<string, unknown>;
  return typeof r.key === "string" && typeof r.at === "number";
}

export class ErrorReporter {
  private reports: StoredReport[] = [];
  private made = 0;
  private crashed = false;
  private backoff: number = REPORT_LIMITS.firstBackoffMs;
  private backoffEnd = 0;
  private lastSend = -Infinity;
  private timer: unknown = null;
  private timerAt = Infinity;
  private flushing: Promise<void> | null = null;
  account: string | null = null;

  constructor(private readonly d: ReporterDeps) {
    this.reports = this.load();
  }

  get enabled(): boolean {
    try {
      return this.d.readSwitch() !== "off";
    } catch {
      return true;
    }
  }

  setEnabled(on: boolean): void {
    try {
      if (on) {
        this.d.writeSwitch(null);
        return;
      }
      this.d.writeSwitch("off");
      this.reports = [];
      this.save();
    } catch {
      // Reporting never disturbs the app.
    }
  }

  /** The reports waiting, oldest first (a copy). */
  waiting(): StoredReport[] {
    return this.reports.map((r) => ({ ...r }));
  }

  /** Records a report; whether one was recorded or counted. */
  add(kind: ReportKind, error: unknown, options: { componentStack?: string | undefined } = {}): boolean {
    try {
      return this.record(kind, error, options.componentStack);
    } catch {
      return false;
    }
  }

  private record(kind: ReportKind, error: unknown, componentStack: string | undefined): boolean {
    if (!this.enabled || isIgnoredError(error)) return false;
    if (kind === "sync" && !this.d.online()) return false;
    const described = describeError(error);
    const trimmed = described.message.trim();
    if (trimmed.startsWith("ResizeObserver loop") || trimmed === "Script error" || trimmed === "Script error.") return false;
    const located = described.stack.split("\n").find((l) => l.includes("://"));
    if (located !== undefined && EXTENSION.test(located)) return false;
    const message = scrubMessage(described.message);
    if (message === "") return false;
    const stack = scrubStack(described.stack, componentStack);
    const key = reportKey(kind, message, scrubStackFrames(described.stack).code);
    const firstCrash = kind === "crash" && !this.crashed;
    if (kind === "crash") this.crashed = true;
    const same = this.reports.find((r) => r.key === key && r.account === this.account);
    if (same) {
      same.count++;
      if (firstCrash) same.session_crash = true;
    } else {
      if (this.reports.length >= REPORT_LIMITS.waiting || this.made >= REPORT_LIMITS.perPage) return false;
      this.made++;
      this.reports.push({
        key,
        kind,
        message,
        stack,
        route: this.d.route(),
        platform: this.d.platform(),
        count: 1,
        ...(firstCrash ? { session_crash: true as const } : {}),
        account: this.account,
        at: this.d.now(),
      });
    }
    this.save();
    this.schedule(this.d.now() + (kind === "crash" ? REPORT_LIMITS.afterCrashMs : REPORT_LIMITS.afterReportMs));
    return true;
  }

  /** Sends one batch when allowed; another flush waits its turn. */
  async flush(): Promise<void> {
    while (this.flushing) await this.flushing;
    this.flushing = this.flushOnce().catch(() => undefined);
    try {
      await this.flushing;
    } finally {
      this.flushing = null;
    }
  }

  private earliest(): number {
    return Math.max(this.backoffEnd, this.lastSend + REPORT_LIMITS.gapMs);
  }

  private async flushOnce(): Promise<void> {
    if (this.reports.length === 0 || !this.enabled || !this.d.online()) return;
    const now = this.d.now();
    if (this.earliest() > now) {
      this.schedule(this.earliest());
      return;
    }
    const account = this.reports[0]!.account;
    const batch = this.reports.filter((r) => r.account === account).slice(0, REPORT_LIMITS.perRequest);
    this.lastSend = now;
    let result: SendResult;
    try {
      result = await this.d.send(batch, account);
    } catch {
      result = { status: 0, retryAfter: null };
    }
    const drop = (): void => {
      this.reports = this.reports.filter((r) => !batch.includes(r));
    };
    if (result.status >= 200 && result.status < 300) {
      drop();
      this.backoff = REPORT_LIMITS.firstBackoffMs;
    } else if (result.status === 429) {
      const seconds = Number(result.retryAfter);
      const wait = result.retryAfter !== null && Number.isFinite(seconds) && seconds > 0 ? seconds : REPORT_LIMITS.defaultRetryAfterS;
      this.backoffEnd = this.d.now() + wait * 1000;
    } else if (result.status === 0 || result.status >= 500) {
      this.backoffEnd = this.d.now() + this.backoff;
      this.backoff = Math.min(this.backoff * 2, REPORT_LIMITS.maxBackoffMs);
    } else {
      drop();
    }
    this.save();
    if (this.reports.length > 0) this.schedule(this.earliest());
  }

  /** A requested flush time replaces a pending one only when it is earlier. */
  private schedule(at: number): void {
    if (this.timer !== null && this.timerAt <= at) return;
    if (this.timer !== null) this.d.clearTimer(this.timer);
    this.timerAt = at;
    this.timer = this.d.setTimer(
      () => {
        this.timer = null;
        this.timerAt = Infinity;
        void this.flush();
      },
      Math.max(0, at - this.d.now()),
    );
  }

  private load(): StoredReport[] {
    try {
      const raw = this.d.read();
      if (raw === null) return [];
      const list: unknown = JSON.parse(raw);
      if (!Array.isArray(list)) return [];
      const now = this.d.now();
      return list.filter(isStored).filter((r) => now - r.at < REPORT_LIMITS.keepMs).slice(0, REPORT_LIMITS.waiting);
    } catch {
      return [];
    }
  }

  private save(): void {
    try {
      if (this.reports.length === 0) this.d.remove();
      else this.d.write(JSON.stringify(this.reports));
    } catch {
      // A report that can't be stored is lost; the app goes on.
    }
  }
}
