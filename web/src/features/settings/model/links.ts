// Links into the settings page: `/settings?section=<section>#settings-<row>`,
// with a few aliases older links and other pages use.
import { rowInfo, SETTINGS_ROWS } from "./rows";
import { sectionInfo, SETTINGS_SECTIONS, type SettingsSectionId } from "./sections";

type Target = { readonly section: SettingsSectionId; readonly row: string | null };

const ALIASES: Readonly<Record<string, Target>> = {
  general: { section: "appearance", row: null },
  google: { section: "account", row: "google" },
  devices: { section: "account", row: "devices" },
  device: { section: "account", row: "local-data" },
};

function target(id: string): Target | null {
  const alias = Object.prototype.hasOwnProperty.call(ALIASES, id) ? ALIASES[id]! : null;
  if (alias) return alias;
  const section = sectionInfo(id);
  if (section) return { section: section.id, row: null };
  const row = rowInfo(id);
  if (row) return { section: row.page, row: row.id };
  return null;
}

export function settingsLink(id: string): string {
  const t = target(id);
  if (!t) return "/settings";
  return t.row === null ? `/settings?section=${t.section}` : `/settings?section=${t.section}#settings-${t.row}`;
}

export interface ResolvedLink {
  readonly section: SettingsSectionId | null;
  readonly row: string | null;
}

function strip(value: string | null | undefined): string {
  let v = value ?? "";
  if (v.startsWith("#")) v = v.slice(1);
  if (v.startsWith("settings-")) v = v.slice("settings-".length);
  return v;
}

export function resolveSettingsLink(sectionParam: string | null | undefined, hash: string | null | undefined): ResolvedLink {
  const fromParam = target(strip(sectionParam));
  const fromHash = target(strip(hash));
  if (fromParam && fromHash && fromHash.row !== null && fromHash.section === fromParam.section) return fromHash;
  if (fromParam) return fromParam;
  if (fromHash) return fromHash;
  return { section: null, row: null };
}

export { SETTINGS_ROWS, SETTINGS_SECTIONS };
