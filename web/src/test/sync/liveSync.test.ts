// @vitest-environment jsdom
// Live sync against the real stand-in: change notices over the socket bring
// other devices' writes in without any local trigger.
import { describe, expect, it, vi } from "vitest";
import { liveSync, type SocketLike } from "../../core/sync/live";
import { useStandIn } from "./fixture";
import { engineCells, type TestAccount } from "./standIn";

const { service, engineFor, afterTest } = useStandIn();

/** A device with live sync over jsdom's WebSocket; records the frames it sends. */
async function liveDevice(account: TestAccount) {
  const e = await engineFor(account);
  const sent: string[] = [];
  const sockets: SocketLike[] = [];
  afterTest(
    liveSync(e.engine, e.config, null, null, {
      openSocket: (url) => {
        const ws = new WebSocket(url);
        const send = ws.send.bind(ws);
        ws.send = (data: string) => {
          sent.push(data);
          send(data);
        };
        sockets.push(ws as unknown as SocketLike);
        return ws as unknown as SocketLike;
      },
      window: null,
      document: null,
    }),
  );
  return { ...e, sent, sockets };
}

describe("live sync over the stand-in's socket", () => {
  it("authenticates with the device token and pulls another device's write on its notice", async () => {
    const account = await service.account("live");
    const a = await liveDevice(account);
    const b = await liveDevice(account);
    await vi.waitFor(async () => expect((await service.control<{ count: number }>("GET", `sockets?account=${account.id}`)).count).toBe(2), { timeout: 5000 });
    expect(JSON.parse(a.sent[0]!)).toEqual({ type: "auth", token: a.config.token });

    await a.engine.set("task", "t1", { title: "Typed on a" });
    await vi.waitFor(() => expect(b.engine.get("task", "t1")?.fields.title).toBe("Typed on a"), { timeout: 5000 });
    await vi.waitFor(() => expect(engineCells(b.engine)).toEqual(engineCells(a.engine)));
  });

  it("reconnects after the service drops the socket, and adopts a restore announced in hello", async () => {
    const account = await service.account("live");
    const a = await liveDevice(account);
    const b = await liveDevice(account);
    await a.engine.set("task", "t1", { title: "Before" });
    await vi.waitFor(() => expect(b.engine.get("task", "t1")).toBeDefined(), { timeout: 5000 });
    const epoch = b.engine.epoch;

    const { epoch: restored } = (await service.control("POST", "restore", { account: account.id, to: "empty" })) as { epoch: string };
    // The restore closed the sockets; the reconnect's hello names the new epoch and both re-push.
    await vi.waitFor(() => expect([a.engine.epoch, b.engine.epoch]).toEqual([restored, restored]), { timeout: 8000 });
    expect(restored).not.toBe(epoch);
    // A pull may have brought the new epoch before the socket came back: the reconnect is awaited on its own.
    await vi.waitFor(() => expect(a.sockets.length).toBeGreaterThanOrEqual(2), { timeout: 8000 });
    await vi.waitFor(async () => expect((await account.cells()).map((c) => c.f).sort()).toEqual(["title"]), { timeout: 5000 });

    await b.engine.set("task", "t1", { title: "After" });
    await vi.waitFor(() => expect(a.engine.get("task", "t1")?.fields.title).toBe("After"), { timeout: 5000 });
  });
});
