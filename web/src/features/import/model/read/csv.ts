// CSV as the exporting apps write it, and looking columns up by name.

/** Rows of fields; a leading byte-order mark and blank lines are dropped. */
export function parseCsv(text: string): string[][] {
  const s = text.startsWith("\uFEFF") ? text.slice(1) : text;
  const rows: string[][] = [];
  let row: string[] = [];
  let field = "";
  let i = 0;
  const endRow = (): void => {
    row.push(field);
    field = "";
    if (!(row.length === 1 && row[0] === "")) rows.push(row);
    row = [];
  };
  while (i < s.length) {
    const c = s[i]!;
    if (c === '"' && field === "") {
      let j = i + 1;
      for (;;) {
        if (j >= s.length) break;
        if (s[j] === '"') {
          if (s[j + 1] === '"') {
            field += '"';
            j += 2;
            continue;
          }
          j++;
          break;
        }
        field += s[j];
        j++;
      }
      i = j;
      continue;
    }
    if (c === ",") {
      row.push(field);
      field = "";
      i++;
    } else if (c === "\r" || c === "\n") {
      endRow();
      i += c === "\r" && s[i + 1] === "\n" ? 2 : 1;
    } else {
      field += c;
      i++;
    }
  }
  if (field !== "" || row.length > 0) endRow();
  return rows;
}

const headerKey = (name: string): string => name.replace(/^\uFEFF/, "").trim().toLowerCase().replace(/\s+/g, " ");

/** Reads a row's fields by column name; the first column of a name wins, a missing one reads "". */
export function headerLookup(header: readonly string[]): (row: readonly string[], name: string) => string {
  const index = new Map<string, number>();
  header.forEach((h, i) => {
    const k = headerKey(h);
    if (!index.has(k)) index.set(k, i);
  });
  return (row, name) => {
    const i = index.get(headerKey(name));
    return i === undefined ? "" : (row[i] ?? "");
  };
}

export function hasColumns(header: readonly string[], ...names: string[]): boolean {
  const keys = new Set(header.map(headerKey));
  return names.every((n) => keys.has(headerKey(n)));
}
