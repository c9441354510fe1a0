// Links into the settings page: `/settings?section=<section>#settings-<row>`,
// with a few aliases older links and other pages use.
import type { SettingsIndex } from "./settingsIndex";

type Target = { readonly section: string; readonly row: string | null };

const ALIASES: Readonly<Record<string, Target>> = {
  general: { section: "appearance", row: null },
  google: { section: "account", row: "google" },
  devices: { section: "account", row: "devices" },
  device: { section: "account", row: "local-data" },
};

function target(index: SettingsIndex, id: string): Target | null {
  const alias = Object.prototype.hasOwnProperty.call(ALIASES, id) ? ALIASES[id]! : null;
  if (alias) return alias;
  const section = index.section(id);
  if (section) return { section: section.id, row: null };
  const row = index.row(id);
  if (row) return { section: row.page, row: row.id };
  return null;
}

export function settingsLink(index: SettingsIndex, id: string): string {
  const t = target(index, id);
  if (!t) return "/settings";
  return t.row === null ? `/settings?section=${t.section}` : `/settings?section=${t.section}#settings-${t.row}`;
}

export interface ResolvedLink {
  readonly section: string | null;
  readonly row: string | null;
}

function strip(value: string | null | undefined): string {
  let v = value ?? "";
  if (v.startsWith("#")) v = v.slice(1);
  if (v.startsWith("settings-")) v = v.slice("settings-".length);
  return v;
}

export function resolveSettingsLink(index: SettingsIndex, sectionParam: string | null | undefined, hash: string | null | undefined): ResolvedLink {
  const fromParam = target(index, strip(sectionParam));
  const fromHash = target(index, strip(hash));
  if (fromParam && fromHash && fromHash.row !== null && fromHash.section === fromParam.section) return fromHash;
  if (fromParam) return fromParam;
  if (fromHash) return fromHash;
  return { section: null, row: null };
}
