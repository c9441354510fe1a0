// The phone's top bar: back or menu on the left, the page title once the
// page's own title scrolls away, and the level badge and search on the right.
import { useEffect, useRef, useState, type RefObject } from "react";
import { useNavigate } from "react-router";
import { openPalette } from "../../overlays/overlays";
import { LevelBadge } from "../../../features/progress";
import { useAdhdEnabled } from "../adhd";
import { IconButton } from "../../../ui/Button";
import { cx } from "../../../ui/cx";
import { topBarTitle, type TopBarTitle } from "./pageTitle";
import "./PhoneTopBar.css";

export interface PhoneTopBarProps {
  main: RefObject<HTMLElement | null>;
  /** The path the back button leads to, with its title; null when there is none. */
  back: { to: string; title: string } | null;
  /** Detail routes show a menu button when they have no back target. */
  detail: boolean;
  routeTitle: string;
  onMenu: () => void;
  pathname: string;
}

export function PhoneTopBar({ main, back, detail, routeTitle, onMenu, pathname }: PhoneTopBarProps) {
  const navigate = useNavigate();
  const adhd = useAdhdEnabled();
  const bar = useRef<HTMLDivElement>(null);
  const [title, setTitle] = useState<TopBarTitle>({ shown: false, text: routeTitle });

  useEffect(() => {
    const box = main.current;
    if (!box) return;
    let frame: number | null = null;
    const evaluate = () => {
      frame = null;
      const next = topBarTitle(box, bar.current, routeTitle);
      setTitle((prev) => (prev.shown === next.shown && prev.text === next.text ? prev : next));
    };
    const schedule = () => {
      if (frame === null) frame = requestAnimationFrame(evaluate);
    };
    evaluate();
    box.addEventListener("scroll", schedule, { passive: true });
    const observer = new MutationObserver(schedule);
    observer.observe(box, { subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ["value", "placeholder", "hidden", "class"] });
    return () => {
      box.removeEventListener("scroll", schedule);
      observer.disconnect();
      if (frame !== null) cancelAnimationFrame(frame);
    };
  }, [main, routeTitle, pathname]);

  return (
    <div ref={bar} className={cx("topbar", title.shown && "has-title")}>
      <div className="topbar__side">
        {back ? (
          <IconButton label={`Back to ${back.title}`} icon="arrow-left" onClick={() => void navigate(back.to)} />
        ) : detail ? (
          <IconButton label="Open menu" icon="menu" onClick={onMenu} />
        ) : null}
      </div>
      <div className="topbar__title" aria-hidden={!title.shown}>
        {title.shown ? title.text : ""}
      </div>
      <div className="topbar__side topbar__side--end">
        <LevelBadge enabled={adhd} />
        <IconButton label="Search or jump" icon="search" onClick={() => openPalette()} />
      </div>
    </div>
  );
}
