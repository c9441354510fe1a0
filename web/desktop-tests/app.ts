// One desktop "computer" for a test: its own home and data folders, a
// WebKitWebDriver whose app inherits them, and runs of the executable.
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { Session, WebDriverServer } from "./webdriver";

export const BINARY = process.env.HOLLYVANE_DESKTOP_BINARY ?? resolve(import.meta.dirname, "../../build/desktop/hollyvane");
export const APP_ID = "app.hollyvane.desktop";

export class Computer {
  private constructor(
    readonly home: string,
    private readonly driver: WebDriverServer,
  ) {}

  static async start(): Promise<Computer> {
    const home = mkdtempSync(join(tmpdir(), "hollyvane-desktop-"));
    const driver = await WebDriverServer.start({
      HOME: home,
      XDG_DATA_HOME: join(home, "data"),
      XDG_CONFIG_HOME: join(home, "config"),
      XDG_CACHE_HOME: join(home, "cache"),
      // Nothing of the app's should outlive it in the test's folders.
      MESA_SHADER_CACHE_DISABLE: "true",
    });
    return new Computer(home, driver);
  }

  /** The app's data folder. */
  get dataDir(): string {
    return join(this.home, "data", APP_ID);
  }

  /** Starts the app; the caller closes the session. */
  launch(): Promise<Session> {
    return Session.start(this.driver, BINARY);
  }

  /** Whether a process started for this computer (it carries its HOME) still runs. */
  private running(): boolean {
    const marker = `\0HOME=${this.home}\0`;
    for (const entry of readdirSync("/proc")) {
      if (!/^\d+$/.test(entry)) continue;
      try {
        if (`\0${readFileSync(`/proc/${entry}/environ`, "latin1")}`.includes(marker)) return true;
      } catch {
        // Gone meanwhile, or not ours to read.
      }
    }
    return false;
  }

  async stop(): Promise<void> {
    await this.driver.stop();
    // The app finishes writing its data as it exits; wait for that before cleaning up.
    for (let i = 0; i < 100 && this.running(); i++) await new Promise((r) => setTimeout(r, 100));
    // The app may still be writing its caches while it exits.
    try {
      rmSync(this.home, { recursive: true, force: true, maxRetries: 8, retryDelay: 150 });
    } catch (error) {
      console.warn(`could not remove ${this.home}`, error);
    }
  }
}

/** Waits until boot reached a state (the root element's `data-boot`). */
export function bootState(app: Session, state: string, timeoutMs = 30_000): Promise<unknown> {
  return app.waitFor(`document.documentElement.dataset.boot === ${JSON.stringify(state)}`, timeoutMs);
}
