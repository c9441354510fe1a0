// Boards: a project's, the Inbox's or all tasks as columns of cards, with
// saved views, lanes, a table and a timeline, and filters typed as a query.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders. The page loads on first use.
export {
  materializeColumns,
  addColumn,
  updateColumn,
  moveColumn,
  deleteColumn,
  cardOrderBetween,
  setDefaultColumns,
  missingDefaultColumns,
  addMissingColumns,
  boardIds,
  type ColumnPatch,
} from "./model/columnEdits";
export { mergeColumns, mergedColumnOf, dropColumn, type MergedColumn } from "./model/mergeColumns";
export { boardViews, selectedView, updateView, createView, duplicateView, deleteView, LAYOUT_LABELS, type BoardView, type Layout } from "./model/views";
export { parseBoardPrefs, DEFAULT_PREFS, CARD_FIELDS, CARD_FIELD_LABELS, type ViewPrefs, type CardField } from "./model/prefs";
export { filterCard, cardComparator, filterChips, clearFilters, splitOlderDone, type BoardSprint, type FilterContext, type Filters } from "./model/filters";
export { parseQuery, queryText, queryProblems, replaceToken } from "./model/query";
export { closestWord } from "./model/closestWord";
export { boardSettings, boardSettingsSection, BOARD_SETTINGS_ID, type BoardSettings } from "./model/settings";
export const loadBoardPage = () => import("./pages/BoardPage");
/** The ready state's watcher that folds older board sprints into shared ones after each sync. */
export { watchSprintSharing } from "./model/sprints/upkeep";
export { liveSprints, isOpen, pointsText, counted, SHARED_BOARD, type Sprint, type CarryEntry } from "./model/sprints/record";
export { knownSprints } from "./model/sprints/known";
export { sprintStatistics, type SprintStatistics } from "./model/sprints/statistics";
export { capacityRates, sprintCapacity, plannedPoints, mixText, hoursText, type Capacity, type CapacityRates } from "./model/sprints/capacity";
export { sprintDates, shortDate as sprintShortDate } from "./model/sprints/texts";
export { sprintChoices, tasksOfSprint } from "./model/sprints/tickets";
/** The Boards & sprints section of Settings. */
export { boardsInSettings } from "./components/settings/boardsInSettings";
