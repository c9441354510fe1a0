// What a feedback message carries besides the words: its kind and the facts
// about the device, each of which the user can leave out.

export type FeedbackKind = "bug" | "idea" | "other";

export const FEEDBACK_KINDS: readonly { value: FeedbackKind; label: string; placeholder: string }[] = [
  { value: "bug", label: "Bug", placeholder: "What happened, and what did you expect?" },
  { value: "idea", label: "Idea", placeholder: "What would make Hollyvane work better for you?" },
  { value: "other", label: "Other", placeholder: "What’s on your mind?" },
];

export const MAX_TEXT = 5000;

export const FACT_LABELS = { version: "App", platform: "Device", route: "Page", theme: "Theme", viewport: "Window" } as const;
export type FactName = keyof typeof FACT_LABELS;

export interface FactSource {
  version: string;
  platform: string;
  route: string;
  palette: string | null;
  mode: string | null;
  width: number;
  height: number;
}

/** The facts in their order; the theme only when something is set. */
export function collectFacts(s: FactSource): Partial<Record<FactName, string>> {
  const theme = [s.palette, s.mode].filter((x): x is string => !!x).join(" · ");
  return {
    version: `Hollyvane ${s.version}`,
    platform: s.platform,
    route: s.route,
    ...(theme ? { theme } : {}),
    viewport: `${s.width} × ${s.height}`,
  };
}

export function removeFactLabel(name: FactName, value: string): string {
  return `Leave out ${FACT_LABELS[name].toLowerCase()}: ${value}`;
}

export function nothingSentText(withShot: boolean): string {
  return `Nothing: just your words${withShot ? " and the screenshot" : ""}.`;
}

/** Kilobytes rounded, at least 1. */
export function sizeKb(bytes: number): string {
  return `${Math.max(1, Math.round(bytes / 1024))} KB`;
}

/** Screen capture is offered only in a browser, off phones and mobile systems. */
export function canCapture(o: { desktop: boolean; phone: boolean; hasDisplayMedia: boolean; userAgent: string }): boolean {
  return !o.desktop && !o.phone && o.hasDisplayMedia && !/Android|iPhone|iPad/.test(o.userAgent);
}
