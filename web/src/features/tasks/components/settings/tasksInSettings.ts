// The Tasks & quick add section of Settings: what new tasks start with and
// what the lists show.
import type { SettingsContribution } from "../../../settings";
import TasksSettings from "./TasksSettings";

export const tasksInSettings: SettingsContribution = {
  section: { id: "tasks", title: "Tasks & quick add", blurb: "What new tasks start with, and what lists show.", icon: "task", group: "app" },
  rows: [
    { id: "default-project", label: "Default project", hint: "When no project is in view.", keywords: "default project inbox new tasks list destination", fields: { group: "tasks", names: ["defaultProject"] } },
    { id: "default-priority", label: "Default priority", hint: "Unless you type “p1”.", keywords: "default priority p1 p2 p3 p4 urgent flag", fields: { group: "tasks", names: ["defaultPriority"] } },
    { id: "default-duration", label: "Default duration", hint: "For tasks with a time.", keywords: "default duration length minutes time block estimate", fields: { group: "tasks", names: ["defaultDuration"] } },
    { id: "today-overdue", label: "Today", keywords: "today overdue late missed show", fields: { group: "tasks", names: ["todayIncludesOverdue"] } },
    { id: "completed", label: "Completed tasks", hint: "Under Inbox and projects.", keywords: "completed done finished history show hide", fields: { group: "tasks", names: ["showCompletedDays"] } },
    { id: "subtasks", label: "Subtasks", keywords: "subtasks children complete nested checklist", fields: { group: "tasks", names: ["completeChildren"] } },
  ],
  page: TasksSettings,
};
