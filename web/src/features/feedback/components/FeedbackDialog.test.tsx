// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { FeedbackMessage, SubmitResult } from "../../../core/outbox";

const submitted: FeedbackMessage[] = [];
let reply: SubmitResult = { status: "sent" };

vi.mock("../../../core/outbox", async (original) => ({
  ...(await original<typeof import("../../../core/outbox")>()),
  signedInFeedbackOutbox: () => ({
    submit: (m: FeedbackMessage) => {
      submitted.push(m);
      return Promise.resolve(reply);
    },
  }),
}));

const { default: FeedbackDialog } = await import("./FeedbackDialog");
const { toastsShown } = await import("../../../ui/toast");

function open(onClose = vi.fn()) {
  render(<FeedbackDialog open request={1} theme={() => ({ palette: "Calm", mode: "light" })} onClose={onClose} />);
  return onClose;
}

beforeEach(() => {
  submitted.length = 0;
  reply = { status: "sent" };
});

describe("FeedbackDialog", () => {
  it("sends the trimmed words with the facts left in", async () => {
    const onClose = open();
    const send = screen.getByRole("button", { name: "Send" });
    expect(send).toHaveProperty("disabled", true);
    fireEvent.change(screen.getByLabelText("Your feedback"), { target: { value: "  The board froze  " } });
    fireEvent.click(screen.getByRole("button", { name: /^Leave out theme: Calm · light$/ }));
    fireEvent.click(screen.getByRole("button", { name: "Send" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(submitted[0]).toMatchObject({ kind: "bug", text: "The board froze", screenshot: null });
    expect(Object.keys(submitted[0]!.meta)).toEqual(["version", "platform", "route", "viewport"]);
    expect(toastsShown().some((t) => t.title === "Feedback sent")).toBe(true);
  });

  it("keeps the draft open when the service refuses it", async () => {
    reply = { status: "refused", message: "screenshot too large" };
    const onClose = open();
    fireEvent.change(screen.getByLabelText("Your feedback"), { target: { value: "x" } });
    fireEvent.keyDown(screen.getByLabelText("Your feedback"), { key: "Enter", ctrlKey: true });
    expect(await screen.findByText("It couldn’t be sent: screenshot too large.")).toBeTruthy();
    expect(onClose).not.toHaveBeenCalled();
  });

  it("says it is saved when it has to wait", async () => {
    reply = { status: "queued" };
    open();
    fireEvent.change(screen.getByLabelText("Your feedback"), { target: { value: "later" } });
    fireEvent.click(screen.getByRole("button", { name: "Send" }));
    await waitFor(() => expect(toastsShown().some((t) => t.title === "Feedback saved")).toBe(true));
  });

  it("shows what is left when every fact is removed", () => {
    open();
    for (const button of screen.getAllByRole("button", { name: /^Leave out / })) fireEvent.click(button);
    expect(screen.getByText("Nothing: just your words.")).toBeTruthy();
  });
});
