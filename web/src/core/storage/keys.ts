// Local-storage keys: the product prefix, device-wide keys, and the key space
// of each account on this browser.
import { allKeys, readKey, removeKey, writeKey } from "./access";

export const KEY_PREFIX = "hollyvane.";
const ACCOUNT_PREFIX = `${KEY_PREFIX}u.`;

/** Device-wide keys (after the prefix). */
export const DEVICE_KEYS = {
  accounts: "accounts",
  lastAccount: "lastAccount",
  /** The cells database the last start opened, for the page's early read (public/cells-ahead.js). */
  cellsAhead: "cellsAhead",
  general: "general",
  paint: "paint",
  errorOutbox: "errorOutbox",
  errorReports: "errorReports",
  updater: "updater",
  trashAutoEmptyAt: "trash.autoEmptyAt",
  notifyAsked: "notify.asked",
  ticketMoreFields: "ticket.moreFields",
  ticketTime: "ticket.time",
  calendarView: "calendar.view",
  calendarPanel: "calendar.panel",
  calendarPhone: "calendar.phone",
  recurringGroup: "recurring.group",
  graphView: "graph.view",
  graphOptions: "graph.options",
  graphDebug: "graph.debug",
  importTasks: "import.tasks",
} as const;

/** Session-storage keys (after the prefix). */
export const SESSION_KEYS = {
  bannerOffline: "banner.offline",
  bannerGoogle: "banner.google",
  bannerGoogleAccess: "banner.googleAccess",
  bannerUpdate: "banner.update",
  moveLeft: "move.left",
  attribution: "attribution",
  attributionViewed: "attribution.viewed",
} as const;

/** The full key of a device-wide name. */
export function deviceKey(name: string): string {
  return KEY_PREFIX + name;
}

/** Names that belong to one account, though earlier releases kept them device-wide. */
const ACCOUNT_NAMES = new Set([
  "palette.recent",
  "focus.paused",
  "focus.day",
  "whatnext",
  "recap.dismissed",
  "adhd.seenLevel",
  "notes.collapsed",
  "calendars",
  "calendar.taskPanel",
]);
const ACCOUNT_NAME_PREFIXES = ["calEvents.", "board.", "view."];

export function isAccountName(name: string): boolean {
  return ACCOUNT_NAMES.has(name) || ACCOUNT_NAME_PREFIXES.some((p) => name.startsWith(p));
}

function accountPrefix(account: string): string {
  return `${ACCOUNT_PREFIX}${account}.`;
}

let keyAccount: string | null = null;

/** Sets the account whose key space `scopedKey` uses (null: device-wide). */
export function setKeyAccount(account: string | null): void {
  keyAccount = account;
}

export function currentKeyAccount(): string | null {
  return keyAccount;
}

/** The full key of a per-account name for the current key account. */
export function scopedKey(name: string): string {
  return keyAccount === null ? KEY_PREFIX + name : accountPrefix(keyAccount) + name;
}

/** The device-wide keys whose name belongs to an account. */
function deviceWideAccountKeys(): string[] {
  return allKeys().filter(
    (key) => key.startsWith(KEY_PREFIX) && !key.startsWith(ACCOUNT_PREFIX) && isAccountName(key.slice(KEY_PREFIX.length)),
  );
}

/** Moves device-wide per-account keys into the account; a key the account already has wins. */
export function moveKeysToAccount(account: string): void {
  for (const key of deviceWideAccountKeys()) {
    const value = readKey(key);
    const target = accountPrefix(account) + key.slice(KEY_PREFIX.length);
    if (value !== null && readKey(target) === null) writeKey(target, value);
    removeKey(key);
  }
}

/** With an account, removes its key space; without, the device-wide per-account keys. */
export function removeKeys(account?: string | null): void {
  if (account === undefined || account === null) {
    for (const key of deviceWideAccountKeys()) removeKey(key);
    return;
  }
  const prefix = accountPrefix(account);
  for (const key of allKeys()) if (key.startsWith(prefix)) removeKey(key);
}
