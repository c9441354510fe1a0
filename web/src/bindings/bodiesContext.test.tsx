// @vitest-environment jsdom
// React access: the hooks refuse to run outside their providers, and an
// editor's component follows every update of its document.
import { act, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import * as Y from "yjs";
import { useAttachments } from "./attachmentsContext";
import { BodiesContext, useBodies, useBodiesVersion, useDocUpdates } from "./bodiesContext";
import { BODY_TEXT, DocSync } from "../core/bodies/docSync";
import { FakeBodyService, MemoryDocStore } from "../core/bodies/testing";

function Probe({ hook }: { hook: () => unknown }) {
  hook();
  return null;
}

describe("the providers' hooks", () => {
  it.each([
    ["useBodies", () => useBodies(), "useBodies outside BodiesContext"],
    ["useBodiesVersion", () => useBodiesVersion(), "useBodies outside BodiesContext"],
    ["useAttachments", () => useAttachments(), "useAttachments outside AttachmentsContext"],
  ])("%s outside its provider throws", (_name, hook, message) => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => render(<Probe hook={hook} />)).toThrow(message);
  });

  it("re-renders a component on every update of its document, and lists after local edits at once", async () => {
    const bodies = await DocSync.open(new MemoryDocStore(), new FakeBodyService().transport, { debounceMs: 1e9 });
    const doc = await bodies.doc("n1");
    let renders = 0;
    function Editor({ d }: { d: Y.Doc }) {
      useDocUpdates(d);
      renders++;
      return <p data-testid="text">{d.getText(BODY_TEXT).toString()}</p>;
    }
    function Preview() {
      const { bodies: b, version } = useBodiesVersion();
      return <p data-testid="preview">{`${version > 0 ? "v" : "-"}:${b.text("n1") ?? ""}`}</p>;
    }
    const { unmount } = render(
      <BodiesContext.Provider value={bodies}>
        <Editor d={doc} />
        <Preview />
      </BodiesContext.Provider>,
    );
    const before = renders;
    act(() => doc.getText(BODY_TEXT).insert(0, "Hi"));
    act(() => doc.getText(BODY_TEXT).insert(2, "!"));
    expect(screen.getByTestId("text").textContent).toBe("Hi!");
    expect(renders).toBe(before + 2);
    expect(screen.getByTestId("preview").textContent).toBe("v:Hi!");
    // Unmounted, the paced listeners stop with their timer: none may fire
    // after the test's window is gone.
    unmount();
    bodies.stop();
  });
});
