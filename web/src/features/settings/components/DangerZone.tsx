// A card for the rows that can't be undone, set apart by its border.
import type { ReactNode } from "react";
import { Icon } from "../../../ui/Icon";
import "./DangerZone.css";

export function DangerZone({ children }: { children: ReactNode }) {
  return (
    <section className="settings-group settings-danger" aria-label="Danger zone">
      <h3 className="settings-group__title settings-danger__title">
        <Icon name="warning" size={14} /> Danger zone
      </h3>
      <div className="settings-group__rows">{children}</div>
    </section>
  );
}
