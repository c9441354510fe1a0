// The calendar in the desktop executable against the stand-in: the page at
// the shell's own origin loads the week's Google events and moves one, both
// cross-origin calls to the service with the device token.
import { describe, expect, it } from "vitest";
import { Computer, bootState, pastSetup, useDesktopRig } from "./app";
import { patient } from "./limits";

const rig = useDesktopRig();

const pad = (n: number) => String(n).padStart(2, "0");

/** Today's date and an offset time in this machine's zone, which the app under test shares. */
function localToday(): { date: string; offset: string } {
  const d = new Date();
  const minutes = -d.getTimezoneOffset();
  const sign = minutes < 0 ? "-" : "+";
  const abs = Math.abs(minutes);
  return { date: `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`, offset: `${sign}${pad(Math.floor(abs / 60))}:${pad(abs % 60)}` };
}

describe("the calendar in the desktop app", () => {
  it("loads the week's Google events and moves one an hour later", async () => {
    const account = await rig.service.control<{ id: string }>("POST", "account", { email: `calendar-${process.pid}@test.localhost` });
    await pastSetup(rig.service, account.id);
    const { date, offset } = localToday();
    await rig.service.control("POST", "calendar/connect", { account: account.id, connected: true });
    await rig.service.control("POST", "calendar/calendars", { account: account.id, calendars: [{ id: "work@example.com", summary: "Work", primary: true, color: "#039be5" }] });
    await rig.service.control("POST", "calendar/events", {
      account: account.id,
      events: [{ id: "g1", calendar_id: "work@example.com", summary: "Design review", start: `${date}T10:00:00${offset}`, end: `${date}T11:00:00${offset}` }],
    });
    const { code } = await rig.service.control<{ code: string }>("POST", "pair-code", { account: account.id });
    const computer = await Computer.start();
    const app = await computer.launch();
    await app.setWindowSize(1400, 1000);
    await bootState(app, "pair");
    await app.waitFor("document.querySelector('form input')");
    await app.type("input[aria-label='Code']", code);
    await app.type("input[inputmode='url']", rig.service.origin);
    await app.click("button[type='submit']");
    await bootState(app, "ready");
    await app.waitFor("document.querySelector(\"a[href='/calendar']\")");
    await app.click("a[href='/calendar']");

    const item = `document.querySelector('[data-item="google:work@example.com/g1"]')`;
    await app.waitFor(`${item} && ${item}.textContent.includes('Design review')`);
    expect(await app.execute<string>("return location.origin")).toMatch(/^hollyvane:/);

    // A mouse drag one hour down, as pointer events.
    await app.run(`
      const el = ${item};
      el.scrollIntoView({ block: "center" });
      await new Promise((r) => requestAnimationFrame(r));
      const hour = parseFloat(getComputedStyle(document.querySelector(".cal-scroll")).getPropertyValue("--hour-px"));
      const r = el.getBoundingClientRect();
      const x = r.left + r.width / 2;
      const y = r.top + 8;
      const at = (type, dy, target) =>
        target.dispatchEvent(new PointerEvent(type, { bubbles: true, cancelable: true, pointerId: 1, pointerType: "mouse", button: 0, buttons: 1, clientX: x, clientY: y + dy }));
      at("pointerdown", 0, el);
      for (let i = 1; i <= 6; i++) at("pointermove", (hour * i) / 6, window);
      at("pointerup", hour, window);
    `);
    await app.waitFor(`${item} && ${item}.textContent.includes('11:00')`);
    const moved = async () =>
      (await rig.service.control<{ events: { id: string; start: string }[] }>("GET", `calendar?account=${account.id}`)).events.find((e) => e.id === "g1")!.start;
    await expect.poll(moved, { timeout: patient(15_000) }).toBe(`${date}T11:00:00${offset}`);
  });
});
