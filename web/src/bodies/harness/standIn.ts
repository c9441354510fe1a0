// Node side of the browser tests: builds the harness page and starts the
// stand-in service serving it at its origin, with its test controls.
import { spawn } from "node:child_process";
import { readdirSync, statSync } from "node:fs";
import { join, resolve } from "node:path";
import { build } from "vite";

const here = import.meta.dirname;
const DEVSERVICE = resolve(here, "../../../../devservice");
export const HARNESS_DIST = resolve(here, "../../../test-results/bodies-dist");

export async function buildHarness(): Promise<void> {
  await build({ configFile: resolve(here, "vite.config.ts"), logLevel: "error" });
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
function command(): string[] {
  const built = join(DEVSERVICE, "dist/main.js");
  try {
    if (statSync(built).mtimeMs >= newestUnder(join(DEVSERVICE, "src"))) return [built];
  } catch {
    // Not built.
  }
  return ["--import", "tsx", join(DEVSERVICE, "src/main.ts")];
}

export interface HarnessService {
  origin: string;
  control(method: string, path: string, body?: unknown): Promise<any>;
  close(): Promise<void>;
}

/** The stand-in on a free port of 127.0.0.1, serving the harness page; its data in memory unless a file is given. */
export async function startHarnessService(data?: string): Promise<HarnessService> {
  const args = ["--port", "0", "--test-controls", "--web", HARNESS_DIST, ...(data ? ["--data", data] : [])];
  const child = spawn(process.execPath, [...command(), ...args], {
    cwd: DEVSERVICE,
    stdio: ["ignore", "pipe", "pipe"],
  });
  let stderr = "";
  child.stderr.on("data", (d: Buffer) => {
    stderr += d.toString();
  });
  const origin = await new Promise<string>((ok, fail) => {
    let out = "";
    const timer = setTimeout(() => fail(new Error(`stand-in did not start: ${stderr}`)), 20_000);
    child.stdout.on("data", (d: Buffer) => {
      out += d.toString();
      const m = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        ok(m[1]!);
      }
    });
    child.on("exit", (code) => {
      clearTimeout(timer);
      fail(new Error(`stand-in exited (${code}): ${stderr}`));
    });
  });
  child.stdout.resume();
  return {
    origin,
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
