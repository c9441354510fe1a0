// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import { Component, Suspense, type ReactNode } from "react";
import { afterEach, expect, it, vi } from "vitest";
import { lazyPage, retryFailedPages } from "./lazyPage";

afterEach(cleanup);

class Catch extends Component<{ children: ReactNode }, { failed: boolean }> {
  override state = { failed: false };
  static getDerivedStateFromError() {
    return { failed: true };
  }
  override render() {
    return this.state.failed ? <p>failed</p> : this.props.children;
  }
}

it("keeps a failed load while shown, and tries again after the route changes", async () => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  let attempts = 0;
  const Page = lazyPage(async () => {
    attempts++;
    if (attempts === 1) throw new Error("Failed to fetch dynamically imported module");
    return { default: () => <p>loaded</p> };
  });
  const show = (key: number) => (
    <Catch key={key}>
      <Suspense fallback={<p>loading</p>}>
        <Page />
      </Suspense>
    </Catch>
  );
  const { rerender } = render(show(1));
  expect(await screen.findByText("failed")).toBeTruthy();
  expect(attempts).toBe(1);
  // Without a change of route the page stays failed.
  rerender(show(2));
  expect(await screen.findByText("failed")).toBeTruthy();
  expect(attempts).toBe(1);
  act(() => retryFailedPages());
  rerender(show(3));
  expect(await screen.findByText("loaded")).toBeTruthy();
  expect(attempts).toBe(2);
  vi.restoreAllMocks();
});
