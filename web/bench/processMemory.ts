// Resident memory of a process and everything it started, read from /proc:
// RSS counts shared pages in each process, PSS shares them out, so the sum of
// PSS is what the tree costs in all.
import { readFileSync, readdirSync } from "node:fs";

export interface ProcessMemory {
  pid: number;
  name: string;
  /** The command line, NUL-separated arguments joined by spaces. */
  command: string;
  rssMiB: number;
  pssMiB: number;
}

function read(path: string): string | null {
  try {
    return readFileSync(path, "utf8");
  } catch {
    return null;
  }
}

function kib(text: string | null, field: string): number {
  const match = text ? new RegExp(`^${field}:\\s+(\\d+) kB`, "m").exec(text) : null;
  return match ? Number(match[1]) : 0;
}

/** Parent of every live process. */
function parents(): Map<number, number> {
  const out = new Map<number, number>();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    const stat = read(`/proc/${entry}/stat`);
    if (!stat) continue;
    // The command name may hold spaces and parentheses: fields count from after the last ")".
    out.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
  }
  return out;
}

/** The process and its descendants, with their memory. */
export function treeMemory(root: number): ProcessMemory[] {
  const parent = parents();
  const inTree = new Set([root]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const [pid, ppid] of parent) {
      if (!inTree.has(pid) && inTree.has(ppid)) {
        inTree.add(pid);
        grew = true;
      }
    }
  }
  const out: ProcessMemory[] = [];
  for (const pid of inTree) {
    const status = read(`/proc/${pid}/status`);
    if (!status) continue;
    out.push({
      pid,
      name: /^Name:\s+(.*)$/m.exec(status)?.[1] ?? "?",
      command: (read(`/proc/${pid}/cmdline`) ?? "").split("\0").join(" "),
      rssMiB: kib(status, "VmRSS") / 1024,
      pssMiB: kib(read(`/proc/${pid}/smaps_rollup`), "Pss") / 1024,
    });
  }
  return out;
}

export const mib = (n: number): string => `${n.toFixed(0)} MB`;

/** "UI 80 MB, WebKitWebProcess 210 MB, …; in all 300 MB (PSS)". Helpers such as xdg-dbus-proxy or bwrap count in all. */
export function describeTree(tree: ProcessMemory[]): string {
  const named = tree.filter((p) => p.rssMiB > 1).map((p) => `${p.name} ${mib(p.rssMiB)}`);
  const rss = tree.reduce((sum, p) => sum + p.rssMiB, 0);
  const pss = tree.reduce((sum, p) => sum + p.pssMiB, 0);
  return `${named.join(", ")} (RSS); in all ${mib(pss)} PSS, ${mib(rss)} RSS`;
}
