// The account export on the desktop: the shell saves downloads in the
// Downloads folder and never overwrites a file already there.
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { Computer, bootState, pastSetup, useDesktopRig, openPage } from "./app";
import { patient } from "./limits";

const rig = useDesktopRig();

describe("account export on the desktop", () => {
  it("lands in Downloads, and a second file of that name gets “ (2)”", async () => {
    const account = await rig.service.control<{ id: string; email: string }>("POST", "account", { email: "export-desk@localhost" });
    await pastSetup(rig.service, account.id);
    const { token } = await rig.service.control<{ token: string }>("POST", "device", { account: account.id, name: "Desk" });
    const computer = await Computer.start();
    let app = await computer.launch();
    await bootState(app, "pair");
    await app.run("await invoke('config_set', { serverUrl: args[0], token: args[1], accountId: args[2], accountEmail: args[3] });", [
      rig.service.origin,
      token,
      account.id,
      account.email,
    ]);
    await app.close();
    app = await computer.launch();
    await bootState(app, "ready");
    await openPage(app, "/settings?section=account");
    await app.waitFor("[...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Export your data')");
    await app.run("[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Export your data').click();");
    await app.waitFor("document.body.innerText.includes('Saved to your Downloads folder')", 60_000);

    const downloads = join(computer.home, "Downloads");
    const name = `hollyvane-export-${new Date().toISOString().slice(0, 10)}.zip`;
    const waitForFile = async (path: string): Promise<void> => {
      for (const deadline = Date.now() + patient(60_000); !existsSync(path) && Date.now() < deadline; ) await new Promise((r) => setTimeout(r, 100));
    };
    await waitForFile(join(downloads, name));
    const zip = readFileSync(join(downloads, name));
    expect(zip.subarray(0, 2).toString("latin1")).toBe("PK");

    // The editor's "Download" links use blob: URLs too; the same name again is numbered.
    await app.run(
      "const a = document.createElement('a'); a.href = URL.createObjectURL(new Blob(['again'])); a.download = args[0]; document.body.append(a); a.click();",
      [`../${name}`],
    );
    const second = join(downloads, name.replace(/\.zip$/, " (2).zip"));
    await waitForFile(second);
    expect(readFileSync(second, "utf8")).toBe("again");
    expect(readFileSync(join(downloads, name))).toEqual(zip);
    expect(readdirSync(downloads).sort()).toEqual([name, name.replace(/\.zip$/, " (2).zip")].sort());
  });
});
