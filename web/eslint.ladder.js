// The features' ladder: their order from the bottom, written once in
// src/features/ladder.json. A feature imports only the features below it;
// what it needs from above comes in through a port or a contribution the
// app fills (see src/features/README.md).
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";

export const LADDER_FILE = "src/features/ladder.json";

/** What is wrong with the ladder against the feature folders: nothing when each folder is on it once and nothing else is. */
export function ladderProblems(ladder, folders) {
  const problems = [];
  if (!Array.isArray(ladder) || !ladder.every((name) => typeof name === "string")) return [`${LADDER_FILE} must be a list of feature names`];
  for (const name of folders) if (!ladder.includes(name)) problems.push(`features/${name} is not on the ladder: put it in ${LADDER_FILE} above every feature it imports`);
  for (const name of ladder) if (!folders.includes(name)) problems.push(`${LADDER_FILE} names "${name}", which is no folder of src/features`);
  for (const [at, name] of ladder.entries()) if (ladder.indexOf(name) !== at) problems.push(`${LADDER_FILE} names "${name}" twice`);
  return problems;
}

/** The ladder of the folders under `root`; refuses one that leaves a feature out. */
export function readLadder(root) {
  const folders = readdirSync(join(root, "src/features"), { withFileTypes: true })
    .filter((e) => e.isDirectory())
    .map((e) => e.name);
  const ladder = JSON.parse(readFileSync(join(root, LADDER_FILE), "utf8"));
  const problems = ladderProblems(ladder, folders);
  if (problems.length > 0) throw new Error(problems.join("\n"));
  return ladder;
}

/** `import-x/no-restricted-paths` zones: each feature is kept from every feature above it. */
export function ladderZones(ladder) {
  return ladder.slice(0, -1).map((name, at) => ({
    target: `./src/features/${name}`,
    from: ladder.slice(at + 1).map((above) => `./src/features/${above}`),
    message: `features/${name} sits below it on the ladder (${LADDER_FILE}), and a feature imports only the features under it: take what is above through a port or a contribution the app fills.`,
  }));
}
