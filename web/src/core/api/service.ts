// The general calls of the service: who is signed in, devices, trash purge.
// Replies are checked before use; missing or odd fields fall back to empty.
import { apiConfig } from "./config";
import { apiRequest, segment, type RequestFn } from "./request";

export interface MeUser {
  id: string;
  email: string;
  /** "owner" marks the owner account. */
  role: string;
}

export interface MeDevice {
  /** "web" for a browser sign-in, "desktop" for a paired app. */
  kind: string;
  name: string;
}

export interface MeGoogle {
  connected: boolean;
  email: string | null;
  needs_reauth: boolean;
  /** Google permissions not granted: "calendar", "drive". */
  missing: string[];
}

export interface Me {
  user: MeUser | null;
  device: MeDevice | null;
  google: MeGoogle;
  /** The service's new address when it has moved. */
  moved_to: string | null;
}

export interface Device {
  id: string;
  name: string;
  kind: string;
  current: boolean;
  /** Unix seconds, or null when unknown. */
  last_seen: number | null;
}

export interface DeviceList {
  devices: Device[];
  /** Unused days after which each kind is signed out; 0 means never. */
  idle_days: { web: number; desktop: number };
}

export interface PairCode {
  code: string;
  /** Seconds. */
  expires_in: number;
}

export interface PurgeItem {
  type: string;
  id: string;
}

type Obj = { [key: string]: unknown };

function obj(value: unknown): Obj | null {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Obj) : null;
}

function text(value: unknown): string | null {
  return typeof value === "string" ? value : null;
}

function count(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) && value >= 0 ? value : 0;
}

/** The reply of GET /me, checked. */
export function readMe(raw: unknown): Me {
  const o = obj(raw) ?? {};
  const u = obj(o.user);
  const d = obj(o.device);
  const g = obj(o.google) ?? {};
  return {
    user: u && text(u.id) ? { id: u.id as string, email: text(u.email) ?? "", role: text(u.role) ?? "" } : null,
    device: d ? { kind: text(d.kind) ?? "", name: text(d.name) ?? "" } : null,
    google: {
      connected: g.connected === true,
      email: text(g.email),
      needs_reauth: g.needs_reauth === true,
      missing: Array.isArray(g.missing) ? g.missing.filter((m): m is string => typeof m === "string") : [],
    },
    moved_to: text(o.moved_to),
  };
}

/** The reply of GET /devices, checked; entries without an id are left out. */
export function readDevices(raw: unknown): DeviceList {
  const o = obj(raw) ?? {};
  const devices: Device[] = [];
  for (const entry of Array.isArray(o.devices) ? o.devices : []) {
    const d = obj(entry);
    const id = d && text(d.id);
    if (!d || !id) continue;
    const seen = d.last_seen;
    devices.push({
      id,
      name: text(d.name) ?? "",
      kind: text(d.kind) ?? "",
      current: d.current === true,
      last_seen: typeof seen === "number" && Number.isFinite(seen) ? seen : null,
    });
  }
  const idle = obj(o.idle_days) ?? {};
  return { devices, idle_days: { web: count(idle.web), desktop: count(idle.desktop) } };
}

/** The reply of POST /devices/pair-code; a reply without a code is unreadable. */
export function readPairCode(raw: unknown): PairCode {
  const o = obj(raw) ?? {};
  const code = text(o.code);
  if (!code) throw new Error("The server sent no pairing code.");
  return { code, expires_in: count(o.expires_in) };
}

/** The general API over a request function (the page's own unless given). */
export function makeServiceApi(request: RequestFn = apiRequest, base: () => string = () => apiConfig.base) {
  return {
    me: async (): Promise<Me> => readMe(await request("GET", "/me")),
    logout: async (): Promise<void> => {
      await request("POST", "/auth/logout");
    },
    devices: async (): Promise<DeviceList> => readDevices(await request("GET", "/devices")),
    revokeDevice: async (id: string): Promise<void> => {
      await request("DELETE", `/devices/${segment(id)}`);
    },
    pairCode: async (): Promise<PairCode> => readPairCode(await request("POST", "/devices/pair-code")),
    /** Deletes the signed-in account; the service wants a fresh sign-in and the typed address. */
    deleteAccount: async (email: string): Promise<void> => {
      await request("DELETE", "/account", { email });
    },
    /** Fields are read by the Drive settings. */
    driveStatus: (): Promise<unknown> => request("GET", "/drive/status"),
    /** A list of records, or "expired" (and "all" for emptying the trash); resolves to what was purged. */
    purgeTrash: async (items: readonly PurgeItem[] | "expired" | "all"): Promise<PurgeItem[]> => {
      const reply = obj(await request("POST", "/trash/purge", { items }));
      const out: PurgeItem[] = [];
      for (const entry of Array.isArray(reply?.purged) ? reply.purged : []) {
        const p = obj(entry);
        const type = p && text(p.type);
        const id = p && text(p.id);
        if (type && id) out.push({ type, id });
      }
      return out;
    },
    /** A link target, not a request. */
    googleStartUrl: (): string => `${base()}/auth/google/start`,
  };
}

export type ServiceApi = ReturnType<typeof makeServiceApi>;

export const serviceApi: ServiceApi = makeServiceApi();
