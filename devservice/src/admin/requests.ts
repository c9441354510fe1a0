const HOUR_MS = 3_600_000;

/** Requests and server errors per hour, for the console's last-24-hours figures. */
export class RequestCounter {
  private readonly hours = new Map<number, { requests: number; errors: number }>();

  constructor(private readonly now: () => number) {}

  count(status: number): void {
    const hour = Math.floor(this.now() / HOUR_MS);
    let h = this.hours.get(hour);
    if (!h) {
      h = { requests: 0, errors: 0 };
      this.hours.set(hour, h);
      for (const old of this.hours.keys()) if (old < hour - 24) this.hours.delete(old);
    }
    h.requests += 1;
    if (status >= 500) h.errors += 1;
  }

  last24h(): { requests: number; errors: number } {
    const from = Math.floor(this.now() / HOUR_MS) - 23;
    let requests = 0;
    let errors = 0;
    for (const [hour, h] of this.hours) {
      if (hour < from) continue;
      requests += h.requests;
      errors += h.errors;
    }
    return { requests, errors };
  }
}
