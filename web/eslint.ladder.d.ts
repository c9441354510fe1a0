// Types of eslint.ladder.js, for the test of the ladder.
export declare const LADDER_FILE: string;
export declare function ladderProblems(ladder: unknown, folders: readonly string[]): string[];
export declare function readLadder(root: string): string[];
export declare function ladderZones(ladder: readonly string[]): { target: string; from: string[]; message: string }[];
