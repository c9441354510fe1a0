// From an empty page to a state: who the user is (the desktop's pairing or
// the browser's session), which local replica to open, and the engine, note
// bodies and attachments over it.
import { apiConfig, type ApiConfig } from "../../core/api/config";
import { HttpError, isTooOld } from "../../core/api/errors";
import type { Me } from "../../core/api/service";
import type { RecordEngine } from "../../core/data/engine";
import { chooseLocation } from "../location/choose";
import { currentLocation, setCurrentLocation } from "../location/current";
import { desktopLocalData } from "../location/desktop";
import type { Probe } from "../location/probe";
import { chooseWebLocation, claimLegacy, forgetDeletedLocal, lastWebLocation } from "../location/web";
import { followMove } from "../moved/follow";
import type { Fetcher } from "../moved/timeout";
import { connectTo, getConfig, setConfig, type Config } from "../pairing/config";
import type { PairReason } from "../pairing/PairScreen";
import { forgetDeletedAccount } from "../pairing/signOut";
import type { Invoke } from "../../core/platform";
import { lastAccount } from "../../core/storage/accounts";
import { moveKeysToAccount } from "../../core/storage/keys";
import type { StorageLocation } from "../../core/storage/names";
import type { CellsReadAhead } from "../../core/stores/open";
import { syncClient } from "../../core/sync/client";
import { applyGeneral, appliedGeneral } from "../theme/apply";
import { general } from "../theme/general";
import type { Attachments, NoteBodies } from "./adapters";
import { offlineStart, type AppState, type DesktopSummary } from "./states";

/** The `/me` request at boot gives up after this long: an offline start. */
export const ME_LIMIT_MS = 8000;
/** Nothing is shown for this long, so a fast start never flashes a placeholder. */
export const SKELETON_DELAY_MS = 300;

export interface BootDeps {
  /** The shell's command call on the desktop, null in a browser. */
  shell: Invoke | null;
  api: ApiConfig;
  /** The one-time copy of databases under the former product name. */
  carryOver(): Promise<void>;
  me(): Promise<Me>;
  meLimitMs: number;
  probe: Probe;
  /**
   * Begins reading a replica's cells before `/me` answers (a browser's last
   * account); absent or null where nothing is read ahead.
   */
  readAhead?(location: StorageLocation): CellsReadAhead | null;
  /** The engine over `location`, over the read ahead when it is of the same databases. */
  openEngine(location: StorageLocation, ahead: CellsReadAhead | null): Promise<RecordEngine>;
  openBodies(engine: RecordEngine, location: StorageLocation): Promise<NoteBodies | null>;
  openAttachments(engine: RecordEngine, location: StorageLocation): Promise<Attachments | null>;
  /** For following a moved service. */
  fetcher?: Fetcher;
}

/** Marks a boot step on the page's timeline, for start-up measurements. */
function step(name: string): void {
  if (typeof performance !== "undefined" && typeof performance.mark === "function") performance.mark(`hollyvane:boot:${name}`);
}

/** Resolves with `/me`, or rejects with an error "timeout" after `ms`. */
export function meWithin(me: () => Promise<Me>, ms: number): Promise<Me> {
  return new Promise<Me>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("timeout")), ms);
    me().then(
      (value) => {
        clearTimeout(timer);
        resolve(value);
      },
      (error: unknown) => {
        clearTimeout(timer);
        reject(error);
      },
    );
  });
}

/** The pairing state: the configuration's server and name, and whether this computer holds data. */
export async function pairState(reason: PairReason, shell: Invoke): Promise<AppState> {
  const [config, hasLocalData] = await Promise.all([getConfig(shell), desktopLocalData(shell).hasLocalData()]);
  return { state: "pair", reason, serverUrl: config.serverUrl, deviceName: config.deviceName, hasLocalData };
}

/** After the service reported the account deleted: its local data goes first. */
export async function forgetDeleted(account: string | null, shell: Invoke | null, api: ApiConfig = apiConfig): Promise<AppState> {
  if (shell) {
    await forgetDeletedAccount(account, shell, api);
    return pairState("deleted", shell);
  }
  await forgetDeletedLocal(account);
  return { state: "login", error: "account_deleted" };
}

