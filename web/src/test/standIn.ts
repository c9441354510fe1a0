// The stand-in service as a child process on 127.0.0.1, for the tests and the
// benchmarks: its origin and the pairing code it printed, its test controls
// under /__test/, and a clean stop. Only Node modules here: the desktop tests
// compile this file on its own.
import { spawn } from "node:child_process";
import { readdirSync, statSync } from "node:fs";
import { join, resolve } from "node:path";
import { patient } from "./patience";

const DEVSERVICE = resolve(import.meta.dirname, "../../../devservice");

export interface ServiceProcess {
  origin: string;
  /** The code printed at start, as XXXX-XXXX. */
  pairingCode: string;
  /** A call to the test controls under /__test/; resolves with the JSON answer, or null. */
  control<T = unknown>(method: string, path: string, body?: unknown): Promise<T>;
  close(): Promise<void>;
}

export interface ServiceOptions {
  /** Folder of a web build to serve; none unless given. */
  web?: string | null;
  /** SQLite file; in memory unless given. */
  data?: string;
  /** A free port unless given. */
  port?: number;
}

function newestUnder(dir: string): number {
  let newest = 0;
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    newest = Math.max(newest, entry.isDirectory() ? newestUnder(path) : statSync(path).mtimeMs);
  }
  return newest;
}

/** The built stand-in when it is up to date with its sources, else the sources through tsx. */
function entry(): string[] {
  const built = join(DEVSERVICE, "dist/main.js");
  try {
    if (statSync(built).mtimeMs >= newestUnder(join(DEVSERVICE, "src"))) return [built];
  } catch {
    // Not built.
  }
  return ["--import", "tsx", join(DEVSERVICE, "src/main.ts")];
}

export async function startService(options: ServiceOptions = {}): Promise<ServiceProcess> {
  const args = [...entry(), "--port", String(options.port ?? 0), "--test-controls", "--web", options.web ?? "/nonexistent"];
  if (options.data) args.push("--data", options.data);
  const child = spawn(process.execPath, args, { cwd: DEVSERVICE, stdio: ["ignore", "pipe", "pipe"] });
  let stderr = "";
  child.stderr.on("data", (d: Buffer) => {
    stderr += d.toString();
  });
  const { origin, pairingCode } = await new Promise<{ origin: string; pairingCode: string }>((ok, fail) => {
    let out = "";
    // A limit only for a hang: a busy machine starts Node and SQLite slowly, and an exit fails at once.
    const limit = patient(90_000);
    const timer = setTimeout(() => {
      child.kill();
      fail(new Error(`the stand-in did not start within ${limit / 1000} s: ${stderr}`));
    }, limit);
    child.stdout.on("data", (d: Buffer) => {
      out += d.toString();
      // It prints both lines at once when it listens.
      const listening = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(out);
      const code = /pairing code ([A-Z0-9]{4}-[A-Z0-9]{4})/.exec(out);
      if (listening && code) {
        clearTimeout(timer);
        ok({ origin: listening[1]!, pairingCode: code[1]! });
      }
    });
    child.on("exit", (code) => {
      clearTimeout(timer);
      fail(new Error(`the stand-in exited (${code}): ${stderr}`));
    });
  });
  child.stdout.resume();

  return {
    origin,
    pairingCode,
    async control(method, path, body) {
      const send = () =>
        fetch(`${origin}/__test/${path}`, {
          method,
          headers: body === undefined ? {} : { "Content-Type": "application/json" },
          body: body === undefined ? undefined : JSON.stringify(body),
        });
      // A kept-alive connection the stand-in closes just as it is reused (its
      // idle limit reached while a busy test waited) fails before the request
      // is read: sent again once, on a new connection.
      const res = await send().catch((error: unknown) => {
        if (closedUnderfoot(error)) return send();
        throw error;
      });
      const text = await res.text();
      if (!res.ok) throw new Error(`control ${path}: ${res.status} ${text}`);
      return text ? JSON.parse(text) : null;
    },
    async close() {
      if (child.exitCode !== null) return;
      const exited = new Promise((ok) => child.once("exit", ok));
      child.kill("SIGTERM");
      await exited;
    },
  };
}

/** Whether a fetch failed because the server closed the connection under it. */
function closedUnderfoot(error: unknown): boolean {
  const cause = error instanceof Error ? (error.cause as { code?: unknown } | undefined) : undefined;
  return cause?.code === "UND_ERR_SOCKET";
}
