// The layout handler: one message function that runs in the worker or, when
// no worker can start, on the page.
import { ForceSession } from "./force";
import { foldersLayout } from "./folders";
import { layersLayout } from "./layers";
import type { LayoutRequest, Post, Schedule } from "./jobs";

const messageOf = (e: unknown): string => (e instanceof Error ? e.message : String(e));

export function createLayoutHandler(post: Post, schedule: Schedule): (message: LayoutRequest) => void {
  const sessions = new Map<number, ForceSession>();
  const stopped = new Set<number>();
  const running = new Set<number>();

  const run = (id: number): void => {
    const session = sessions.get(id);
    if (!session || session.stopped) {
      running.delete(id);
      return;
    }
    try {
      session.slice();
      const { x, y } = session.positions();
      const settled = session.settled;
      post({ id, type: "frame", x, y, settled, progress: session.progress, ticks: session.ticks, largestSlice: session.largestSlice }, [x.buffer, y.buffer]);
      if (settled) running.delete(id);
      else schedule(() => run(id));
    } catch (e) {
      sessions.delete(id);
      running.delete(id);
      post({ id, type: "error", message: messageOf(e) }, []);
    }
  };
  const start = (id: number): void => {
    if (running.has(id)) return;
    running.add(id);
    schedule(() => run(id));
  };

  return (message) => {
    const { id } = message;
    if (stopped.has(id)) return;
    try {
      switch (message.type) {
        case "force":
          sessions.set(id, new ForceSession(message.job));
          start(id);
          break;
        case "drag": {
          const s = sessions.get(id);
          if (!s) break;
          s.drag(message.node, message.to);
          start(id);
          break;
        }
        case "stop": {
          stopped.add(id);
          const s = sessions.get(id);
          if (s) s.stopped = true;
          sessions.delete(id);
          break;
        }
        case "layers": {
          const { x, y } = layersLayout(message.job);
          post({ id, type: "positions", x, y }, [x.buffer, y.buffer]);
          break;
        }
        case "folders": {
          const { x, y, regions } = foldersLayout(message.job);
          post({ id, type: "folders", x, y, regions }, [x.buffer, y.buffer]);
          break;
        }
      }
    } catch (e) {
      sessions.delete(id);
      post({ id, type: "error", message: messageOf(e) }, []);
    }
  };
}
