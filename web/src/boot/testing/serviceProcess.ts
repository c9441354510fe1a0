// The stand-in service as a child process on 127.0.0.1, for page and
// desktop tests: its origin, the pairing code it printed, its test controls.
import { spawn, type ChildProcess } from "node:child_process";
import { existsSync } from "node:fs";
import { resolve } from "node:path";

const DEVSERVICE = resolve(import.meta.dirname, "../../../../devservice");

export interface ServiceProcess {
  origin: string;
  /** The code printed at start, as XXXX-XXXX. */
  pairingCode: string;
  control<T = any>(method: string, path: string, body?: unknown): Promise<T>;
  close(): Promise<void>;
}

export interface ServiceOptions {
  /** Folder of the web build to serve, or null for none. */
  web?: string | null;
  /** SQLite file; in memory unless given. */
  data?: string;
  port?: number;
}

export async function startService(options: ServiceOptions = {}): Promise<ServiceProcess> {
  const built = resolve(DEVSERVICE, "dist/main.js");
  const entry = existsSync(built) ? [built] : ["--import", "tsx", resolve(DEVSERVICE, "src/main.ts")];
  const args = [...entry, "--port", String(options.port ?? 0), "--test-controls", "--web", options.web ?? "/nonexistent"];
  if (options.data) args.push("--data", options.data);
  const child: ChildProcess = spawn(process.execPath, args, { cwd: DEVSERVICE, stdio: ["ignore", "pipe", "pipe"] });
  let stderr = "";
  child.stderr!.on("data", (d: Buffer) => {
    stderr += d.toString();
  });
  const { origin, pairingCode } = await new Promise<{ origin: string; pairingCode: string }>((ok, fail) => {
    let out = "";
    const timer = setTimeout(() => fail(new Error(`the stand-in did not start: ${stderr}`)), 20_000);
    child.stdout!.on("data", (d: Buffer) => {
      out += d.toString();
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
  child.stdout!.resume();

  return {
    origin,
    pairingCode,
    async control(method, path, body) {
      const res = await fetch(`${origin}/__test/${path}`, {
        method,
        headers: body === undefined ? {} : { "Content-Type": "application/json" },
        body: body === undefined ? undefined : JSON.stringify(body),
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
