import { describe, expect, it } from "vitest";
import { RecordEngine, offlineTransport } from "../../../core/data/engine";
import { DEVICE, MemoryStore } from "../../../core/data/testSupport";
import type { ToastOptions } from "../../../ui/toast";
import { installUnsavableToasts, unsavableToast } from "./unsavable";

const clock = (id: string) => ({ t: "task", id, f: "title", h: "h" });

describe("changes this device could not keep", () => {
  it.each([
    [[clock("a")], "the value of task a title is nested deeper than 64 levels", "A change couldn’t be saved on this device",
      "The value of task a title is nested deeper than 64 levels.\nEverything else is saved."],
    [[clock("a"), clock("b")], "invalid JSON: unreadable value.", "2 changes couldn’t be saved on this device",
      "Invalid JSON: unreadable value.\nEverything else is saved."],
  ])("say so once in a toast", (cells, reason, title, description) => {
    expect(unsavableToast({ cells, reason })).toEqual({ title, description, tone: "danger" });
  });

  it("shows the reports made before the frame was there, then each new one, until stopped", async () => {
    const engine = await RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);
    engine.reportUnsavable([clock("early")], "early");
    const shown: ToastOptions[] = [];
    const stop = installUnsavableToasts(engine, (t) => shown.push(t));
    engine.reportUnsavable([clock("late")], "late");
    stop();
    engine.reportUnsavable([clock("after")], "after");
    expect(shown.map((t) => t.description)).toEqual(["Early.\nEverything else is saved.", "Late.\nEverything else is saved."]);
  });
});
