// One loopback rule everywhere: localhost, 127.0.0.0/8 and [::1].

const IPV4_LOOPBACK = /^127\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$/;

/** `host` is a URL host name (IPv6 in brackets), without a port. */
export function isLoopbackHost(host: string): boolean {
  const h = host.toLowerCase();
  if (h === "localhost" || h === "[::1]") return true;
  const m = IPV4_LOOPBACK.exec(h);
  return m !== null && m.slice(1).every((part) => Number(part) <= 255);
}

/** The host name of a Host header value such as "127.0.0.1:8787" or "[::1]:80". */
export function hostName(hostHeader: string): string {
  if (hostHeader.startsWith("[")) {
    const end = hostHeader.indexOf("]");
    return end < 0 ? hostHeader : hostHeader.slice(0, end + 1);
  }
  const colon = hostHeader.indexOf(":");
  return colon < 0 ? hostHeader : hostHeader.slice(0, colon);
}

/**
 * A move address the clients would follow: https, or http on a loopback host, with no
 * user or password. Returns its origin plus path without trailing slashes, else null.
 */
export function validMoveAddress(text: unknown): string | null {
  if (typeof text !== "string" || text === "") return null;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  if (url.username !== "" || url.password !== "") return null;
  if (url.protocol !== "https:" && !(url.protocol === "http:" && isLoopbackHost(url.hostname))) {
    return null;
  }
  return url.origin + url.pathname.replace(/\/+$/, "");
}
