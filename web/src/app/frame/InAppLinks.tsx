// Desktop only: Shift-clicks and middle clicks on the application's own
// links stay in the application instead of asking for a new window.
import { useEffect } from "react";
import { useNavigate } from "react-router";
import { workspacePaneOpener } from "../../features/notes";
import { isTakenOver, linkAction, notePaneOpener, ownLink, setNotePaneOpener } from "./inAppLinks";

function anchorOf(target: EventTarget | null): HTMLAnchorElement | null {
  return target instanceof Element ? target.closest<HTMLAnchorElement>("a[href]") : null;
}

export function InAppLinks() {
  const navigate = useNavigate();
  // The notes workspace offers its pane opener while it is shown; any other opener comes back after.
  useEffect(() => {
    let before = notePaneOpener();
    let ours = false;
    const apply = () => {
      const offered = workspacePaneOpener.get();
      if (offered) {
        if (!ours) before = notePaneOpener();
        ours = true;
        setNotePaneOpener(offered);
      } else if (ours) {
        ours = false;
        setNotePaneOpener(before);
      }
    };
    apply();
    const stop = workspacePaneOpener.subscribe(apply);
    return () => {
      stop();
      if (ours) setNotePaneOpener(before);
    };
  }, []);
  useEffect(() => {
    const origin = window.location.origin;
    const onClick = (e: MouseEvent) => {
      const a = anchorOf(e.target);
      if (!a) return;
      const action = linkAction(e, { href: a.href, download: a.hasAttribute("download") }, origin);
      if (!action) return;
      e.preventDefault();
      if (action.kind === "pane") {
        const open = notePaneOpener();
        if (open) open(action.noteId, action.where);
        else void navigate(`/notes/${encodeURIComponent(action.noteId)}`);
        return;
      }
      void navigate(action.to);
    };
    // A middle press would otherwise start the browser's autoscroll or paste.
    const onDown = (e: MouseEvent) => {
      if (e.button !== 1 || !isTakenOver(e)) return;
      const a = anchorOf(e.target);
      if (a && ownLink({ href: a.href, download: a.hasAttribute("download") }, origin)) e.preventDefault();
    };
    window.addEventListener("click", onClick);
    window.addEventListener("auxclick", onClick);
    window.addEventListener("mousedown", onDown);
    return () => {
      window.removeEventListener("click", onClick);
      window.removeEventListener("auxclick", onClick);
      window.removeEventListener("mousedown", onDown);
    };
  }, [navigate]);
  return null;
}
