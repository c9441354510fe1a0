// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setDatePreferences } from "../../lib/dates/format";
import { BarChart } from "./BarChart";
import { LineChart } from "./LineChart";

beforeEach(() => setDatePreferences({ dateFormat: "iso", locale: "en-GB" }));
afterEach(cleanup);

const x = ["2025-05-12", "2025-05-13", "2025-05-14", "2025-05-15"];

describe("reading a chart", () => {
  it("is one focusable group named by its label and summary, moved through with the arrow keys", () => {
    render(<BarChart label="Sign-ups" x={x} series={[{ id: "s", label: "Sign-ups", values: [1, 4, null, 2] }]} />);
    const chart = screen.getByRole("group");
    expect(chart.getAttribute("aria-roledescription")).toBe("chart");
    expect(chart.getAttribute("aria-label")).toMatch(/^Sign-ups\. 4 days, Mon, 2025-05-12 to Thu, 2025-05-15\./);
    expect(screen.getByText("Arrow keys move between values.")).toBeTruthy();
    const live = chart.querySelector("[aria-live]")!;

    fireEvent.keyDown(chart, { key: "End" });
    expect(live.textContent).toBe("Thu, 2025-05-15: Sign-ups 2");
    fireEvent.keyDown(chart, { key: "ArrowLeft" });
    expect(live.textContent).toBe("Wed, 2025-05-14: Sign-ups –");
    fireEvent.keyDown(chart, { key: "Home" });
    fireEvent.keyDown(chart, { key: "ArrowLeft" });
    expect(live.textContent).toBe("Mon, 2025-05-12: Sign-ups 1");
    fireEvent.keyDown(chart, { key: "Escape" });
    expect(live.textContent).toBe("");
  });

  it("carries every value in a hidden table, with totals for stacked series", () => {
    render(
      <BarChart
        label="Storage"
        x={x.slice(0, 2)}
        series={[
          { id: "a", label: "Data", values: [1, 2] },
          { id: "b", label: "Files", values: [3, null] },
        ]}
      />,
    );
    const rows = [...document.querySelectorAll("table tr")].map((tr) => [...tr.children].map((c) => c.textContent));
    expect(rows).toEqual([
      ["Date", "Data", "Files", "Total"],
      ["Mon, 2025-05-12", "1", "3", "4"],
      ["Tue, 2025-05-13", "2", "–", "2"],
    ]);
  });

  it("names the item column of a category chart, and summarises lines", () => {
    render(<LineChart label="Active" x={["Today", "7 days"]} xType="category" series={[{ id: "a", label: "Active users", values: [2, 5] }]} />);
    expect(document.querySelector("th")!.textContent).toBe("Item");
    expect(screen.getByRole("group").getAttribute("aria-label")).toBe("Active. 2 values, Today to 7 days. Active users: latest 5, highest 5.");
  });
});
