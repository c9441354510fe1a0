// The text of anything thrown or rejected: an Error's message, else the value as text.
export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
