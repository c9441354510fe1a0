// CSV as the exporting apps write it, and looking columns up by name.

/** Rows of fields; a leading byte-order mark and blank lines are dropped. */
export function parseCsv(text: string): string[][] {
  const s = text.startsWith("\uFEFF") ? text.slice(1) : text;
  const n = s.length;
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
  // Whole runs are sliced out at once: a backup can hold tens of thousands of rows.
  while (i < n) {
    const c = s.charCodeAt(i);
    if (c === 34 && field === "") {
      let j = i + 1;
      for (;;) {
        const q = s.indexOf('"', j);
        if (q < 0) {
          field += s.slice(j);
          j = n;
          break;
        }
        field += s.slice(j, q);
        if (s.charCodeAt(q + 1) === 34) {
          field += '"';
          j = q + 2;
          continue;
        }
        j = q + 1;
        break;
      }
      i = j;
    } else if (c === 44) {
      row.push(field);
      field = "";
      i++;
    } else if (c === 13 || c === 10) {
      endRow();
      i += c === 13 && s.charCodeAt(i + 1) === 10 ? 2 : 1;
    } else {
      let j = i + 1;
      while (j < n) {
        const d = s.charCodeAt(j);
        if (d === 44 || d === 13 || d === 10) break;
        j++;
      }
      field += s.slice(i, j);
      i = j;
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
