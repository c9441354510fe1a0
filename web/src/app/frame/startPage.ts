// The start page of the `general` settings as a path.
import type { StartPage } from "../theme/general";

export function startPagePath(page: StartPage): string {
  return page === "board:all" ? "/board/all" : `/${page}`;
}
