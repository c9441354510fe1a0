import { describe, expect, it } from "vitest";
import { actionLabel } from "./audit";
import { kindLabel } from "./feedback";
import { alertEventLabel } from "./overviewReplies";
import { jobLabel } from "./tabs";
import { deviceLabel, eventText } from "./traffic";
import { reasonLabel } from "./users";

// Names, kinds and events come from the service as text; a name every object
// inherits is shown as it came, like any other unknown one.
describe.each(["constructor", "__proto__", "toString", "hasOwnProperty", "valueOf"])("the service's word %s", (word) => {
  it("is shown as it came", () => {
    expect(actionLabel(word).label).toBe(word);
    expect(kindLabel(word)).toBe(word);
    expect(alertEventLabel(word)).toBe(word);
    expect(jobLabel(word)).toBe(word);
    expect(deviceLabel(word)).toBe(word);
    expect(reasonLabel(word)).toBe(word);
    expect(eventText({ name: word, prop: null, visitors: 1, count: 1 })).toBe(word.replace(/_/g, " "));
    expect(eventText({ name: "download", prop: word, visitors: 1, count: 1 })).toMatch(new RegExp(` · ${word}$`));
  });
});
