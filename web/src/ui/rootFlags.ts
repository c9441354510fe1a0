// Empty data attributes on the root element that the style sheet reads
// (data-tabbar, data-timer, data-login…). Holders are counted, so a flag
// stays until the last component holding it lets go.
import { useEffect } from "react";

const holders = new Map<string, number>();

function attributeName(name: string): string {
  return name.startsWith("data-") ? name : `data-${name}`;
}

export function holdRootFlag(name: string): () => void {
  const attr = attributeName(name);
  holders.set(attr, (holders.get(attr) ?? 0) + 1);
  document.documentElement.setAttribute(attr, "");
  let released = false;
  return () => {
    if (released) return;
    released = true;
    const left = (holders.get(attr) ?? 1) - 1;
    if (left > 0) holders.set(attr, left);
    else {
      holders.delete(attr);
      document.documentElement.removeAttribute(attr);
    }
  };
}

export function useRootFlag(name: string, on = true): void {
  useEffect(() => (on ? holdRootFlag(name) : undefined), [name, on]);
}
