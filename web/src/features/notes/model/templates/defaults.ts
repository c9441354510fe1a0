// The default templates every account gets once, made on the service so
// that two devices never each add their own. Texts are kept exactly,
// trailing spaces included: a template's last line ends where typing starts.

export const TEMPLATES_FOLDER_ID = "tpl-folder";
export const TEMPLATES_FOLDER_NAME = "Templates";

export interface DefaultTemplate {
  slug: string;
  title: string;
  text: string;
}

const lines = (...all: string[]) => all.join("\n");

export const DEFAULT_TEMPLATES: readonly DefaultTemplate[] = [
  {
    slug: "meeting-notes",
    title: "Meeting notes",
    text: lines("**When:** {{date}}, {{time}}", "**Project:** {{project}}", "**Attendees:**", "", "## Agenda", "-", "", "## Notes", "-", "", "## Decisions", "-", "", "## Action items", "- [ ] "),
  },
  {
    slug: "sprint-planning",
    title: "Sprint planning",
    text: lines(
      "**Sprint:** {{sprint}} · planned {{date}}",
      "",
      "## Goal",
      "What does done look like, in one sentence?",
      "",
      "## Capacity",
      "- Days available:",
      "- Known interruptions:",
      "",
      "## Committed",
      "- [ ]",
      "",
      "## Stretch",
      "- [ ]",
      "",
      "## Risks",
      "- ",
    ),
  },
  {
    slug: "sprint-retro",
    title: "Sprint retro",
    text: lines("**Sprint:** {{sprint}} · {{date}}", "", "## What went well", "-", "", "## What didn't", "-", "", "## What we'll try next", "- [ ]", "", "## Thanks", "- "),
  },
  {
    slug: "one-on-one",
    title: "1:1",
    text: lines("**With:** {{title}} · {{date}}", "**Last time:** {{previous}}", "", "## Their topics", "-", "", "## My topics", "-", "", "## Feedback", "-", "", "## Follow-ups", "- [ ] "),
  },
  {
    slug: "weekly-review",
    title: "Weekly review",
    text: lines(
      "**Week of {{date}}**",
      "",
      "## Wins",
      "-",
      "",
      "## What slipped, and why",
      "-",
      "",
      "## Clear the decks",
      "- [ ] Inbox empty",
      "- [ ] Next week's calendar checked",
      "- [ ] Every project has a next action",
      "",
      "## Top 3 for next week",
      "1.",
      "2.",
      "3. ",
    ),
  },
  {
    slug: "daily-journal",
    title: "Daily journal",
    text: lines("**{{date}}**", "", "## Today I want to", "- [ ]", "", "## Notes", "", "", "## Grateful for", "-", "", "## Energy", "Morning: · Afternoon: · Evening:"),
  },
  {
    slug: "workout-log",
    title: "Workout log",
    text: lines(
      "**{{weekday}} · {{date}} · {{time}}**",
      "**Last time:** {{previous}}",
      "",
      "## Plan",
      "-",
      "",
      "## Done",
      "| Exercise | Sets × reps | Weight |",
      "| --- | --- | --- |",
      "|  |  |  |",
      "",
      "## How it felt",
      "Energy (1–5):",
      "Notes:",
    ),
  },
  {
    slug: "project-brief",
    title: "Project brief",
    text: lines(
      "**Project:** {{project}} · started {{date}}",
      "",
      "## Why",
      "What problem does this solve, and for whom?",
      "",
      "## Goal",
      "What does done look like?",
      "",
      "## Scope",
      "- In:",
      "- Out:",
      "",
      "## Milestones",
      "- [ ]",
      "",
      "## Risks and open questions",
      "- ",
    ),
  },
];

export const defaultTemplateId = (slug: string): string => `tpl-${slug}`;
