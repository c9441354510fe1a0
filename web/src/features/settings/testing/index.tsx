// Test support: a section's rows drawn as the settings page draws them, over
// the given sections, with an optional row a link points at.
import type { ReactNode } from "react";
import { settingsRegistry, SettingsRegistryContext, type SettingsContribution } from "../components/registry";
import { RowTargetContext, type RowTarget } from "../components/rowContext";

export { RowTargetContext, type RowTarget };

export function InSettings({ sections, target = { id: null, serial: "" }, children }: { sections: readonly SettingsContribution[]; target?: RowTarget; children: ReactNode }) {
  return (
    <SettingsRegistryContext.Provider value={settingsRegistry(sections)}>
      <RowTargetContext.Provider value={target}>{children}</RowTargetContext.Provider>
    </SettingsRegistryContext.Provider>
  );
}
