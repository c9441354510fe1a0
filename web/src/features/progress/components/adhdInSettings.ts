// The ADHD mode section of Settings: the game's switch and settings, and
// the focus tools'.
import { createElement, type ReactNode } from "react";
import type { SettingsContribution } from "../../settings";
import { AdhdSettings } from "./AdhdSettings";

/** `timerNotices` draws the timer notifications row, which the focus timer owns. */
export function adhdInSettings(timerNotices?: ReactNode): SettingsContribution {
  return {
    section: { id: "adhd", title: "ADHD mode", blurb: "XP, coins and rewards for getting things done, and focus tools.", icon: "trophy", group: "app" },
    rows: [
      { id: "adhd-mode", label: "ADHD mode", info: "Finishing tasks earns XP and coins, a little stack of stones grows as you level, and coins buy rewards you choose. No penalties: a missed day never costs you anything.", keywords: "adhd game xp coins rewards gamification level motivation", noReset: true },
      { id: "celebrations", label: "Celebrations", info: "Subtle shows just the numbers. Medium adds a coin burst, and confetti on level-ups; big throws more.", keywords: "celebrations confetti animation coin burst subtle big", fields: { group: "adhd", names: ["celebrate"] }, needsAdhd: true },
      { id: "sound", label: "Sound", keywords: "sound chime audio noise", fields: { group: "adhd", names: ["sound"] }, needsAdhd: true },
      { id: "daily-goal", label: "Daily goal", hint: "Auto stays reachable.", keywords: "daily goal xp target", fields: { group: "adhd", names: ["dailyGoal"] }, needsAdhd: true },
      { id: "quests", label: "Daily quests", keywords: "quests challenges coins daily", fields: { group: "adhd", names: ["quests"] }, needsAdhd: true },
      { id: "drops", label: "Surprise drops", keywords: "drops bonus coins voucher surprise loot", fields: { group: "adhd", names: ["drops"] }, needsAdhd: true },
      { id: "focus-length", label: "Focus sessions", keywords: "focus timer pomodoro break minutes session length", fields: { group: "adhd", names: ["focusMinutes", "breakMinutes"] }, needsAdhd: true },
      { id: "timer-notify", label: "Notifications", hint: "When a timer ends.", keywords: "notifications timer alert permission bell", needsAdhd: true },
      { id: "good-week", label: "Good week", hint: "Active days that keep your streak.", info: "A week with this many active days counts for your streak. One missed week a month is forgiven.", keywords: "streak week active days good week", fields: { group: "adhd", names: ["weeklyDays"] }, needsAdhd: true },
      { id: "inbox-xp", label: "Inbox tasks", hint: "A task’s own “No XP” wins.", keywords: "inbox xp coins tasks without project", fields: { group: "adhd", names: ["inboxXp"] }, needsAdhd: true },
      { id: "reset-progress", label: "Reset progress", hint: "XP, level, coins and streaks to zero.", keywords: "reset progress start over zero xp level coins streak", fields: { group: "adhd", names: ["epoch"] }, noReset: true },
    ],
    page: function AdhdPage() {
      return createElement(AdhdSettings, { timerNotices });
    },
  };
}
