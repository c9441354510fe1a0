// Typing in a 5,000-line note on the notes page of the desktop executable
// (WebKitGTK, under Xvfb when there is no display) against the stand-in: each
// key from its event to the next frame. Figures, not pass or fail.
import { existsSync } from "node:fs";
import { availableParallelism, loadavg } from "node:os";
import { BINARY, Computer, bootState, openPage, pastSetup } from "../desktop-tests/app";
import type { Session } from "../desktop-tests/webdriver";
import { startService } from "../src/test/standIn";
import { NOTE_ID, NOTE_TITLE, keyFigure, keySplit, prepareNote, typeKeys, type TypingDriver } from "./noteTyping";

const PRESSES = Number(process.env.BENCH_KEYS ?? 300);
/** WebDriver's key for End. */
const END = "\uE010";

function driverOf(app: Session): TypingDriver {
  return {
    run: <T>(script: string, args: unknown[] = []) => app.run<T>(script, args),
    clickAt: (x, y) => app.clickAt(x, y),
    press: (key) => app.pressKey(key === "End" ? END : key),
  };
}

async function main(): Promise<void> {
  console.log(`Long note in the desktop window (machine load ${loadavg()[0]!.toFixed(1)} on ${availableParallelism()} cores):`);
  if (!existsSync(BINARY)) {
    console.log(`  not run: ${BINARY} is not built`);
    return;
  }
  const service = await startService();
  let computer: Computer | null = null;
  try {
    const account = await service.control<{ id: string }>("POST", "account", { email: `note-typing-desktop-${process.pid}@bench.localhost` });
    await pastSetup(service, account.id);
    await service.control("POST", "write", {
      account: account.id,
      cells: Object.entries({ title: NOTE_TITLE, folder_id: null, order: "a0", is_template: false, created_at: Date.now(), deleted_at: null }).map(([f, v]) => ({ t: "note", id: NOTE_ID, f, v })),
    });
    const { code } = await service.control<{ code: string }>("POST", "pair-code", { account: account.id });
    computer = await Computer.start();
    const app = await computer.launch();
    await app.setWindowSize(1400, 900);
    await bootState(app, "pair");
    await app.waitFor("document.querySelector('form input')");
    await app.type("input[aria-label='Code']", code);
    await app.type("input[inputmode='url']", service.origin);
    await app.click("button[type='submit']");
    await bootState(app, "ready", 60_000);
    await openPage(app, `/notes/${NOTE_ID}`);
    await app.waitFor("document.querySelector('.cm-content')", 60_000);
    const driver = driverOf(app);
    await prepareNote(driver);
    const wall = await typeKeys(driver, PRESSES);
    console.log(`  ${keyFigure("desktop window", wall)}`);
    console.log(`    ${keySplit(wall, 50)}`);
  } finally {
    await computer?.stop();
    await service.close();
  }
}

await main();
