// The navigation shared by the sidebar and the phone drawer: search and new
// task, the pages with their counts, the projects, and at the bottom the
// less-visited pages, feedback and the sync status beside the level badge.
import { memo, type ReactNode, type RefObject } from "react";
import { Link, NavLink } from "react-router";
import { useEngine } from "../../../bindings/engineContext";
import { KeyHint, KeyHintFor } from "../../../ui/KeyHint";
import { openNewTask, openPalette } from "../../overlays/overlays";
import { Icon, type IconName } from "../../../ui/Icon";
import { Wordmark } from "../../../ui/Logo";
import { useIsPhone } from "../../../ui/useMediaQuery";
import { useAdhdEnabled } from "../adhd";
import { LevelBadge } from "../../../features/progress";
import { isOwnerInBrowser, useFrameEnv } from "../../../bindings/env";
import { openFeedback } from "../feedback";
import { SyncStatus } from "../status/SyncStatus";
import { useSidebarCounts } from "./useSidebarCounts";
import { ProjectList } from "./ProjectList";
import "./navRows.css";
import "./Navigation.css";

// Memoised: a records change re-renders the navigation for its counts, and
// only the items whose count changed need drawing again.
const NavItem = memo(function NavItem({ to, icon, label, count = 0, extra }: { to: string; icon: IconName; label: string; count?: number; extra?: ReactNode }) {
  return (
    <li className="nav-item">
      <NavLink to={to} className="nav-link">
        <Icon name={icon} className="nav-link__icon" />
        <span className="nav-link__label">{label}</span>
        {count > 0 && <span className="nav-count">{count}</span>}
      </NavLink>
      {extra}
    </li>
  );
});

const Spacer = () => <li className="nav-spacer" aria-hidden="true" />;

export function Navigation({ scrollBox }: { scrollBox: RefObject<HTMLDivElement | null> }) {
  const engine = useEngine();
  const phone = useIsPhone();
  const adhd = useAdhdEnabled();
  const { me } = useFrameEnv();
  const counts = useSidebarCounts(engine);

  return (
    <div className="nav">
      <div className="nav__top">
        <div className="nav__brand">
          <Wordmark height={22} />
        </div>
        <button type="button" className="nav-action nav-action--search" onClick={() => openPalette()}>
          <Icon name="search" className="nav-link__icon" />
          <span className="nav-link__label">Search or jump…</span>
          {!phone && <KeyHintFor id="palette" className="nav-action__hint" />}
        </button>
        {!phone && (
          <button type="button" className="nav-action nav-action--new" onClick={() => openNewTask()}>
            <Icon name="plus" className="nav-link__icon" />
            <span className="nav-link__label">New task</span>
            <KeyHint keys="c" className="nav-action__hint nav-action__hint--hover" />
          </button>
        )}
      </div>
      <div className="nav__scroll" ref={scrollBox}>
        <nav aria-label="Pages">
          <ul className="nav-list">
            <NavItem to="/home" icon="home" label="Home" />
            <NavItem
              to="/inbox"
              icon="inbox"
              label="Inbox"
              count={counts.inbox}
              extra={
                <Link to="/board/inbox" className="nav-board-link" title="Inbox board" aria-label="Inbox board">
                  <Icon name="board" size={14} />
                </Link>
              }
            />
            <NavItem to="/today" icon="today" label="Today" count={counts.today} />
            <NavItem to="/upcoming" icon="upcoming" label="Upcoming" />
            <NavItem to="/recurring" icon="repeat" label="Routines" />
            <Spacer />
            <NavItem to="/calendar" icon="calendar" label="Calendar" />
            <NavItem to="/notes" icon="note" label="Notes" />
            <NavItem to="/graph" icon="graph" label="Graph" />
            <NavItem to="/board/all" icon="board" label="Boards" />
            {adhd && (
              <>
                <Spacer />
                <NavItem to="/focus" icon="target" label="Focus" />
                <NavItem to="/progress" icon="trophy" label="Progress" />
              </>
            )}
          </ul>
        </nav>
        <ProjectList counts={counts.projects} scrollBox={scrollBox} />
      </div>
      <div className="nav__bottom">
        <ul className="nav-list">
          <NavItem to="/metrics" icon="chart" label="Metrics" />
          <NavItem to="/trash" icon="trash" label="Trash" />
          {isOwnerInBrowser(me) && <NavItem to="/admin" icon="shield" label="Admin" />}
          <NavItem to="/settings" icon="settings" label="Settings" />
          <li className="nav-item">
            <button type="button" className="nav-link" onClick={openFeedback}>
              <Icon name="message" className="nav-link__icon" />
              <span className="nav-link__label">Send feedback</span>
            </button>
          </li>
        </ul>
        <div className="nav__status">
          <SyncStatus />
          <LevelBadge enabled={adhd} />
        </div>
      </div>
    </div>
  );
}
