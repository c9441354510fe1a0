// Names of the browser's local databases: per kind, per location, and the
// former product name they may still carry.

/** Which account the local data belongs to and which databases hold it. */
export interface StorageLocation {
  account: string | null;
  /** "legacy": the account-less databases; "scoped": databases named after the account. */
  dbs: "legacy" | "scoped";
}

export type DbKind = "cells" | "docs" | "files" | "outbox";

export const PRODUCT = "hollyvane";
export const FORMER_PRODUCT = "plosk";

const SUFFIX: Record<DbKind, string> = { cells: "", docs: "-docs", files: "-files", outbox: "-outbox" };

/** The account-less name of a kind's database. */
export function baseName(kind: DbKind): string {
  return PRODUCT + SUFFIX[kind];
}

function nameFor(kind: DbKind, account: string | null): string {
  return account === null ? baseName(kind) : `${baseName(kind)}@${account}`;
}

const FORMER = /^plosk((?:-docs|-files|-outbox)?(?:@.+)?)$/;
const CURRENT = /^hollyvane((?:-docs|-files|-outbox)?(?:@.+)?)$/;

export function isFormerName(name: string): boolean {
  return FORMER.test(name);
}

export function isCurrentName(name: string): boolean {
  return CURRENT.test(name);
}

/** The current name of a former name, or undefined when it is not one. */
export function currentNameOf(former: string): string | undefined {
  const m = FORMER.exec(former);
  return m ? PRODUCT + m[1] : undefined;
}

/** The former name of a current name, or undefined when it is not one. */
export function formerNameOf(current: string): string | undefined {
  const m = CURRENT.exec(current);
  return m ? FORMER_PRODUCT + m[1] : undefined;
}

/** The kind of a current or former database name, by its suffix. */
export function kindOf(name: string): DbKind {
  const m = FORMER.exec(name) ?? CURRENT.exec(name);
  const rest = m?.[1] ?? "";
  if (rest.startsWith("-docs")) return "docs";
  if (rest.startsWith("-files")) return "files";
  if (rest.startsWith("-outbox")) return "outbox";
  return "cells";
}

/**
 * Current names whose copy from the former name failed in this page: they
 * are still opened under the former name until a later page succeeds.
 */
const formerNameSet = new Set<string>();

export function addFormerName(current: string): void {
  formerNameSet.add(current);
}

export function removeFormerName(current: string): void {
  formerNameSet.delete(current);
}

/** For tests: forget every entry of the former-name set. */
export function resetFormerNames(): void {
  formerNameSet.clear();
}

/** The name to open: the former name while the copy of this one has failed. */
export function mapName(name: string): string {
  return formerNameSet.has(name) ? (formerNameOf(name) ?? name) : name;
}

export interface LocationNames {
  cells: string;
  docs: string;
  files: string;
}

/** The three database names of a location. */
export function dbNames(location: StorageLocation): LocationNames {
  const account = location.dbs === "legacy" ? null : location.account;
  return { cells: nameFor("cells", account), docs: nameFor("docs", account), files: nameFor("files", account) };
}

/** The names to open for a location, after the former-name rule. */
export function openNames(location: StorageLocation): LocationNames {
  const names = dbNames(location);
  return { cells: mapName(names.cells), docs: mapName(names.docs), files: mapName(names.files) };
}

/** The account-less names, after the former-name rule. */
export function legacyNames(): LocationNames {
  return openNames({ account: null, dbs: "legacy" });
}

/** The feedback outbox is always named after the account when there is one. */
export function outboxName(account: string | null): string {
  return nameFor("outbox", account);
}
