// The real desktop executable driven through WebKitWebDriver (Debian's
// webkit2gtk-driver), over plain HTTP on 127.0.0.1 only.
import { spawn, type ChildProcess } from "node:child_process";
import { createServer } from "node:net";

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      const port = typeof address === "object" && address ? address.port : 0;
      server.close(() => resolve(port));
    });
  });
}

/** A WebDriver reply: its JSON carries the result, or the error, as `value`. */
interface Answer {
  status: number;
  body: { value?: unknown } | null;
}

async function http(method: string, url: string, body?: unknown, timeoutMs = 120_000): Promise<Answer> {
  const response = await fetch(url, {
    method,
    headers: { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(timeoutMs),
  });
  const text = await response.text();
  return { status: response.status, body: text ? (JSON.parse(text) as { value?: unknown }) : null };
}

/** WebKitWebDriver with the environment the app it starts inherits. */
export class WebDriverServer {
  private constructor(
    readonly base: string,
    private readonly child: ChildProcess,
  ) {}

  static async start(env: Record<string, string>): Promise<WebDriverServer> {
    // Another process may take the free port first (test files run side by
    // side): the driver then exits, and a new port is tried.
    for (let attempt = 0; attempt < 5; attempt++) {
      const started = await WebDriverServer.startOn(await freePort(), env);
      if (started) return started;
    }
    throw new Error("WebKitWebDriver did not start");
  }

  private static async startOn(port: number, env: Record<string, string>): Promise<WebDriverServer | null> {
    const child = spawn("WebKitWebDriver", [`--port=${port}`, "--host=local"], {
      env: { ...process.env, ...env },
      // The app inherits these; the driver's own pipe keeps them out of the test runner's.
      stdio: ["ignore", "ignore", "pipe"],
    });
    child.stderr!.on("data", (d: Buffer) => {
      if (process.env.HOLLYVANE_TEST_VERBOSE) process.stderr.write(d);
    });
    const exited = new Promise<void>((done) => child.once("exit", () => done()));
    const running = () => child.exitCode === null && child.signalCode === null;
    const base = `http://127.0.0.1:${port}`;
    // A minute or more: a busy machine starts it slowly.
    for (let i = 0; i < 600 && running(); i++) {
      try {
        const status = (await http("GET", `${base}/status`, undefined, 2000)).status;
        // The answer is this driver's only while it still runs.
        if (status === 200 && running()) return new WebDriverServer(base, child);
      } catch {
        // Not listening yet.
      }
      await Promise.race([exited, new Promise((r) => setTimeout(r, 100))]);
    }
    if (running()) {
      child.kill("SIGTERM");
      throw new Error("WebKitWebDriver did not answer");
    }
    child.stderr?.destroy();
    return null;
  }

  async stop(): Promise<void> {
    if (this.child.exitCode === null) {
      const exited = new Promise((r) => this.child.once("exit", r));
      this.child.kill("SIGTERM");
      await exited;
    }
    this.child.stderr?.destroy();
  }
}

/** One run of the app, ended by `close`. */
export class Session {
  private constructor(private readonly base: string) {}

  static async start(server: WebDriverServer, binary: string, args: string[] = ["--automation"]): Promise<Session> {
    const answer = await http("POST", `${server.base}/session`, {
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary, args } } },
    });
    if (answer.status !== 200) throw new Error(`no session: ${JSON.stringify(answer.body)}`);
    const session = new Session(`${server.base}/session/${(answer.body?.value as { sessionId: string }).sessionId}`);
    await session.command("POST", "/timeouts", { script: 120_000 });
    return session;
  }

  private async command(method: string, path: string, body?: unknown): Promise<unknown> {
    const answer = await http(method, this.base + path, body);
    if (answer.status !== 200) throw new Error(`${method} ${path} failed (${answer.status}): ${JSON.stringify(answer.body).slice(0, 2000)}`);
    return answer.body?.value;
  }

  /** Runs a script in the page and returns its value. */
  execute<T = unknown>(script: string, args: unknown[] = []): Promise<T> {
    // The page's value as JSON: what it holds is the script's to promise.
    return this.command("POST", "/execute/sync", { script, args }) as Promise<T>;
  }

  /** Awaits an async function body in the page; rejects with its error text. */
  async run<T = unknown>(body: string, args: unknown[] = []): Promise<T> {
    const script =
      "const done = arguments[arguments.length - 1];\n" +
      "const args = Array.prototype.slice.call(arguments, 0, arguments.length - 1);\n" +
      "const invoke = (...a) => window.__HOLLYVANE__.invoke(...a);\n" +
      `(async () => {\n${body}\n})().then((ok) => done({ ok: ok === undefined ? null : ok }),\n` +
      "  (err) => done({ err: typeof err === 'string' ? err : String((err && err.message) || err) }));";
    const answer = (await this.command("POST", "/execute/async", { script, args })) as { ok?: T; err?: string };
    if (answer.err !== undefined) throw new Error(answer.err);
    return answer.ok as T;
  }

  /**
   * Polls a page expression until it is truthy; returns its value. The limit
   * only catches what never comes: a busy machine can take many times the
   * usual seconds.
   */
  async waitFor<T = unknown>(expression: string, timeoutMs = 60_000): Promise<T> {
    const until = Date.now() + timeoutMs;
    let last: unknown;
    for (;;) {
      try {
        last = await this.execute(`return (${expression});`);
        if (last) return last as T;
      } catch (error) {
        last = error;
      }
      if (Date.now() > until) throw new Error(`timed out waiting for ${expression} (last: ${String(last)})`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  /** The first element matching a CSS selector, as a WebDriver element id. */
  async find(selector: string): Promise<string> {
    const element = (await this.command("POST", "/element", { using: "css selector", value: selector })) as Record<string, string>;
    return Object.values(element)[0]!;
  }

  /** Types into an element (after clearing it), as a user would. */
  async type(selector: string, text: string): Promise<void> {
    const id = await this.find(selector);
    await this.command("POST", `/element/${id}/clear`, {});
    await this.command("POST", `/element/${id}/value`, { text });
  }

  /** Gives a file input a file from disk, as the user's choice in the file chooser would. */
  async chooseFile(selector: string, path: string): Promise<void> {
    await this.command("POST", `/element/${await this.find(selector)}/value`, { text: path });
  }

  async click(selector: string): Promise<void> {
    await this.command("POST", `/element/${await this.find(selector)}/click`, {});
  }

  async screenshot(): Promise<Buffer> {
    return Buffer.from((await this.command("GET", "/screenshot")) as string, "base64");
  }

  async setWindowSize(width: number, height: number): Promise<void> {
    await this.command("POST", "/window/rect", { width, height });
  }

  async close(): Promise<void> {
    try {
      await http("DELETE", this.base, undefined, 30_000);
    } catch {
      // Already gone.
    }
  }
}
