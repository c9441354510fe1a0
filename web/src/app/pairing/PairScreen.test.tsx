// @vitest-environment jsdom
import { cleanup, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { FakeShell } from "../boot/testing/fakeShell";
import { PAIR_MESSAGES, PairError, type Paired } from "./pair";
import { PAIR_TEXTS, PairScreen, type PairScreenProps } from "./PairScreen";

afterEach(cleanup);

function show(props: Partial<PairScreenProps> = {}, pair?: PairScreenProps["pair"]) {
  const shell = new FakeShell({ deviceName: "Desk" }, { cells: 2 });
  const onPaired = vi.fn();
  const pairFn = vi.fn(pair ?? (async (serverUrl: string): Promise<Paired> => ({ serverUrl, token: "tok", user: { id: "u1", email: "ada@example.com" } })));
  render(
    <PairScreen
      serverUrl={null}
      deviceName="Desk"
      reason="new"
      hasLocalData={false}
      onPaired={onPaired}
      invoke={shell.invoke}
      pair={pairFn}
      {...props}
    />,
  );
  return { shell, onPaired, pairFn, user: userEvent.setup() };
}

const field = (label: string) => screen.getByLabelText(label, { selector: "input" }) as HTMLInputElement;

describe("the pairing screen", () => {
  it.each([
    ["new", PAIR_TEXTS.intro.new],
    ["revoked", PAIR_TEXTS.intro.revoked],
    ["deleted", PAIR_TEXTS.intro.deleted],
  ] as const)("introduces the reason %s", (reason, text) => {
    show({ reason });
    expect(screen.getByText(text)).toBeTruthy();
  });

  it("starts with the default server, the device name and the code field focused", () => {
    show();
    expect(field("Server").value).toBe("https://hollyvane.app");
    expect(field("Device name").value).toBe("Desk");
    expect(document.activeElement).toBe(field("Code"));
  });

  it("pairs with the normalised code and server, then stores the token and account", async () => {
    const { shell, onPaired, pairFn, user } = show({ serverUrl: "https://old.example.com" });
    await user.type(field("Code"), "abcd efgh");
    await user.clear(field("Server"));
    await user.type(field("Server"), "sync.example.com/api/");
    await user.click(screen.getByRole("button", { name: "Pair" }));
    await waitFor(() => expect(onPaired).toHaveBeenCalled());
    expect(pairFn).toHaveBeenCalledWith("https://sync.example.com", "ABCD-EFGH", "Desk");
    expect(shell.config).toEqual({
      serverUrl: "https://sync.example.com",
      token: "tok",
      deviceName: "Desk",
      accountId: "u1",
      accountEmail: "ada@example.com",
    });
  });

  it.each([
    ["a bad server", { Server: "http://192.168.1.2" }, "Use https:// — the sign-in token must not travel unencrypted."],
    ["an empty name", { "Device name": "   " }, PAIR_TEXTS.badName],
    ["a short code", { Code: "abc-defg" }, PAIR_TEXTS.badCode],
  ])("refuses %s before asking the service", async (_name, values, message) => {
    const { shell, pairFn, user } = show();
    await user.type(field("Code"), "ABCDEFGH");
    for (const [label, value] of Object.entries(values)) {
      await user.clear(field(label));
      if (value) await user.type(field(label), value);
    }
    await user.click(screen.getByRole("button", { name: "Pair" }));
    expect(await screen.findByRole("alert")).toHaveProperty("textContent", message);
    expect(pairFn).not.toHaveBeenCalled();
    expect(shell.calls).not.toContain("config_set");
  });

  it("shows a refused pairing as it is, keeps the form, and writes nothing", async () => {
    const { shell, onPaired, user } = show({}, async () => {
      throw new PairError(PAIR_MESSAGES.wrongCode);
    });
    await user.type(field("Code"), "ABCD-EFGH");
    await user.click(screen.getByRole("button", { name: "Pair" }));
    expect((await screen.findByRole("alert")).textContent).toBe(PAIR_MESSAGES.wrongCode);
    expect(field("Code").value).toBe("ABCD-EFGH");
    expect(screen.getByRole("button", { name: "Pair" })).toHaveProperty("disabled", false);
    expect(shell.calls).not.toContain("config_set");
    expect(onPaired).not.toHaveBeenCalled();
  });

  it("prefixes any other failure", async () => {
    const { user } = show({}, async () => {
      throw new Error("boom");
    });
    await user.type(field("Code"), "ABCD-EFGH");
    await user.click(screen.getByRole("button", { name: "Pair" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Pairing failed: boom");
  });

  it("warns when local data would meet another server", async () => {
    const { user } = show({ serverUrl: "https://old.example.com", hasLocalData: true });
    const warning = PAIR_TEXTS.otherServer("https://old.example.com");
    expect(screen.queryByText(warning)).toBeNull();
    await user.clear(field("Server"));
    await user.type(field("Server"), "new.example.com");
    expect(screen.getByText(warning)).toBeTruthy();
    await user.clear(field("Server"));
    await user.type(field("Server"), "http://10.0.0.1");
    expect(screen.queryByText(warning)).toBeNull();
    await user.clear(field("Server"));
    await user.type(field("Server"), "old.example.com/");
    expect(screen.queryByText(warning)).toBeNull();
  });

  it("removes the local data after a confirmation", async () => {
    const { shell, user } = show({ hasLocalData: true });
    expect(screen.getByText(/still stored on this computer/)).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Remove local data" }));
    expect(screen.getByText("Remove the local data?")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Remove" }));
    expect(await screen.findByText(PAIR_TEXTS.removed)).toBeTruthy();
    expect(shell.calls).toContain("remove_all_local_data");
    expect(screen.queryByText(/still stored on this computer/)).toBeNull();
  });

  it("says why the local data could not be removed", async () => {
    const { shell, user } = show({ hasLocalData: true });
    shell.failing.set("remove_all_local_data", "file error: Permission denied");
    await user.click(screen.getByRole("button", { name: "Remove local data" }));
    await user.click(screen.getByRole("button", { name: "Remove" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Couldn’t remove local data: file error: Permission denied");
  });
});
