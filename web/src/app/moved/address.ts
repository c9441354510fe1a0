// Where a page goes at the new address: the same page, query and fragment,
// marked with `moved=1`.

export interface PageAddress {
  pathname: string;
  search: string;
  hash: string;
}

/** The page's path relative to the application's base ("/index.html" counts as "/"). */
export function pagePath(page: PageAddress): string {
  return page.pathname === "/index.html" || page.pathname === "" ? "/" : page.pathname;
}

function queryWithoutMoved(search: string): string {
  const query = new URLSearchParams(search);
  query.delete("moved");
  const text = query.toString();
  return text ? `?${text}` : "";
}

/** The path, query (without `moved`) and fragment handed over to the new address. */
export function handedOverPath(page: PageAddress): string {
  return pagePath(page) + queryWithoutMoved(page.search) + page.hash;
}

/** The address of this page at the new origin. */
export function addressAtNewOrigin(movedTo: string, page: PageAddress): string {
  const url = new URL(movedTo + pagePath(page));
  url.search = queryWithoutMoved(page.search);
  url.hash = page.hash;
  url.searchParams.set("moved", "1");
  return url.toString();
}
