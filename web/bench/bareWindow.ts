// The floor under the desktop start: build/desktop/bench/bare_window, a window
// and web view built as the app builds its own, showing a blank page that
// posts one message when painted. Each run is a fresh process with fresh
// folders, as the app's runs are.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createInterface } from "node:readline";
import { treeMemory, type ProcessMemory } from "./processMemory";

export const BARE_WINDOW =
  process.env.HOLLYVANE_BARE_WINDOW ?? resolve(import.meta.dirname, "../../build/desktop/bench/bare_window");

export interface BareRun {
  /** Process start to the first painted frame, ms. */
  ms: number;
  memory: ProcessMemory[];
}

/** One start of the bare window, measured and ended. */
export async function bareRun(): Promise<BareRun> {
  if (!existsSync(BARE_WINDOW)) throw new Error(`${BARE_WINDOW} is not built`);
  const home = mkdtempSync(join(tmpdir(), "hollyvane-bare-"));
  const child = spawn(BARE_WINDOW, [join(home, "webview")], {
    env: {
      ...process.env,
      HOME: home,
      XDG_DATA_HOME: join(home, "data"),
      XDG_CACHE_HOME: join(home, "cache"),
      MESA_SHADER_CACHE_DISABLE: "true",
    },
    stdio: ["pipe", "pipe", "inherit"],
  });
  const exited = new Promise<void>((ok) => child.once("exit", () => ok()));
  try {
    const line = await new Promise<string>((ok, fail) => {
      const timer = setTimeout(() => fail(new Error("the bare window did not paint within 60 s")), 60_000);
      createInterface({ input: child.stdout! }).once("line", (text) => {
        clearTimeout(timer);
        ok(text);
      });
      child.once("exit", (code) => fail(new Error(`the bare window ended (${code}) before painting`)));
    });
    const figures = JSON.parse(line) as { startedAt: number; paintedAt: number; pid: number };
    // As the app's memory is read: once the first frame is there and the page settled.
    await new Promise((ok) => setTimeout(ok, 1000));
    return { ms: figures.paintedAt - figures.startedAt, memory: treeMemory(figures.pid) };
  } finally {
    child.stdin!.end();
    const timer = setTimeout(() => child.kill("SIGKILL"), 10_000);
    await exited;
    clearTimeout(timer);
    rmSync(home, { recursive: true, force: true });
  }
}
