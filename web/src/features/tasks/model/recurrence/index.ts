// Recurrence: routine rules, repeat words, expansion and texts.
export * from "./rule";
export * from "./expand";
export * from "./repeat";
export * from "./rrule";
export * from "./describe";
