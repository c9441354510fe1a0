// The pages the route table loads at once; the others load on first use.
export { TaskListPage, type TaskListView } from "./TaskListPage";
export { TrashPage } from "./TrashPage";
export { SettingsPage, type SettingsPageProps } from "./SettingsPage";
export { PlaceholderPage, NOT_YET_TITLE, NOT_YET_HINT, type PlaceholderPageProps } from "./PlaceholderPage";
