// The change-notice socket lives beside the API: the API base resolved
// against the page's address, with a WebSocket scheme.

export function socketUrl(base: string, page: string): string {
  const url = new URL(base, page);
  const scheme = url.protocol === "https:" ? "wss:" : "ws:";
  return `${scheme}//${url.host}${url.pathname.replace(/\/$/, "")}/sync/ws`;
}
