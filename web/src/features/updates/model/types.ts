// The updater's data: the shell's update context, the phases, the state and
// the handles the shell gives for a found release and its download.

/** What the shell says about this build (`update_context`). */
export interface UpdateContext {
  readonly endpoint: string | null;
  /** "app" when the program can replace itself; anything else means no updates. */
  readonly install: string;
  readonly version: string;
}

export interface Release {
  readonly version: string;
  readonly notes: string;
  readonly date: string | null;
}

export type Phase =
  | { readonly name: "off" }
  | { readonly name: "idle" }
  | { readonly name: "checking" }
  | { readonly name: "downloading"; readonly release: Release; readonly received: number; readonly total: number | null }
  | { readonly name: "ready"; readonly release: Release }
  | { readonly name: "restarting"; readonly release: Release };

export type Stage = "check" | "download" | "install";
export type Reason = "signature" | "missing" | "offline" | "other";

export interface Problem {
  readonly stage: Stage;
  readonly reason: Reason;
  readonly at: number;
}

export interface UpdaterState {
  readonly ctx: UpdateContext | null;
  readonly phase: Phase;
  readonly checkedAt: number | null;
  readonly problem: Problem | null;
  readonly updatedTo: string | null;
}

export const INITIAL_STATE: UpdaterState = {
  ctx: null,
  phase: { name: "off" },
  checkedAt: null,
  problem: null,
  updatedTo: null,
};

/** A progress message of the shell's download channel. */
export type DownloadEvent =
  | { readonly event: "Started"; readonly data?: { readonly contentLength?: number | null } }
  | { readonly event: "Progress"; readonly data: { readonly chunkLength: number } }
  | { readonly event: "Finished" };

/** The downloaded archive, held by the shell. */
export interface Downloaded {
  close(): Promise<void>;
}

/** A release the shell found, held by the shell until closed. */
export interface ReleaseHandle {
  readonly currentVersion: string;
  readonly version: string;
  readonly date: string | null;
  readonly body: string;
  download(onEvent: (event: DownloadEvent) => void): Promise<Downloaded>;
  install(downloaded: Downloaded): Promise<void>;
  close(): Promise<void>;
}

/** A timer's cancel function. */
export type Cancel = () => void;

/** What the controller needs from the page and the shell. */
export interface UpdaterDeps {
  context(): Promise<unknown>;
  /** Null when no newer release is offered. */
  check(): Promise<ReleaseHandle | null>;
  relaunch(): Promise<void>;
  online(): boolean;
  now(): number;
  storage: Pick<Storage, "getItem" | "setItem"> | null;
  report(error: Error): void;
  later(ms: number, run: () => void): Cancel;
  every(ms: number, run: () => void): Cancel;
  onOnline(run: () => void): Cancel;
}

export type RestartAnswer = { readonly failed: true } | { readonly unsynced: number } | { readonly restarting: true };

/** The flush run before a restart: resolves to the changes the service has not received. */
export interface UpdateGuard {
  flush(): Promise<number>;
}
