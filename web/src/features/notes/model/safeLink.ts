// A link taken from the service's data is only followed when it is a web
// address; anything else (javascript:, data:, file:) is shown as text.
export function webLink(value: unknown): string | null {
  if (typeof value !== "string" || value === "") return null;
  try {
    const url = new URL(value);
    return url.protocol === "http:" || url.protocol === "https:" ? url.href : null;
  } catch {
    return null;
  }
}
