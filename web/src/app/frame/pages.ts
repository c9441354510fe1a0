// The pages the route table loads at once; the others load on first use.
export { TaskListPage, type TaskListView } from "../../features/tasks/pages/TaskListPage";
export { TrashPage } from "../../features/trash/pages/TrashPage";
export { SettingsPage, type SettingsPageProps } from "../../features/settings/pages/SettingsPage";
export { PlaceholderPage, NOT_YET_TITLE, NOT_YET_HINT, type PlaceholderPageProps } from "../../ui/PlaceholderPage";
