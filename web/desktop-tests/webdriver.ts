// The real desktop executable driven through WebKitWebDriver (Debian's
// webkit2gtk-driver), over plain HTTP on 127.0.0.1 only.
import { spawn, type ChildProcess } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { createServer } from "node:net";
import { patient } from "./limits";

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

async function http(method: string, url: string, body?: unknown, timeoutMs: number | null = 120_000, signal?: AbortSignal): Promise<Answer> {
  const signals = [...(timeoutMs === null ? [] : [AbortSignal.timeout(timeoutMs)]), ...(signal ? [signal] : [])];
  const response = await fetch(url, {
    method,
    headers: { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: signals.length ? AbortSignal.any(signals) : undefined,
  });
  const text = await response.text();
  return { status: response.status, body: text ? (JSON.parse(text) as { value?: unknown }) : null };
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** The processes whose parent is `parent`, read from /proc. */
function childrenOf(parent: number): number[] {
  const found: number[] = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      // "pid (name) state ppid …": the name may hold spaces and parentheses.
      const stat = readFileSync(`/proc/${entry}/stat`, "latin1");
      if (Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]) === parent) found.push(Number(entry));
    } catch {
      // Gone meanwhile.
    }
  }
  return found;
}

/** A launch that did not give a session, saying which step failed and what the driver and the app printed. */
export class LaunchError extends Error {
  constructor(
    what: string,
    readonly output: string,
  ) {
    super(output ? `${what}\n--- what WebKitWebDriver and the app printed:\n${output}` : what);
    this.name = "LaunchError";
  }
}

/** WebKitWebDriver with the environment the app it starts inherits. */
export class WebDriverServer {
  /** What the driver printed, the app's output with it (it inherits the driver's), up to the last 64 KiB. */
  private printed = "";
  /** How much was printed before the kept part began. */
  private dropped = 0;

  private constructor(
    readonly base: string,
    private readonly child: ChildProcess,
  ) {
    child.stderr!.on("data", (d: Buffer) => {
      if (process.env.HOLLYVANE_TEST_VERBOSE) process.stderr.write(d);
      this.printed += d.toString("utf8");
      if (this.printed.length > 65_536) {
        this.dropped += this.printed.length - 32_768;
        this.printed = this.printed.slice(-32_768);
      }
    });
  }

  static async start(env: Record<string, string>): Promise<WebDriverServer> {
    // Another process may take the free port first (test files run side by
    // side): the driver then exits, and a new port is tried.
    for (let attempt = 0; attempt < 5; attempt++) {
      const started = await WebDriverServer.startOn(await freePort(), env);
      if (started) return started;
    }
    throw new Error("WebKitWebDriver did not start: it exited five times, each on a free port");
  }

  private static async startOn(port: number, env: Record<string, string>): Promise<WebDriverServer | null> {
    const child = spawn("WebKitWebDriver", [`--port=${port}`, "--host=local"], {
      env: { ...process.env, ...env },
      // The app inherits these; the driver's own pipe keeps them out of the test runner's.
      stdio: ["ignore", "ignore", "pipe"],
    });
    const server = new WebDriverServer(`http://127.0.0.1:${port}`, child);
    const exited = new Promise<void>((done) => child.once("exit", () => done()));
    const until = Date.now() + patient(60_000);
    while (server.running() && Date.now() < until) {
      try {
        const status = (await http("GET", `${server.base}/status`, undefined, 2000)).status;
        // The answer is this driver's only while it still runs.
        if (status === 200 && server.running()) return server;
      } catch {
        // Not listening yet.
      }
      await Promise.race([exited, sleep(100)]);
    }
    if (server.running()) {
      await server.stop();
      throw new LaunchError(`WebKitWebDriver did not answer on port ${port} within ${patient(60_000) / 1000} s`, server.output(0));
    }
    child.stderr?.destroy();
    return null;
  }

  running(): boolean {
    return this.child.exitCode === null && this.child.signalCode === null;
  }

  private exit(): string {
    return this.child.signalCode ? `signal ${this.child.signalCode}` : `code ${this.child.exitCode}`;
  }

  /** Where the printed output stands now, to read what comes after it. */
  mark(): number {
    return this.dropped + this.printed.length;
  }

  /** The last lines printed since `mark`. */
  output(mark: number): string {
    const since = this.printed.slice(Math.max(0, mark - this.dropped));
    return since.trimEnd().split("\n").slice(-40).join("\n");
  }

  /** The processes the driver started: the app, while it runs. */
  apps(): number[] {
    return this.child.pid === undefined ? [] : childrenOf(this.child.pid);
  }

