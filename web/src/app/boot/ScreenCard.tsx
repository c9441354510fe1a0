// The centred card of the boot screens, and the one-line notices on it.
import type { ReactNode } from "react";
import { Icon, type IconName, cx } from "../../ui";
import "./ScreenCard.css";

export function ScreenCard({ children, narrow = false, label }: { children: ReactNode; narrow?: boolean; label?: string }) {
  return (
    <main className="boot-screen">
      <section className={cx("boot-card", narrow && "boot-card--narrow")} aria-label={label}>
        {children}
      </section>
    </main>
  );
}

export type MessageTone = "note" | "problem" | "done";

const TONE_ICON: Record<MessageTone, IconName> = { note: "info", problem: "alert", done: "check" };

/** A short notice; problems are announced at once. */
export function ScreenMessage({ tone, children }: { tone: MessageTone; children: ReactNode }) {
  return (
    <p className={`boot-message boot-message--${tone}`} role={tone === "problem" ? "alert" : "status"}>
      <Icon name={TONE_ICON[tone]} size={16} />
      <span>{children}</span>
    </p>
  );
}
