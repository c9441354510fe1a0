// What the desktop shell reports about the local data on this computer.

export interface LegacyInfo {
  cells: number;
  docs: number;
  files: number;
  epoch: string | null;
  accountId: string | null;
}

export interface LocalInfo {
  /** The account-less older store, or null when there is none. */
  legacy: LegacyInfo | null;
  accounts: string[];
  openKind: "none" | "legacy" | "account";
  openAccount: string | null;
}

type Obj = { [key: string]: unknown };

function obj(value: unknown): Obj | null {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Obj) : null;
}

function count(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? Math.floor(value) : 0;
}

function text(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

/** The answer of `local_info`, checked. */
export function readLocalInfo(raw: unknown): LocalInfo {
  const o = obj(raw);
  if (!o) throw new Error("the shell sent unreadable local information");
  const l = obj(o.legacy);
  const kind = o.openKind;
  return {
    legacy: l
      ? { cells: count(l.cells), docs: count(l.docs), files: count(l.files), epoch: text(l.epoch), accountId: text(l.accountId) }
      : null,
    accounts: Array.isArray(o.accounts) ? o.accounts.filter((a): a is string => typeof a === "string" && a !== "") : [],
    openKind: kind === "legacy" || kind === "account" ? kind : "none",
    openAccount: text(o.openAccount),
  };
}

/** Cells, documents or files in the account-less store, or an epoch (it once synced). */
export function legacyItems(legacy: LegacyInfo): number {
  return legacy.cells + legacy.docs + legacy.files;
}

export function hasLegacyData(legacy: LegacyInfo | null | undefined): boolean {
  return !!legacy && (legacy.epoch !== null || legacyItems(legacy) > 0);
}
