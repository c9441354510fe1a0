// One desktop "computer" for a test: its own home and data folders, a
// WebKitWebDriver whose app inherits them, and runs of the executable.
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { afterAll, afterEach, beforeAll } from "vitest";
import { startService, type ServiceProcess } from "../src/test/standIn";
import { patient } from "./limits";
import { Session, WebDriverServer } from "./webdriver";

export const BINARY = process.env.HOLLYVANE_DESKTOP_BINARY ?? resolve(import.meta.dirname, "../../build/desktop/hollyvane");
export const APP_ID = "app.hollyvane.desktop";

export class Computer {
  /** Computers not stopped yet; a test's leftovers are stopped after it. */
  private static readonly started = new Set<Computer>();
  private readonly sessions = new Set<Session>();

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
    const computer = new Computer(home, driver);
    Computer.started.add(computer);
    return computer;
  }

  /** Stops every computer still running, closing its app first. */
  static async stopAll(): Promise<void> {
    for (const computer of [...Computer.started]) await computer.stop();
  }

  /** The app's data folder. */
  get dataDir(): string {
    return join(this.home, "data", APP_ID);
  }

  /** Starts the app (this build's, unless another program is named); the caller may close the session, else `stop` does. */
  async launch(binary: string = BINARY, args?: string[]): Promise<Session> {
    const session = await Session.start(this.driver, binary, args);
    this.sessions.add(session);
    return session;
  }

  /** The processes started for this computer: they carry its HOME. */
  processes(): number[] {
    const marker = `\0HOME=${this.home}\0`;
    const found: number[] = [];
    for (const entry of readdirSync("/proc")) {
      if (!/^\d+$/.test(entry)) continue;
      try {
        if (`\0${readFileSync(`/proc/${entry}/environ`, "latin1")}`.includes(marker)) found.push(Number(entry));
      } catch {
        // Gone meanwhile, or not ours to read.
      }
    }
    return found;
  }

  private running(): boolean {
    return this.processes().length > 0;
  }

  async stop(): Promise<void> {
    Computer.started.delete(this);
    for (const session of this.sessions) await session.close();
    this.sessions.clear();
    await this.driver.stop();
    // The app finishes writing its data as it exits; wait for that before
    // cleaning up. One that hangs would run on after the test: it is stopped.
    const until = Date.now() + patient(10_000);
    while (this.running() && Date.now() < until) await new Promise((r) => setTimeout(r, 100));
    for (const pid of this.processes()) {
      console.warn(`process ${pid} of ${this.home} did not exit; killing it`);
      try {
        process.kill(pid, "SIGKILL");
      } catch {
        // Gone meanwhile.
      }
    }
    // The app may still be writing its caches while it exits.
    try {
      rmSync(this.home, { recursive: true, force: true, maxRetries: 8, retryDelay: 150 });
    } catch (error) {
      console.warn(`could not remove ${this.home}`, error);
    }
  }
}

/** Waits until boot reached a state (the root element's `data-boot`); a first start on a busy machine is slow. */
export function bootState(app: Session, state: string, timeoutMs = 90_000): Promise<unknown> {
  return app.waitFor(`document.documentElement.dataset.boot === ${JSON.stringify(state)}`, timeoutMs);
}

/**
 * Goes to a page as an in-app link would. The window opens on its file name
 * and is sent on to the start page; a navigation made before that redirect
 * would be undone by it, so this waits for the redirect and for the frame
 * (whose router hears the navigation) first, then for the new path.
 */
export async function openPage(app: Session, path: string): Promise<void> {
  await app.waitFor(`location.pathname !== "/" && location.pathname !== "/index.html"`);
  await app.waitFor(`!!document.querySelector(".banner-stack")`);
  await app.run(`history.pushState(null, "", ${JSON.stringify(path)}); dispatchEvent(new PopStateEvent("popstate"));`);
  await app.waitFor(`location.pathname === ${JSON.stringify(new URL(path, "hollyvane://x").pathname)}`);
}

/**
 * A test file's set-up: one stand-in for the file, and after each test every
 * app and computer it started stopped, and the stand-in's forced failures,
 * delays and cut uploads cleared.
 */
/** Marks an account past the setup that a new, empty account opens over the app. */
export async function pastSetup(service: ServiceProcess, account: string): Promise<void> {
  await service.control("POST", "write", { account, cells: [{ t: "setting", id: "onboarding", f: "setup_done", v: true }] });
}

export function useDesktopRig(): { readonly service: ServiceProcess } {
  let service: ServiceProcess | undefined;
  beforeAll(async () => {
    if (!existsSync(BINARY)) throw new Error(`${BINARY} is missing: run "make build" first`);
    service = await startService();
  });
  afterAll(async () => {
    await service?.close();
  });
  afterEach(async () => {
    await Computer.stopAll();
    await service?.control("POST", "clear");
  });
  return {
    get service(): ServiceProcess {
      if (!service) throw new Error("the stand-in is not running");
      return service;
    },
  };
}
