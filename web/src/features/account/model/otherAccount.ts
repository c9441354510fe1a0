// Local data another account left on this device: what it holds, told in
// the card's words.

/** What the other account's local data holds. */
export interface OtherAccountData {
  cells: number;
  notes: number;
  files: number;
}

function counted(n: number, one: string, many: string): string | null {
  return n > 0 ? `${n} ${n === 1 ? one : many}` : null;
}

/** "3 saved values, 1 note": zeros are left out. */
export function countsText(data: OtherAccountData): string {
  return [
    counted(data.cells, "saved value", "saved values"),
    counted(data.notes, "note", "notes"),
    counted(data.files, "file", "files"),
  ]
    .filter((part): part is string => part !== null)
    .join(", ");
}

/** Whether there is anything to show at all. */
export function holdsAnything(data: OtherAccountData | null): data is OtherAccountData {
  return data !== null && data.cells + data.notes + data.files > 0;
}

/** The card's text, which differs between a computer and a browser. */
export function otherAccountText(data: OtherAccountData, desktop: boolean): string {
  return (
    `This ${desktop ? "computer" : "browser"} still holds Hollyvane data from an earlier version (${countsText(data)}) ` +
    "that doesn’t belong to the account signed in now. It isn’t synced or shown anywhere." +
    (desktop ? " Discard it once you no longer need it." : " Export it as a file to keep it, or discard it.")
  );
}

/** The discard question's text. */
export function discardText(desktop: boolean): string {
  return (
    `Deletes it from this ${desktop ? "computer" : "browser"}. Anything in it that never reached its server is lost` +
    (desktop ? "." : " unless you exported it.")
  );
}