  /** Starts the app and its WebDriver session; rejects with what failed. */
  async launch(binary: string, args: string[], limitMs: number): Promise<string> {
    const mark = this.mark();
    const started = Date.now();
    const cancel = new AbortController();
    let answer: Answer | undefined;
    let failure: unknown;
    let settled = false;
    void http("POST", `${this.base}/session`, { capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary, args } } } }, null, cancel.signal).then(
      (a) => ((answer = a), (settled = true)),
      (e: unknown) => ((failure = e), (settled = true)),
    );
    // The driver waits for the app's automation to connect for as long as
    // the app runs, and for ever if it exits first: so this watches both.
    let app: number | undefined;
    let goneAt: number | undefined;
    const fail = async (what: string): Promise<never> => {
      cancel.abort();
      // Whatever of the app still runs would outlive the failed launch.
      for (const pid of this.apps()) {
        try {
          process.kill(pid, "SIGKILL");
        } catch {
          // Gone meanwhile.
        }
      }
      await sleep(200);
      throw new LaunchError(what, this.output(mark));
    };
    while (!settled) {
      await sleep(100);
      if (settled) break;
      if (!this.running()) return fail(`WebKitWebDriver exited (${this.exit()}) while it started the app`);
      const apps = this.apps();
      if (apps.length > 0) {
        app = apps[0];
        goneAt = undefined;
      } else if (app !== undefined) {
        // The app exited; the driver may still answer with why, else it never will.
        goneAt ??= Date.now();
        if (Date.now() - goneAt > 5000) return fail(`the app (process ${app}) exited before its WebDriver session came up`);
      }
      if (Date.now() - started > limitMs) {
        return fail(
          app === undefined
            ? `no app ran under WebKitWebDriver within ${limitMs / 1000} s: it did not start, or exited at once`
            : `the app (process ${app}) runs, but its WebDriver session did not come up within ${limitMs / 1000} s`,
        );
      }
    }
    if (!answer) return fail(`WebKitWebDriver's connection failed while it started the app: ${String(failure)}`);
    const value = answer.body?.value as { sessionId?: string; message?: string; error?: string } | undefined;
    if (answer.status !== 200 || !value?.sessionId) {
      return fail(`WebKitWebDriver did not create the session (${answer.status}): ${JSON.stringify(answer.body).slice(0, 2000)}`);
    }
    return value.sessionId;
  }

  async stop(): Promise<void> {
    if (this.running()) {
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

  /**
   * Starts the app through the driver and waits for its window; a limit
   * only for a hang, and a failure says which step failed.
   */
  static async start(server: WebDriverServer, binary: string, args: string[] = ["--automation"]): Promise<Session> {
    const started = Date.now();
    const id = await server.launch(binary, args, patient(90_000));
    // A slow start is worth seeing in the log even when it passes.
    const took = (Date.now() - started) / 1000;
    if (took > 30) console.warn(`the app's WebDriver session took ${took.toFixed(0)} s to come up`);
    const session = new Session(`${server.base}/session/${id}`);
    try {
      await session.command("POST", "/timeouts", { script: patient(120_000) });
      // The session drives the app's window: it is there, with a page in it.
      await session.command("GET", "/window");
    } catch (error) {
      await session.close();
      throw new LaunchError(`the app's window did not come up in its WebDriver session: ${String(error)}`, server.output(0));
    }
    return session;
  }

  private async command(method: string, path: string, body?: unknown): Promise<unknown> {
    // Longer than the page's script limit, so the driver says when a script overran.
    const answer = await http(method, this.base + path, body, patient(150_000));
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
   * usual seconds, and a small machine gets a longer limit.
   */
  async waitFor<T = unknown>(expression: string, timeoutMs = 60_000): Promise<T> {
    const until = Date.now() + patient(timeoutMs);
    let last: unknown;
    for (;;) {
      try {
        last = await this.execute(`return (${expression});`);
        if (last) return last as T;
      } catch (error) {
        last = error;
      }
      if (Date.now() > until) throw new Error(`timed out waiting for ${expression} (last: ${String(last)})`);
      await sleep(100);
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

  /** A primary-button click at a point of the viewport, as the mouse makes it. */
  async clickAt(x: number, y: number): Promise<void> {
    await this.command("POST", "/actions", {
      actions: [
        {
          type: "pointer",
          id: "mouse",
          parameters: { pointerType: "mouse" },
          actions: [
            { type: "pointerMove", x, y, origin: "viewport" },
            { type: "pointerDown", button: 0 },
            { type: "pointerUp", button: 0 },
          ],
        },
      ],
    });
  }

  /** Presses and releases one key (a character, or a WebDriver key code such as "\uE010" for End) where the focus is. */
  async pressKey(key: string): Promise<void> {
    await this.command("POST", "/actions", {
      actions: [{ type: "key", id: "keyboard", actions: [{ type: "keyDown", value: key }, { type: "keyUp", value: key }] }],
    });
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
