// Boards: a project's, the Inbox's or all tasks as columns of cards.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders. The page loads on first use.
export const loadBoardPage = () => import("./pages/BoardPage");
