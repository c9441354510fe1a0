// The calendar: days, weeks and months with tasks, blocks and events.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders. The page loads on first use.
export const loadCalendarPage = () => import("./pages/CalendarPage");
