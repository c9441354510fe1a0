// The shared document of the note shown, once loaded. Until the current
// note's arrives it is null, so an earlier note's body never shows under
// another's title.
import { useEffect, useState } from "react";
import type * as Y from "yjs";
import type { DocSync } from "../../../../core/bodies/docSync";

export function useNoteDoc(bodies: DocSync, noteId: string): Y.Doc | null {
  const [loaded, setLoaded] = useState<{ id: string; doc: Y.Doc } | null>(null);
  useEffect(() => {
    let gone = false;
    void bodies.doc(noteId).then((d) => {
      if (!gone) setLoaded({ id: noteId, doc: d });
    });
    return () => {
      gone = true;
    };
  }, [bodies, noteId]);
  return loaded?.id === noteId ? loaded.doc : null;
}
