// The shell's configuration (`config.json`): server, device token, device
// name and account. Only pairing, sign-out and a moved service change it.
import { apiConfig, type ApiConfig } from "../../core/api/config";
import type { Invoke } from "../../core/platform";

export interface Config {
  serverUrl: string | null;
  token: string | null;
  /** Always filled: the host name unless set. */
  deviceName: string;
  accountId: string | null;
  accountEmail: string | null;
}

/** Keys to change: a text sets, null clears, an absent key stays. */
export type ConfigPatch = Partial<{ [K in keyof Config]: string | null }>;

function text(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

/** The answer of `config_get`, checked. */
export function readConfig(raw: unknown): Config {
  const o = typeof raw === "object" && raw !== null && !Array.isArray(raw) ? (raw as Record<string, unknown>) : {};
  return {
    serverUrl: text(o.serverUrl),
    token: text(o.token),
    deviceName: text(o.deviceName) ?? "desktop",
    accountId: text(o.accountId),
    accountEmail: text(o.accountEmail),
  };
}

export async function getConfig(invoke: Invoke): Promise<Config> {
  return readConfig(await invoke("config_get"));
}

export async function setConfig(invoke: Invoke, patch: ConfigPatch): Promise<void> {
  await invoke("config_set", { ...patch });
}

/** Points the API client at a server with a device token; makes no request. */
export function connectTo(serverUrl: string, token: string | null, config: ApiConfig = apiConfig): void {
  config.base = `${serverUrl}/api`;
  config.token = token ?? undefined;
}
