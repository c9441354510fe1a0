// @vitest-environment jsdom
import { act, cleanup, render, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { ProgressRing } from "./ProgressRing";

// A reduced-motion preference the test can switch, as the system would.
let reduced = false;
const listeners = new Set<() => void>();
beforeAll(() => {
  window.matchMedia = ((query: string) => ({
    get matches() {
      return query.includes("reduced-motion") && reduced;
    },
    media: query,
    addEventListener: (_: string, l: () => void) => listeners.add(l),
    removeEventListener: (_: string, l: () => void) => listeners.delete(l),
  })) as unknown as typeof window.matchMedia;
});
afterEach(cleanup);

function setReduced(on: boolean) {
  reduced = on;
  act(() => listeners.forEach((l) => l()));
}

const arc = () => document.querySelector(".progress-ring__arc");

describe("ring motion", () => {
  it("grows from empty when motion is allowed", async () => {
    setReduced(false);
    render(<ProgressRing label="Goal" value={50} max={100} />);
    expect(arc()).toBeNull();
    await waitFor(() => expect(arc()).not.toBeNull());
  });

  it("is drawn whole at once under reduced motion", () => {
    setReduced(true);
    render(<ProgressRing label="Goal" value={50} max={100} />);
    expect(arc()).not.toBeNull();
  });
});