/** Boot: the state reached, never "loading". */
export async function boot(deps: BootDeps): Promise<AppState> {
  step("start");
  // A browser asks who is signed in while former databases are carried over:
  // the answer depends on none of them, and the carry-over's look at the
  // databases waits behind the page's early read of the cells.
  const asked = deps.shell ? null : meWithin(deps.me, deps.meLimitMs);
  asked?.catch(() => undefined);
  await deps.carryOver();
  // A browser reads its last account's cells while `/me` is on its way: the
  // read is most of a start, and the same account signs in nearly always.
  // Any other answer drops it unread by anyone.
  const last = deps.shell || !deps.readAhead ? null : lastWebLocation();
  const ahead = last && deps.readAhead ? deps.readAhead(last) : null;
  try {
    return await bootWith(deps, ahead, asked);
  } finally {
    ahead?.drop();
  }
}

async function bootWith(deps: BootDeps, ahead: CellsReadAhead | null, asked: Promise<Me> | null): Promise<AppState> {
  const shell = deps.shell;

  let config: Config | null = null;
  let summary: DesktopSummary | null = null;
  if (shell) {
    config = await getConfig(shell);
    if (!config.serverUrl || !config.token) return pairState("new", shell);
    connectTo(config.serverUrl, config.token, deps.api);
    summary = { serverUrl: config.serverUrl, deviceName: config.deviceName, accountEmail: config.accountEmail };
  }

  let me: Me | null;
  try {
    me = await (asked ?? meWithin(deps.me, deps.meLimitMs));
  } catch (error) {
    if (error instanceof HttpError && error.status === 401) {
      // Its databases may be removed next: nothing holds them open.
      ahead?.drop();
      if (error.message === "account_deleted") return forgetDeleted(config ? config.accountId : lastAccount(), shell, deps.api);
      return shell ? pairState("revoked", shell) : { state: "login" };
    }
    if (isTooOld(error)) return { state: "update" };
    me = null;
  }

  step("identity");
  if (shell && config && summary && me) {
    if (me.user) summary.accountEmail = me.user.email || null;
    if (me.moved_to) {
      const token = config.token!;
      const moved = await followMove(config, me, {
        fetcher: deps.fetcher,
        setConfig: (patch) => setConfig(shell, patch),
        connectTo: (serverUrl) => connectTo(serverUrl, token, deps.api),
      });
      if (moved) summary.serverUrl = moved;
    }
  }

  const location = shell
    ? await chooseLocation(me, config!, {
        local: desktopLocalData(shell),
        setConfig: (patch) => setConfig(shell, patch),
        probe: deps.probe,
        moveKeysToAccount,
      })
    : await chooseWebLocation(me, deps.probe);
  if (!location) return offlineStart();
  setCurrentLocation(location);
  step("location");

  const engine = await deps.openEngine(location, ahead);
  ahead?.drop();
  step("engine");
  const email = me?.user?.email ?? "";
  engine.onBind = (account) => {
    // An account-less replica that the service binds to an account keeps its databases.
    if (location.account !== null || currentLocation()?.account != null) return;
    setCurrentLocation({ account, dbs: "legacy" });
    if (!shell) claimLegacy(account, email);
  };
  if (me) await syncClient(engine).setSession(me.user?.id ?? null);
  if (!me && engine.epoch === null) return offlineStart();

  const [bodies, attachments] = await Promise.all([
    deps.openBodies(engine, location),
    deps.openAttachments(engine, location),
  ]);
  step("opened");
  // The appearance the engine holds; usually the one painted at start already.
  const settings = general.get(engine);
  if (JSON.stringify(settings) !== JSON.stringify(appliedGeneral())) applyGeneral(settings);
  step("started");
  return {
    state: "ready",
    me,
    engine,
    bodies,
    attachments,
    desktop: summary,
    location,
  };
}
