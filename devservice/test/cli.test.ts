import { type ChildProcess, spawn } from "node:child_process";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterEach, describe, expect, it } from "vitest";
import { request, stamp } from "./helpers.js";
import { tempDir } from "./tempDir.js";

const here = fileURLToPath(new URL("..", import.meta.url));
const tsx = join(here, "node_modules", ".bin", "tsx");

interface Running {
  child: ChildProcess;
  lines: string[];
  origin: string;
  code: string;
  email: string;
}

/** Starts the command line as `make run` does and reads the lines it prints. */
function startCli(args: string[]): Promise<Running> {
  const child = spawn(tsx, [join(here, "src", "main.ts"), ...args], { stdio: ["ignore", "pipe", "pipe"] });
  const lines: string[] = [];
  return new Promise((resolve, reject) => {
    let buffer = "";
    // Generous: the machine may be busy building everything else at the same time.
    const timer = setTimeout(() => {
      // Never leave a stand-in running behind a failed start.
      child.kill("SIGKILL");
      reject(new Error(`no start: ${lines.join("\n")}`));
    }, 60_000);
    child.stdout!.on("data", (d: Buffer) => {
      buffer += d.toString();
      const parts = buffer.split("\n");
      buffer = parts.pop()!;
      lines.push(...parts);
      const origin = lines.map((l) => /^devservice: listening on (http:\/\/127\.0\.0\.1:\d+)$/.exec(l)?.[1]).find(Boolean);
      const pairing = lines.map((l) => /^devservice: pairing code ([A-Z0-9]{4}-[A-Z0-9]{4}) \(account (.+)\)$/.exec(l)).find(Boolean);
      if (origin && pairing) {
        clearTimeout(timer);
        resolve({ child, lines, origin, code: pairing[1]!, email: pairing[2]! });
      }
    });
    child.stderr!.on("data", (d: Buffer) => lines.push(d.toString()));
    child.on("exit", (code) => reject(new Error(`exited ${code}: ${lines.join("\n")}`)));
  });
}

function stop(r: Running): Promise<number | null> {
  return new Promise((resolve) => {
    if (r.child.exitCode !== null) return resolve(r.child.exitCode);
    r.child.once("exit", (code) => resolve(code));
    r.child.kill("SIGTERM");
  });
}

describe("command line", () => {
  const running: Running[] = [];
  afterEach(async () => {
    for (const r of running.splice(0)) await stop(r);
  });

  it("prints its address and a pairing code, and keeps its data across restarts", async () => {
    const data = join(tempDir("cli"), "nested", "data.sqlite");
    const first = await startCli(["--port", "0", "--data", data]);
    running.push(first);
    expect(first.email).toBe("dev@localhost");

    const paired = await request(first.origin, "POST", "/api/devices/pair", {}, { code: first.code, name: "Laptop" });
    expect(paired.status).toBe(200);
    const who = { token: paired.body.token as string };
    const change = { t: "task", id: "t1", f: "title", v: "Survives", h: stamp(Date.now()) };
    expect((await request(first.origin, "POST", "/api/sync/push", who, { changes: [change] })).status).toBe(200);
    const before = (await request(first.origin, "GET", "/api/sync/pull?since=0", who)).body;
    // Test controls are off unless asked for.
    expect((await request(first.origin, "GET", "/__test/cells")).status).toBe(404);
    expect(await stop(first)).toBe(0);

    const second = await startCli(["--port", "0", "--data", data, "--test-controls"]);
    running.push(second);
    expect(second.code).not.toBe(first.code);
    const after = (await request(second.origin, "GET", "/api/sync/pull?since=0", who)).body;
    expect(after).toMatchObject({ account: before.account, epoch: before.epoch, changes: [change], cursor: 1 });
    expect((await request(second.origin, "GET", "/__test/cells")).status).toBe(200);
  }, 150_000);

  it("refuses unknown arguments", async () => {
    const child = spawn(tsx, [join(here, "src", "main.ts"), "--colour", "blue"], { stdio: ["ignore", "ignore", "pipe"] });
    let err = "";
    child.stderr.on("data", (d: Buffer) => (err += d.toString()));
    const code = await new Promise((resolve) => child.on("exit", resolve));
    expect(code).toBe(2);
    expect(err).toContain("unknown argument --colour");
  });
});
