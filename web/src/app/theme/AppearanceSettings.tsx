// The Appearance settings page: the `general` group lives with the app's
// theme, so its page is plugged into the settings registry from here.
import type { KeyboardEvent } from "react";
import { useEngineRecords } from "../../bindings/engineContext";
import { useSettings } from "../../bindings/settings";
import { adhdSection, weekStartMessage } from "../../features/progress";
import { Select } from "../../ui/Input";
import { Segmented } from "../../ui/Segmented";
import { Switch } from "../../ui/Switch";
import { Icon } from "../../ui/Icon";
import { rowFields, SettingRow, SettingsGroup } from "../../features/settings";
import { ACCENTS, PALETTES, paletteModes, paletteModesLabel, paletteOf, type AccentKey, type PaletteKey } from "../../lib/theme/palettes";
import type { ColourVision } from "../../lib/theme/colour";
import { today } from "../../lib/dates/calendar";
import { formatDateAs, formatTimeAs, weekStartOf, type DateFormat, type TimeFormat, type WeekStart } from "../../lib/dates/format";
import { computeColors, resolvePaletteMode } from "../../lib/theme/compute";
import { accentColours, type Palette } from "../../lib/theme/palettes";
import { useColors } from "./apply";
import { general, type GeneralSettings, type LineSpacing, type StartPage, type ThemeSetting } from "./general";
import "./AppearanceSettings.css";

const SIZES: readonly [number, string][] = [
  [0.9, "Small"],
  [1, "Default"],
  [1.1, "Large"],
  [1.25, "Larger"],
];
const DAYS = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"];
const DATE_FORMATS: readonly [DateFormat, string][] = [
  ["locale", "Language default"],
  ["dmy", "Day month year"],
  ["mdy", "Month day, year"],
  ["iso", "ISO"],
];
const START_PAGES: readonly [StartPage, string][] = [
  ["home", "Home"],
  ["today", "Today"],
  ["inbox", "Inbox"],
  ["calendar", "Calendar"],
  ["notes", "Notes"],
  ["board:all", "All boards"],
];

/** A small picture of a palette in the current mode, accent, colour vision and glare. */
function PalettePreview({ palette, values, dark }: { palette: Palette; values: GeneralSettings; dark: boolean }) {
  const mode = resolvePaletteMode(palette.key, dark ? "dark" : "light");
  const accent = accentColours(values.accent, mode);
  const c = computeColors(palette.key, mode, values.cvd, accent.colour, accent.soft, values.reduceGlare);
  return (
    <span className="appearance-preview" style={{ background: c.bg, borderColor: c.line }} aria-hidden="true">
      <span className="appearance-preview__side" style={{ background: c.panel, borderColor: c.line }} />
      <span className="appearance-preview__card" style={{ background: c.card, borderColor: c.line }}>
        <span className="appearance-preview__line">
          <span className="appearance-preview__mark" style={{ background: c.p1, color: c.onAccent }}>
            !!
          </span>
          <span style={{ color: c.ink }}>Aa Read</span>
        </span>
        <span className="appearance-preview__bar" style={{ background: c.muted }} />
        <span className="appearance-preview__chip" style={{ background: c.accent, color: c.onAccent }}>
          Today
        </span>
      </span>
    </span>
  );
}

const PALETTE_KEYS_ORDER = PALETTES.map((p) => p.key);

