// @vitest-environment jsdom
// What next in the page: one suggestion at a time with its captions, the
// wrap back to the top, the options stored and starting over, and the
// empty state.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EngineContext } from "../../../bindings/engineContext";
import { removeKey, scopedKey } from "../../../core/storage";
import { manualClock, openTestEngine } from "../../tasks/testing/engine";
import { readWhatNext, WHAT_NEXT_KEY } from "../model/prefs";
import { WhatNextDialog } from "./WhatNextDialog";

const T0 = new Date(2026, 2, 10, 9).getTime();

beforeEach(() => {
  vi.stubGlobal("matchMedia", () => ({ matches: false, addEventListener: () => undefined, removeEventListener: () => undefined }));
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  removeKey(scopedKey(WHAT_NEXT_KEY));
});

async function open(titles: string[]) {
  const engine = await openTestEngine({ now: manualClock(T0).now });
  for (const [i, title] of titles.entries()) await engine.set("task", `t${i}`, { title, done: false, order: `a${i}`, priority: 4, effort: "s", created_at: i + 1 });
  render(
    <EngineContext.Provider value={engine}>
      <WhatNextDialog onClose={() => undefined} />
    </EngineContext.Provider>,
  );
}

const caption = () => document.querySelector(".what-next__caption")?.textContent;
const title = () => document.querySelector(".what-next__title")?.textContent;

describe("What next", () => {
  it("suggests one at a time and says when it wraps to the top", async () => {
    await open(["First", "Second"]);
    expect([caption(), title()]).toEqual(["Try this", "First"]);
    expect(document.querySelector(".what-next__meta")?.textContent).toBe("Inbox · fits 30 min · you said medium energy");
    fireEvent.click(screen.getByRole("button", { name: "Another" }));
    expect([caption(), title()]).toEqual(["Or this", "Second"]);
    fireEvent.click(screen.getByRole("button", { name: "Another" }));
    expect([caption(), title()]).toEqual(["Back to the top of the list", "First"]);
  });

  it("stores a changed option and goes back to the first suggestion", async () => {
    await open(["First", "Second"]);
    fireEvent.click(screen.getByRole("button", { name: "Another" }));
    await act(async () => fireEvent.click(screen.getByRole("radio", { name: "2 h" })));
    expect(readWhatNext()).toEqual({ energy: "med", minutes: 120 });
    expect([caption(), title()]).toEqual(["Try this", "First"]);
  });

  it("can't offer another with one candidate, and rests with none", async () => {
    await open(["Only"]);
    expect((screen.getByRole("button", { name: "Another" }) as HTMLButtonElement).disabled).toBe(true);
    cleanup();
    await open([]);
    expect(screen.getByText("Nothing open right now. Enjoy the quiet.")).toBeTruthy();
  });
});
