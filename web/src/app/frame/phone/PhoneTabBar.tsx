// The phone's bottom tab bar: Home, Today with its count, Capture, Calendar,
// and More, which opens the drawer.
import { Link, useLocation } from "react-router";
import { useEngine } from "../../../bindings/engineContext";
import { Icon, type IconName } from "../../../ui/Icon";
import { useRootFlag } from "../../../ui/rootFlags";
import { cx } from "../../../ui/cx";
import { useSidebarCounts } from "../sidebar/useSidebarCounts";
import { badgeText, currentTab, type Tab } from "../titles";
import "./PhoneTabBar.css";

function TabLink({ tab, to, icon, label, current, badge }: { tab: Tab; to: string; icon: IconName; label: string; current: Tab; badge?: string }) {
  const here = tab === current;
  return (
    <Link to={to} className={cx("tabbar__item", here && "is-current")} aria-current={here ? "page" : undefined}>
      <span className="tabbar__icon">
        <Icon name={icon} size={20} />
        {badge && <span className="tabbar__badge">{badge}</span>}
      </span>
      <span className="tabbar__label">{label}</span>
    </Link>
  );
}

export function PhoneTabBar({ onMore, moreOpen }: { onMore: () => void; moreOpen: boolean }) {
  useRootFlag("data-tabbar");
  const engine = useEngine();
  const { pathname } = useLocation();
  const current = currentTab(pathname);
  const today = badgeText(useSidebarCounts(engine).today);
  return (
    <nav className="tabbar" aria-label="Tabs">
      <TabLink tab="home" to="/home" icon="home" label="Home" current={current} />
      <TabLink tab="today" to="/today" icon="today" label="Today" current={current} badge={today} />
      <Link
        to="/capture"
        className={cx("tabbar__capture", current === "capture" && "is-current")}
        aria-label="Capture"
        aria-current={current === "capture" ? "page" : undefined}
      >
        <Icon name="plus" size={22} strokeWidth={2} />
      </Link>
      <TabLink tab="calendar" to="/calendar" icon="calendar" label="Calendar" current={current} />
      <button
        type="button"
        className={cx("tabbar__item", current === "more" && "is-current")}
        aria-label="More: notes, boards, projects, settings"
        aria-expanded={moreOpen}
        aria-current={current === "more" ? "page" : undefined}
        onClick={onMore}
      >
        <span className="tabbar__icon">
          <Icon name="menu" size={20} />
        </span>
        <span className="tabbar__label" aria-hidden="true">
          More
        </span>
      </button>
    </nav>
  );
}
