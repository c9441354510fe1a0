// @vitest-environment jsdom
// The graph's input read from the records and the bodies on this device.
import { describe, expect, it } from "vitest";
import { DocSync } from "../../../core/bodies/docSync";
import { MemoryDocStore } from "../../../core/bodies/testing";
import { RecordEngine, offlineTransport } from "../../../core/data/engine";
import { DEVICE, MemoryStore } from "../../../core/data/testSupport";
import { buildGraphModel } from "../model/build";
import { graphInputOf } from "./useGraphData";

const hashOf = (c: string): string => c.repeat(64);

describe("the graph's input", () => {
  it("names an attachment by its record, else by its first embed, else “Attachment”", async () => {
    const engine = await RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);
    const bodies = await DocSync.open(new MemoryDocStore(), { syncDoc: () => Promise.reject(new TypeError("offline")) });
    await engine.set("note", "n1", { title: "Trip", deleted_at: null });
    await engine.set("note", "n2", { title: "Later", deleted_at: null });
    await bodies.append("n1", `![scan.pdf](attachment:${hashOf("a")}) ![photo.jpg](attachment:${hashOf("b")}) ![](attachment:${hashOf("c")})`);
    await bodies.append("n2", `![other name.pdf](attachment:${hashOf("a")})`);
    await engine.set("attachment", hashOf("a"), { name: "Boarding pass.pdf", mime: "application/pdf", size: 10, deleted_at: null });
    await engine.set("attachment", hashOf("b"), { name: "  ", mime: "image/jpeg", size: 10, deleted_at: null });
    const model = buildGraphModel(graphInputOf(engine, bodies));
    const label = (c: string) => model.nodes[model.byKey.get(`a:${hashOf(c)}`)!]!.label;
    expect([label("a"), label("b"), label("c")]).toEqual(["Boarding pass.pdf", "photo.jpg", "Attachment"]);
  });
});
