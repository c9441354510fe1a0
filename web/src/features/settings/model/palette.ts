// What the settings give the command palette: every section, and every row
// this device offers, each opening the page there.
import { keptItems, type PaletteItem, type PaletteProvider } from "../../palette";
import { settingsLink } from "./links";
import { excludedRows, sectionKeywords } from "./search";
import type { SettingsIndex } from "./settingsIndex";

export function settingsPalette(index: SettingsIndex): PaletteProvider {
  return {
    items(context) {
      const { desktop, deviceKind } = context.ports;
      return keptItems(context, `settings:${desktop}:${deviceKind}`, () => {
        const excluded = excludedRows(index, desktop, deviceKind);
        const items: PaletteItem[] = index.sections.map((s) => ({
          key: `settings:${s.id}`,
          section: "Settings",
          label: `Settings: ${s.title}`,
          icon: s.icon,
          keywords: sectionKeywords(index, s.id),
          run: () => context.navigate(settingsLink(index, s.id)),
        }));
        for (const row of index.rows) {
          if (excluded.has(row.id)) continue;
          const section = index.section(row.page)!;
          items.push({ key: `settings-row:${row.id}`, section: "Settings", label: `Settings: ${row.label}`, icon: section.icon, keywords: row.keywords, hint: section.title, run: () => context.navigate(settingsLink(index, row.id)) });
        }
        return items;
      });
    },
  };
}
