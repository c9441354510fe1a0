// What the settings give the command palette: every section, and every row
// this device offers, each opening the page there.
import { keptItems, type PaletteItem, type PaletteProvider } from "../../palette";
import { settingsLink } from "./links";
import { SETTINGS_ROWS } from "./rows";
import { excludedRows, sectionKeywords } from "./search";
import { SETTINGS_SECTIONS } from "./sections";

export const settingsPalette: PaletteProvider = {
  items(context) {
    const { desktop, deviceKind } = context.ports;
    return keptItems(context, `settings:${desktop}:${deviceKind}`, () => {
      const excluded = excludedRows(desktop, deviceKind);
      const items: PaletteItem[] = SETTINGS_SECTIONS.map((s) => ({
        key: `settings:${s.id}`,
        section: "Settings",
        label: `Settings: ${s.title}`,
        icon: s.icon,
        keywords: sectionKeywords(s.id),
        run: () => context.navigate(settingsLink(s.id)),
      }));
      for (const row of SETTINGS_ROWS) {
        if (excluded.has(row.id)) continue;
        const section = SETTINGS_SECTIONS.find((s) => s.id === row.page)!;
        items.push({ key: `settings-row:${row.id}`, section: "Settings", label: `Settings: ${row.label}`, icon: section.icon, keywords: row.keywords, hint: section.title, run: () => context.navigate(settingsLink(row.id)) });
      }
      return items;
    });
  },
};
