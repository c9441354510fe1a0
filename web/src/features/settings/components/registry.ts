// The one registry of settings pages: each section's page plugs in here when
// its area is built; a section without one shows its title over the app's
// "Not available yet" note.
import type { ComponentType } from "react";
import { createStore } from "../../../lib/store";
import type { SettingsSectionId } from "../model/sections";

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

const pages = createStore<Readonly<Partial<Record<SettingsSectionId, SettingsPageComponent>>>>({});

/** Plugs a section's page in; returns its removal. */
export function registerSettingsPage(section: SettingsSectionId, page: SettingsPageComponent): () => void {
  pages.update((all) => ({ ...all, [section]: page }));
  return () =>
    pages.update((all) => {
      if (all[section] !== page) return all;
      const next = { ...all };
      delete next[section];
      return next;
    });
}

export const settingsPages = pages;
