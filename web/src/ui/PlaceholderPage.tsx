// A page that a later version fills in: its title, and a calm note that it
// is not available yet.
import type { ReactNode } from "react";
import type { IconName } from "./Icon";
import { EmptyState } from "./EmptyState";
import { PageHeader } from "./PageHeader";
import "./PlaceholderPage.css";

export interface PlaceholderPageProps {
  title: string;
  icon: IconName;
  /** A colour dot before the title. */
  dot?: string;
  subtitle?: ReactNode;
  /** Replaces the usual note. */
  children?: ReactNode;
}

export const NOT_YET_TITLE = "Not available yet";
export const NOT_YET_HINT = "This part of Hollyvane is still being finished. Everything you’ve added is safe and keeps syncing.";

export function PlaceholderPage({ title, icon, dot, subtitle, children }: PlaceholderPageProps) {
  return (
    <div className="page" data-placeholder-page>
      <PageHeader title={title} {...(dot ? { dot } : {})} subtitle={subtitle} />
      {children ?? <EmptyState icon={icon} title={NOT_YET_TITLE} hint={NOT_YET_HINT} className="page__empty" />}
    </div>
  );
}
