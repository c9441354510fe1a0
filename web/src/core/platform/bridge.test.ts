// @vitest-environment jsdom
// The desktop test: the shell's bridge object decides, once, that the page
// runs on the desktop; command failures keep the shell's text exactly.
import { afterEach, describe, expect, it, vi } from "vitest";

afterEach(() => {
  delete (window as { __HOLLYVANE__?: unknown }).__HOLLYVANE__;
  vi.resetModules();
});

async function fresh() {
  return import("./bridge");
}

describe("the desktop test", () => {
  it.each([
    ["no bridge object", undefined, false],
    ["an object without invoke", {}, false],
    ["invoke that is not a function", { invoke: "x" }, false],
    ["the shell's bridge", { invoke: async () => null }, true],
  ])("%s → desktop %s", async (_name, bridge, desktop) => {
    if (bridge !== undefined) (window as { __HOLLYVANE__?: unknown }).__HOLLYVANE__ = bridge;
    const { isDesktop, desktopInvoke } = await fresh();
    expect(isDesktop()).toBe(desktop);
    expect(desktopInvoke() !== null).toBe(desktop);
  });

  it("is decided once, when first asked", async () => {
    const { isDesktop } = await fresh();
    expect(isDesktop()).toBe(false);
    (window as { __HOLLYVANE__?: unknown }).__HOLLYVANE__ = { invoke: async () => null };
    expect(isDesktop()).toBe(false);
  });
});

describe("command calls", () => {
  it("pass arguments and headers through and reject with the shell's error text", async () => {
    const calls: unknown[] = [];
    (window as { __HOLLYVANE__?: unknown }).__HOLLYVANE__ = {
      invoke: async (command: string, args?: unknown, options?: unknown) => {
        calls.push([command, args, options]);
        if (command === "files_get") throw "not found";
        if (command === "store_all_cells") throw new Error("could not reach Hollyvane: gone");
        return { ok: true };
      },
    };
    const { desktopInvoke, CommandError } = await fresh();
    const invoke = desktopInvoke()!;
    const bytes = new Uint8Array([1, 2]);
    expect(await invoke("files_put", bytes, { headers: { "x-hollyvane-hash": "h" } })).toEqual({ ok: true });
    expect(calls[0]).toEqual(["files_put", bytes, { headers: { "x-hollyvane-hash": "h" } }]);
    const missing = await invoke("files_get", { hash: "h" }).catch((e: unknown) => e);
    expect(missing).toBeInstanceOf(CommandError);
    expect(missing).toMatchObject({ message: "not found", command: "files_get" });
    await expect(invoke("store_all_cells")).rejects.toThrow("could not reach Hollyvane: gone");
  });
});
