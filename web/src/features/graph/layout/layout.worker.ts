// The graph-layout worker: the layout handler wired to the worker's
// messages. Continuations go through a message channel so queued drags and
// stops are read between slices.
import { createLayoutHandler } from "./handler";
import type { LayoutRequest } from "./jobs";

const scope = self as unknown as {
  postMessage: (m: unknown, transfer: Transferable[]) => void;
  onmessage: ((e: MessageEvent<LayoutRequest>) => void) | null;
};
const channel = new MessageChannel();
const queue: (() => void)[] = [];
channel.port1.onmessage = () => queue.shift()?.();
const handle = createLayoutHandler(
  (m, transfer) => scope.postMessage(m, transfer),
  (run) => {
    queue.push(run);
    channel.port2.postMessage(null);
  },
);
scope.onmessage = (e) => handle(e.data);