export default function AppearanceSettings() {
  const [values, set] = useSettings(general);
  const { dark } = useColors();
  const languageDay = DAYS[weekStartOf("locale")]!;
  const sampleDay = today();
  const movePalette = (e: KeyboardEvent<HTMLDivElement>) => {
    const at = PALETTE_KEYS_ORDER.indexOf(palette.key);
    const n = PALETTE_KEYS_ORDER.length;
    const next =
      e.key === "ArrowRight" || e.key === "ArrowDown" ? (at + 1) % n : e.key === "ArrowLeft" || e.key === "ArrowUp" ? (at - 1 + n) % n : e.key === "Home" ? 0 : e.key === "End" ? n - 1 : -1;
    if (next < 0) return;
    e.preventDefault();
    set({ palette: PALETTE_KEYS_ORDER[next]! });
    e.currentTarget.querySelectorAll<HTMLElement>('[role="radio"]')[next]?.focus();
  };
  const palette = paletteOf(values.palette);
  const oneMode = paletteModes(palette).length === 1;
  // Game weeks and Metrics follow the account's pinned day while this stays on the language default.
  const engine = useEngineRecords();
  const weekNote = weekStartMessage(engine, adhdSection.get(engine).enabled);
  return (
    <>
      <SettingsGroup title="Theme">
        <SettingRow id="palette" {...rowFields(general, values, set)}>
          <div className="appearance-palettes" role="radiogroup" aria-label="Theme" onKeyDown={movePalette}>
            {PALETTES.map((p) => (
              <button
                key={p.key}
                type="button"
                role="radio"
                aria-checked={p.key === palette.key}
                tabIndex={p.key === palette.key ? 0 : -1}
                className="appearance-palette"
                onClick={() => set({ palette: p.key as PaletteKey })}
              >
                <PalettePreview palette={p} values={values} dark={dark} />
                <span className="appearance-palette__name">
                  {p.name} {p.key === palette.key && <Icon name="check" size={12} />}
                </span>
                <span className="appearance-palette__blurb">
                  {p.blurb}
                  <span className="sr-only"> {paletteModesLabel(p)}</span>
                </span>
                {paletteModesLabel(p) === "Dark only" && <span className="appearance-palette__blurb">Dark only</span>}
              </button>
            ))}
          </div>
        </SettingRow>
        <SettingRow id="theme" {...rowFields(general, values, set)} {...(oneMode ? { hint: `${palette.name} is dark only.` } : {})}>
          <Segmented<ThemeSetting>
            label="Mode"
            value={values.theme}
            onChange={(theme) => set({ theme })}
            options={[
              { value: "system", label: "System", title: "Follows your device" },
              { value: "light", label: "Light" },
              { value: "dark", label: "Dark" },
            ]}
          />
        </SettingRow>
      </SettingsGroup>
      <SettingsGroup title="Comfort">
        <SettingRow id="reduce-glare" {...rowFields(general, values, set)}>
          <Switch checked={values.reduceGlare} onChange={(reduceGlare) => set({ reduceGlare })} label="Soften bright whites, deep blacks and strong colours" />
        </SettingRow>
        <SettingRow id="text-size" {...rowFields(general, values, set)}>
          <Segmented<number> label="Text size" value={values.fontScale} onChange={(fontScale) => set({ fontScale })} options={SIZES.map(([value, label]) => ({ value, label, title: `${Math.round(value * 100)}%` }))} />
        </SettingRow>
        <SettingRow id="line-spacing" {...rowFields(general, values, set)}>
          <Segmented<LineSpacing>
            label="Line spacing"
            value={values.lineSpacing}
            onChange={(lineSpacing) => set({ lineSpacing })}
            options={[
              { value: "normal", label: "Normal" },
              { value: "relaxed", label: "Relaxed" },
            ]}
          />
        </SettingRow>
      </SettingsGroup>
      <SettingsGroup title="Colour">
        <SettingRow id="accent" {...rowFields(general, values, set)}>
          <div className="appearance-accents" role="radiogroup" aria-label="Accent colour">
            {ACCENTS.map((a) => (
              <button
                key={a.key}
                type="button"
                role="radio"
                aria-checked={a.key === values.accent}
                aria-label={a.name}
                title={a.name}
                className="appearance-accent"
                style={{ background: `linear-gradient(135deg, ${a.light} 50%, ${a.dark} 50%)` }}
                onClick={() => set({ accent: a.key as AccentKey })}
              />
            ))}
          </div>
        </SettingRow>
        <SettingRow id="colour-vision" {...rowFields(general, values, set)}>
          <Segmented<ColourVision>
            label="Colour vision"
            value={values.cvd}
            onChange={(cvd) => set({ cvd })}
            options={[
              { value: "standard", label: "Standard", title: "Standard" },
              { value: "red-green", label: "Red-green", title: "Red-green friendly" },
              { value: "blue-yellow", label: "Blue-yellow", title: "Blue-yellow friendly" },
            ]}
          />
        </SettingRow>
      </SettingsGroup>
      <SettingsGroup title="Dates and times">
        <SettingRow id="week-start" {...rowFields(general, values, set)}>
          <div className="settings-stack">
            <Select aria-label="Week starts on" value={String(values.weekStart)} onChange={(e) => set({ weekStart: (e.target.value === "locale" ? "locale" : Number(e.target.value)) as WeekStart })}>
              <option value="locale">{`Language default (${languageDay})`}</option>
              {DAYS.map((d, i) => (
                <option key={d} value={i}>
                  {d}
                </option>
              ))}
            </Select>
            {weekNote && <p className="settings-note">{weekNote}</p>}
          </div>
        </SettingRow>
        <SettingRow id="time-format" {...rowFields(general, values, set)}>
          <Select aria-label="Time format" value={values.timeFormat} onChange={(e) => set({ timeFormat: e.target.value as TimeFormat })}>
            <option value="locale">{`Default (${formatTimeAs("locale", 15, 30)})`}</option>
            <option value="12h">{formatTimeAs("12h", 15, 30)}</option>
            <option value="24h">{formatTimeAs("24h", 15, 30)}</option>
          </Select>
        </SettingRow>
        <SettingRow id="date-format" {...rowFields(general, values, set)}>
          <Select aria-label="Date format" value={values.dateFormat} onChange={(e) => set({ dateFormat: e.target.value as DateFormat })}>
            {DATE_FORMATS.map(([format, name]) => (
              <option key={format} value={format}>{`${name} (${formatDateAs(format, sampleDay, { year: true })})`}</option>
            ))}
          </Select>
        </SettingRow>
      </SettingsGroup>
      <SettingsGroup title="Opening Hollyvane">
        <SettingRow id="start-page" {...rowFields(general, values, set)}>
          <Select aria-label="Start page" value={values.startPage} onChange={(e) => set({ startPage: e.target.value as StartPage })}>
            {START_PAGES.map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </Select>
        </SettingRow>
      </SettingsGroup>
    </>
  );
}
