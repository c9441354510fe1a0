// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { AttachmentsContext } from "../../../../bindings/attachmentsContext";
import { EngineContext } from "../../../../bindings/engineContext";
import type { AttachmentManager } from "../../../../core/attachments/manager";
import type { RecordEngine } from "../../../../core/data/engine";
import { createNote } from "../../../notes";
import { createTask } from "../../../tasks";
import { openTestEngine } from "../../../tasks/testing/engine";
import { NotePreview } from "./NotePreview";

afterEach(cleanup);

const HASH = "a".repeat(64);

function show(engine: RecordEngine, text: string, onToggle?: (at: number) => void) {
  const attachments = {
    subscribe: () => () => undefined,
    version: 0,
    acquire: (hash: string) => Promise.resolve(hash === HASH ? "blob:local/1" : null),
    release: () => undefined,
  } as unknown as AttachmentManager;
  return render(
    <EngineContext.Provider value={engine}>
      <AttachmentsContext.Provider value={attachments}>
        <MemoryRouter>
          <NotePreview text={text} {...(onToggle ? { onToggle } : {})} />
        </MemoryRouter>
      </AttachmentsContext.Provider>
    </EngineContext.Provider>,
  );
}

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

describe("NotePreview", () => {
  it("shows hostile input as text and opens only safe links", async () => {
    const engine = await openTestEngine();
    const { container } = show(
      engine,
      ["<script>alert(1)</script>", "[click](javascript:alert1) [mail](mailto:me@x.test) [web](https://x.test/a)", "![remote](https://evil.test/t.png) ![](http://evil.test/u.png)", "<img src=x onerror=alert(1)>"].join("\n"),
    );
    expect(container.querySelector("script")).toBeNull();
    expect(screen.getByText("<script>alert(1)</script>")).toBeTruthy();
    expect(screen.getByText("<img src=x onerror=alert(1)>")).toBeTruthy();
    expect([...container.querySelectorAll("a")].map((a) => [a.textContent, a.getAttribute("href"), a.getAttribute("rel")])).toEqual([
      ["mail", "mailto:me@x.test", "noopener noreferrer"],
      ["web", "https://x.test/a", "noopener noreferrer"],
    ]);
    expect(screen.getByText("click").closest("a")).toBeNull();
    expect(container.querySelectorAll("img")).toHaveLength(0);
    expect(screen.getByText("remote")).toBeTruthy();
    expect(screen.getByText("image")).toBeTruthy();
  });

  it("draws one row per block with headings, lists, quotes and code", async () => {
    const engine = await openTestEngine();
    const { container } = show(engine, "# Title #\n\n> quoted\n- one\n  1. two\n```\n**raw**\n```\n---\nend **bold** ~~gone~~ _it_");
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Title");
    expect(container.querySelector("blockquote")?.textContent).toBe("quoted");
    expect([...container.querySelectorAll(".note-preview__item")].map((e) => [e.getAttribute("data-level"), e.textContent])).toEqual([
      ["0", "•one"],
      ["1", "1.two"],
    ]);
    expect(container.querySelector("pre")?.textContent).toBe("**raw**");
    expect(container.querySelector("hr")).toBeTruthy();
    expect(container.querySelector("strong")?.textContent).toBe("bold");
    expect(container.querySelector("s")?.textContent).toBe("gone");
    expect(container.querySelector("em")?.textContent).toBe("it");
  });

  it("links wiki links to their notes, mutes unknown ones, and shows tasks and attachments", async () => {
    const engine = await openTestEngine();
    const note = await createNote(engine, "Plan", null, []);
    const task = await createTask(engine, { title: "Call Ann", projectId: null });
    const { container } = show(engine, `[[Plan|the plan]] [[Nowhere]] {{task:${task}}} {{task:gone1}} ![pic](attachment:${HASH})`);
    await settle();
    expect(screen.getByText("the plan").getAttribute("href")).toBe(`/notes/${note}`);
    expect(screen.getByText("Nowhere").tagName).toBe("SPAN");
    expect(screen.getByRole("button", { name: "Call Ann" })).toBeTruthy();
    expect(screen.getByText("(deleted task)")).toBeTruthy();
    expect(container.querySelector("img")?.getAttribute("src")).toBe("blob:local/1");
  });

  it("ticks a box through the document once loaded, and says when the note is empty", async () => {
    const engine = await openTestEngine();
    const toggle = vi.fn();
    show(engine, "- [ ] milk\n- [x] eggs", toggle);
    const boxes = screen.getAllByRole("checkbox") as HTMLInputElement[];
    expect(boxes.map((b) => b.checked)).toEqual([false, true]);
    fireEvent.click(boxes[1]!);
    expect(toggle).toHaveBeenCalledWith(14);
    cleanup();
    show(engine, "- [ ] milk");
    expect((screen.getByRole("checkbox") as HTMLInputElement).disabled).toBe(true);
    cleanup();
    show(engine, "\n\n");
    expect(screen.getByText("This note is empty.")).toBeTruthy();
  });
});
