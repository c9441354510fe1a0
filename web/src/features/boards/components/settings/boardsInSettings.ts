// The Boards & sprints section of Settings: defaults for boards, and the
// sprints all projects share.
import type { SettingsContribution } from "../../../settings";
import BoardsSettings from "./BoardsSettings";

export const boardsInSettings: SettingsContribution = {
  section: { id: "boards", title: "Boards & sprints", blurb: "Defaults for boards, and the sprints all projects share.", icon: "board", group: "app" },
  rows: [
    { id: "card-fields", label: "Card fields", hint: "Shown besides the title.", keywords: "card fields kanban show labels due priority size", fields: { group: "boards", names: ["cardFields"] } },
    { id: "sprint-length", label: "Sprint length", hint: "Applies to all projects.", keywords: "sprint length weeks iteration scrum agile", fields: { group: "boards", names: ["sprintLengthDays"] } },
    { id: "sprint-start", label: "Sprints start on", hint: "Applies to all projects.", keywords: "sprint start day weekday iteration scrum", fields: { group: "boards", names: ["sprintStartWeekday"] } },
    { id: "sprint-auto", label: "Next sprint", keywords: "sprint next automatic start iteration", fields: { group: "boards", names: ["sprintAutoCreate"] } },
    { id: "work-hours", label: "Work hours a day", hint: "For sprint planning.", info: "Real hours of work per day, used to plan how much fits in a sprint. Auto learns it from your work blocks.", keywords: "work hours capacity day planning velocity", fields: { group: "adhd", names: ["capacityHours"] } },
    { id: "default-columns", label: "Default columns", hint: "New boards start with these.", info: "Boards you already have keep their columns until you add the missing ones to them. Set a WIP limit from a column’s ⋯ menu.", keywords: "columns board kanban default statuses wip limit", fields: { group: "boards", names: ["defaultColumns"] } },
    { id: "sprint-rollover", label: "Unfinished tickets", hint: "When a sprint is completed.", keywords: "rollover unfinished carry over backlog sprint complete", fields: { group: "boards", names: ["sprintRollover"] } },
  ],
  page: BoardsSettings,
};
