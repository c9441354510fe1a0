// The owner's console is on the web only: the owner's desktop app offers no
// admin entry, and /admin explains where to find it.
import { describe, expect, it } from "vitest";
import { Computer, bootState, pastSetup, useDesktopRig, openPage } from "./app";

const rig = useDesktopRig();

describe("admin in the desktop app", () => {
  it("tells the owner it is on the web; the service refuses its token anyway", async () => {
    const owner = await rig.service.control<{ id: string; email: string; role: string }>("GET", "account");
    expect(owner.role).toBe("owner");
    await pastSetup(rig.service, owner.id);
    const { token } = await rig.service.control<{ token: string }>("POST", "device", { account: owner.id, name: "Desk" });
    const computer = await Computer.start();
    let app = await computer.launch();
    await bootState(app, "pair");
    await app.run("await invoke('config_set', { serverUrl: args[0], token: args[1], accountId: args[2], accountEmail: args[3] });", [
      rig.service.origin,
      token,
      owner.id,
      owner.email,
    ]);
    await app.close();
    app = await computer.launch();
    await bootState(app, "ready");
    await app.waitFor("document.body.innerText.includes('Synced')");
    expect(await app.execute("return [...document.querySelectorAll('aside a')].some((a) => a.textContent.trim() === 'Admin')")).toBe(false);

    await openPage(app, "/admin");
    await app.waitFor("document.body.innerText.includes('Admin is on the web')");
    expect(await app.execute<string>("return document.querySelector('main').innerText")).toContain(
      "For safety, the admin pages only open in Hollyvane on the web, after a fresh Google sign-in.",
    );
    // The stand-in would refuse a device token anyway; the app does not try.
    const audit = await fetch(`${rig.service.origin}/api/admin/overview`, { headers: { Authorization: `Bearer ${token}` } });
    expect(audit.status).toBe(403);
  });
});
