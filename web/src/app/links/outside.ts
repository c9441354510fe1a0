// Which links leave the application: mail links, and web links to another
// origin. The application's own routes stay inside.

/** The resolved address of an outside link, or null for anything else. */
export function outsideAddress(href: string, base: string, pageOrigin: string): string | null {
  let url: URL;
  try {
    url = new URL(href, base);
  } catch {
    return null;
  }
  if (url.protocol === "mailto:") return url.href;
  if ((url.protocol === "http:" || url.protocol === "https:") && url.origin !== pageOrigin) return url.href;
  return null;
}

/** The outside address of the link an event's target sits in, or null. */
export function outsideLinkOf(target: EventTarget | null, base: string, pageOrigin: string): string | null {
  const element = target && (target as Node).nodeType === 1 ? (target as Element) : (target as Node | null)?.parentElement;
  const link = element?.closest("a[href]");
  if (!link) return null;
  if (link.hasAttribute("download")) return null;
  return outsideAddress(link.getAttribute("href") ?? "", base, pageOrigin);
}
