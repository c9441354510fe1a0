// Two replicas edit the same note bodies while one of them renames notes;
// after they exchange everything, both hold the same texts, titles and
// aliases, and every link still reaches the note it was written for.
import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { BODY_TEXT } from "../../../core/bodies/docSync";
import { seededRandom, testSeed } from "../../../lib/random";
import { exchange, openTestEngine } from "../../tasks/testing/engine";
import { MemoryBodies } from "../testing/views";
import { createNote } from "./create";
import { notesData } from "./data";
import { isLinkableTitle } from "./links";
import { renameNoteWithLinks } from "./rename";

function syncDocs(a: Y.Doc, b: Y.Doc): void {
  Y.applyUpdate(b, Y.encodeStateAsUpdate(a, Y.encodeStateVector(b)));
  Y.applyUpdate(a, Y.encodeStateAsUpdate(b, Y.encodeStateVector(a)));
}

describe("renaming while two replicas edit", () => {
  it("converges, and every link still reaches its note", async () => {
    for (let round = 0; round < 5; round++) {
      const seed = testSeed(`notes rename convergence, round ${round}`);
      const rnd = seededRandom(seed);
      const a = await openTestEngine();
      const b = await openTestEngine();
      const bodiesA = new MemoryBodies();
      const bodiesB = new MemoryBodies();
      const ids: string[] = [];
      for (let i = 0; i < 6; i++) {
        const id = await createNote(a, `Note ${i}`, null, notesData(a).tree.notes);
        ids.push(id);
        bodiesA.set(id, "");
        bodiesB.set(id, "");
      }
      exchange(a, b);
      /** Link line number → the note it was written for. */
      const meant = new Map<number, string>();
      let lines = 0;
      let names = 0;

      const addLine = (engine: typeof a, bodies: MemoryBodies): void => {
        const into = rnd.pick(ids);
        const to = rnd.pick(ids);
        // A title with brackets or "#" cannot stand in a link: people link such a note by an older name.
        const view = notesData(engine).note(to)!;
        const title = [view.title, ...view.aliases].find(isLinkableTitle);
        if (title === undefined) return;
        const text = bodies.docs.get(into)!.getText(BODY_TEXT);
        // Whole lines at line starts, so no edit lands inside another line's link.
        const starts = [0];
        const s = text.toString();
        for (let i = s.indexOf("\n"); i >= 0; i = s.indexOf("\n", i + 1)) starts.push(i + 1);
        const line = lines++;
        meant.set(line, to);
        text.insert(rnd.pick(starts), `L${line} [[${title}]] and [[${title}|label]]\n`);
      };

      for (let step = 0; step < 60; step++) {
        const r = rnd.random();
        if (r < 0.35) addLine(a, bodiesA);
        else if (r < 0.7) addLine(b, bodiesB);
        else if (r < 0.85) {
          const id = rnd.pick(ids);
          const next = rnd.random() < 0.2 ? `Odd [${names++}] #x` : `Name ${names++}`;
          await renameNoteWithLinks(a, bodiesA, notesData(a).note(id)!, next);
        } else {
          exchange(a, b);
          exchange(b, a);
          for (const id of ids) if (rnd.random() < 0.5) syncDocs(bodiesA.docs.get(id)!, bodiesB.docs.get(id)!);
        }
      }
      exchange(a, b);
      exchange(b, a);
      for (const id of ids) syncDocs(bodiesA.docs.get(id)!, bodiesB.docs.get(id)!);

      const context = `seed ${seed}`;
      for (const id of ids) {
        expect(bodiesB.text(id), context).toBe(bodiesA.text(id));
        expect(notesData(b).note(id)!.title, context).toBe(notesData(a).note(id)!.title);
        expect(notesData(b).note(id)!.aliases, context).toEqual(notesData(a).note(id)!.aliases);
      }
      const resolve = notesData(b).resolve;
      let checked = 0;
      for (const id of ids) {
        for (const m of bodiesB.text(id)!.matchAll(/^L(\d+) \[\[([^\]|]+)\]\] and \[\[([^\]|]+)\|label\]\]$/gm)) {
          const want = meant.get(Number(m[1]));
          expect(resolve(m[2]!)?.id, `${context}: ${m[0]}`).toBe(want);
          expect(resolve(m[3]!)?.id, `${context}: ${m[0]}`).toBe(want);
          checked++;
        }
      }
      expect(checked, context).toBe(lines);
    }
  });
});
