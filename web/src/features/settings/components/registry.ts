// The settings a page shows: the sections the features contribute, each
// with its rows and the component that draws them. The app puts the list
// together once and gives it to the page, which hands it on to its rows.
import { createContext, useContext, type ComponentType } from "react";
import { settingsLink } from "../model/links";
import { settingsIndex, type SettingsIndex, type SettingsSectionSpec } from "../model/settingsIndex";

export interface SettingsPageContext {
  /** Running in the desktop app rather than a browser. */
  readonly desktop: boolean;
  readonly online: boolean;
  /** The desktop's own version when it has one, else the client's. */
  readonly version: string | null;
  openSheet(): void;
  sendFeedback(): void;
}

export type SettingsPageComponent = ComponentType<SettingsPageContext>;

/** A section a feature contributes: its place, its rows and what draws them. */
export interface SettingsContribution extends SettingsSectionSpec {
  readonly page: SettingsPageComponent;
}

export interface SettingsRegistry {
  readonly index: SettingsIndex;
  /** Each section's page by the section's id. */
  readonly pages: Readonly<Record<string, SettingsPageComponent>>;
}

/** The registry over the contributions, in page order. */
export function settingsRegistry(contributions: readonly SettingsContribution[]): SettingsRegistry {
  const pages: Record<string, SettingsPageComponent> = Object.create(null) as Record<string, SettingsPageComponent>;
  for (const c of contributions) pages[c.section.id] = c.page;
  return { index: settingsIndex(contributions), pages };
}

const NONE = settingsRegistry([]);

export const SettingsRegistryContext = createContext<SettingsRegistry>(NONE);

export function useSettingsIndex(): SettingsIndex {
  return useContext(SettingsRegistryContext).index;
}

/** The link to a section or a row, as `settingsLink` makes it over the page's index. */
export function useSettingsLink(): (id: string) => string {
  const index = useSettingsIndex();
  return (id) => settingsLink(index, id);
}
