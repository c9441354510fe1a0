// Every text the updates row shows, from the state alone.
import type { IconName } from "../../../ui/Icon";
import type { Problem, UpdaterState } from "./types";

export interface StatusLine {
  readonly icon: IconName;
  readonly text: string;
  readonly tone: "muted" | "ink";
}

/** The time of a check: the time alone today, else the short date (with the year only in another year) and the time. */
export function checkedTime(at: number, now: number): string {
  const when = new Date(at);
  const today = new Date(now);
  const time = when.toLocaleTimeString(undefined, { hour: "numeric", minute: "2-digit" });
  if (when.toDateString() === today.toDateString()) return time;
  const date = when.toLocaleDateString(undefined, {
    month: "short",
    day: "numeric",
    ...(when.getFullYear() === today.getFullYear() ? {} : { year: "numeric" }),
  });
  return `${date}, ${time}`;
}

export function problemText(problem: Problem): string {
  switch (problem.reason) {
    case "offline":
      return problem.stage === "check" ? "Couldn’t reach the update server." : "The download stopped: the connection dropped.";
    case "missing":
      return "The update server has no update yet.";
    case "signature":
      return "An update was found, but its signature didn’t check out, so it wasn’t installed.";
    case "other":
      return problem.stage === "check"
        ? "Couldn’t check for updates."
        : problem.stage === "download"
          ? "Couldn’t download the update."
          : "Couldn’t install the update.";
  }
}

export function downloadingText(version: string, received: number, total: number | null): string {
  const base = `Downloading Hollyvane ${version}…`;
  if (total === null || total <= 0) return base;
  return `${base} ${Math.min(100, Math.floor((received / total) * 100))}%`;
}

export function statusLine(state: UpdaterState, now: number = Date.now()): StatusLine {
  const { phase, ctx, checkedAt, problem } = state;
  const checked = checkedAt !== null ? ` · checked ${checkedTime(checkedAt, now)}` : "";
  switch (phase.name) {
    case "off":
      if (ctx === null) return { icon: "info", text: "Updates aren’t available here.", tone: "muted" };
      if (ctx.install === "other") return { icon: "info", text: "This build doesn’t update itself (a development build).", tone: "muted" };
      return { icon: "info", text: "This build isn’t set up for automatic updates.", tone: "muted" };
    case "checking":
      return { icon: "sync", text: "Checking for updates…", tone: "muted" };
    case "downloading":
      return { icon: "arrow-down", text: downloadingText(phase.release.version, phase.received, phase.total), tone: "muted" };
    case "ready":
      return { icon: "sparkle", text: `Hollyvane ${phase.release.version} is ready. Restart to update.`, tone: "ink" };
    case "restarting":
      return { icon: "sync", text: `Restarting into Hollyvane ${phase.release.version}…`, tone: "muted" };
    case "idle":
      if (problem) return { icon: "alert", text: problemText(problem) + (problem.stage === "check" ? checked : ""), tone: "muted" };
      if (checkedAt !== null) return { icon: "check", text: `Hollyvane is up to date${checked}`, tone: "muted" };
      return { icon: "info", text: "Not checked yet.", tone: "muted" };
  }
}

/** The confirmation's text when changes have not reached the server. */
export function unsyncedText(n: number): string {
  return `${n === 1 ? "1 change hasn’t" : `${n} changes haven’t`} reached the server yet. They’re saved on this computer and sync after Hollyvane restarts.`;
}
