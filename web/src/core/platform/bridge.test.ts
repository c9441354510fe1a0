// @vitest-environment jsdom
// The desktop test: the shell's bridge object decides, once, that the page
// runs on the desktop; command failures keep the shell's code and text exactly.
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
  it("pass arguments and headers through and reject with the shell's code and error text", async () => {
    const calls: unknown[] = [];
    (window as { __HOLLYVANE__?: unknown }).__HOLLYVANE__ = {
      invoke: async (command: string, args?: unknown, options?: unknown) => {
        calls.push([command, args, options]);
        if (command === "files_get") throw Object.assign(new Error("not found"), { code: "not_found" });
        if (command === "store_get_meta") throw Object.assign(new Error("command store_get_meta: missing argument `key`"), { code: "invalid_args" });
        if (command === "store_all_cells") throw Object.assign(new Error("could not reach Hollyvane: gone"), { code: "failed" });
        if (command === "docs_list") throw Object.assign(new Error("odd"), { code: "no_such_code" });
        if (command === "docs_put") throw "bare text";
        return { ok: true };
      },
    };
    const { desktopInvoke, CommandError, isNotFound } = await fresh();
    const invoke = desktopInvoke()!;
    const bytes = new Uint8Array([1, 2]);
    expect(await invoke("files_put", bytes, { headers: { "x-hollyvane-hash": "h" } })).toEqual({ ok: true });
    expect(calls[0]).toEqual(["files_put", bytes, { headers: { "x-hollyvane-hash": "h" } }]);
    const missing = await invoke("files_get", { hash: "h" }).catch((e: unknown) => e);
    expect(missing).toBeInstanceOf(CommandError);
    expect(missing).toMatchObject({ message: "not found", command: "files_get", code: "not_found" });
    expect(isNotFound(missing)).toBe(true);
    await expect(invoke("store_get_meta", {})).rejects.toMatchObject({ code: "invalid_args", message: "command store_get_meta: missing argument `key`" });
    await expect(invoke("store_all_cells")).rejects.toMatchObject({ code: "failed", message: "could not reach Hollyvane: gone" });
    // A code the page does not know, or none at all, reads as a plain failure.
    await expect(invoke("docs_list")).rejects.toMatchObject({ code: "failed", message: "odd" });
    await expect(invoke("docs_put")).rejects.toMatchObject({ code: "failed", message: "bare text" });
    expect(isNotFound(await invoke("docs_put").catch((e: unknown) => e))).toBe(false);
  });
});
