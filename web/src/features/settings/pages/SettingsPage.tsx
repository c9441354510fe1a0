// Settings: one page over every section the features contribute, its
// navigation and search driven by their index; links name a section and a
// row to ring.
import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { Link, useLocation, useNavigate, useSearchParams } from "react-router";
import { useEngineValue } from "../../../bindings/engineContext";
import type { RecordEngine } from "../../../core/data/engine";
import { useOnline, type DesktopSummary } from "../../../bindings/env";
import { SETTING_TYPE } from "../../../core/data/settings";
import type { Me } from "../../../core/api/service";
import { EmptyState } from "../../../ui/EmptyState";
import { Icon, type IconName } from "../../../ui/Icon";
import { SearchInput } from "../../../ui/Input";
import { PageHeader } from "../../../ui/PageHeader";
import { NOT_YET_HINT, NOT_YET_TITLE } from "../../../ui/PlaceholderPage";
import { useIsPhone } from "../../../ui/useMediaQuery";
import { cx } from "../../../ui/cx";
import { RowTargetContext } from "../components/rowContext";
import { resolveSettingsLink, settingsLink } from "../model/links";
import { SettingsRegistryContext, type SettingsPageContext, type SettingsRegistry } from "../components/registry";
import { excludedRows, searchSettings } from "../model/search";
import type { SettingsIndex } from "../model/settingsIndex";
import "../components/settings.css";

export interface SettingsPageProps {
  /** The sections the features contribute, with their rows and pages. */
  registry: SettingsRegistry;
  me: Me | null;
  desktop: DesktopSummary | null;
  /** Opens the keyboard shortcut sheet. */
  openSheet?: () => void;
  sendFeedback?: () => void;
  version?: string | null;
}

const nothing = () => undefined;
// The one record this page reads: the page needn't render again for others.
const readAdhdOn = (engine: RecordEngine): boolean => engine.get(SETTING_TYPE, "adhd")?.fields.enabled === true;
const GROUPS = ["account", "app", "help"] as const;

function SectionNav({ index, current }: { index: SettingsIndex; current: string }) {
  const refs = useRef<(HTMLAnchorElement | null)[]>([]);
  const onKeyDown = (e: KeyboardEvent<HTMLElement>) => {
    const at = refs.current.findIndex((el) => el === document.activeElement);
    if (at < 0) return;
    const n = index.sections.length;
    const next = e.key === "ArrowDown" ? (at + 1) % n : e.key === "ArrowUp" ? (at - 1 + n) % n : e.key === "Home" ? 0 : e.key === "End" ? n - 1 : -1;
    if (next < 0) return;
    e.preventDefault();
    refs.current[next]?.focus();
  };
  let count = 0;
  return (
    <nav className="settings-nav" aria-label="Settings pages" onKeyDown={onKeyDown}>
      {GROUPS.map((group, g) => (
        <div key={group} className="settings-nav__group">
          {g > 0 && <hr className="settings-nav__rule" />}
          {index.sections.filter((s) => s.group === group).map((s) => {
            const at = count++;
            return (
              <Link
                key={s.id}
                ref={(el) => {
                  refs.current[at] = el;
                }}
                to={settingsLink(index, s.id)}
                replace
                tabIndex={s.id === current ? 0 : -1}
                aria-current={s.id === current ? "page" : undefined}
                className={cx("settings-nav__link", s.id === current && "is-current")}
              >
                <Icon name={s.icon as IconName} size={16} />
                {s.title}
              </Link>
            );
          })}
        </div>
      ))}
    </nav>
  );
}

function SectionBody({ registry, section, context }: { registry: SettingsRegistry; section: string; context: SettingsPageContext }) {
  const Page = registry.pages[section];
  if (!Page) return <EmptyState icon="info" title={NOT_YET_TITLE} hint={NOT_YET_HINT} compact />;
  return <Page {...context} />;
}

export function SettingsPage(props: SettingsPageProps) {
  // The sections' rows find their label, hint and fields in the registry.
  return (
    <SettingsRegistryContext.Provider value={props.registry}>
      <SettingsBody {...props} />
    </SettingsRegistryContext.Provider>
  );
}

function SettingsBody({ registry, me, desktop, openSheet = nothing, sendFeedback = nothing, version = null }: SettingsPageProps) {
  const { index } = registry;
  const location = useLocation();
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const phone = useIsPhone();
  const online = useOnline();
  const adhdOn = useEngineValue(readAdhdOn);
  const [query, setQuery] = useState("");
  const resultsRef = useRef<HTMLUListElement | null>(null);

  const resolved = resolveSettingsLink(index, params.get("section"), location.hash);
  const section: string | null = resolved.section ?? (phone ? null : "appearance");
  let row = resolved.row;
  if (row !== null && index.row(row)?.needsAdhd && !adhdOn) row = "adhd-mode";

  // A new location clears the search and, without a row to show, starts at the top.
  const [seenKey, setSeenKey] = useState(location.key);
  if (seenKey !== location.key) {
    setSeenKey(location.key);
    setQuery("");
  }
  useEffect(() => {
    if (row === null) document.querySelector("main")?.scrollTo?.({ top: 0 });
  }, [location.key, row]);

  const excluded = useMemo(() => excludedRows(index, desktop !== null, me?.device?.kind ?? (desktop ? "desktop" : null)), [index, desktop, me]);
  const results = query.trim() === "" ? null : searchSettings(index, query, excluded);
  const context: SettingsPageContext = { desktop: desktop !== null, online, version, openSheet, sendFeedback };
  const open = (link: string) => void navigate(link, { replace: !phone });

  const onSearchKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter" && results && results[0]) {
      e.preventDefault();
      open(settingsLink(index, results[0].id));
    } else if (e.key === "ArrowDown") {
      e.preventDefault();
      resultsRef.current?.querySelector<HTMLElement>("a")?.focus();
    } else if (e.key === "Escape" && query !== "") {
      e.preventDefault();
      e.stopPropagation();
      setQuery("");
    }
  };
  const onResultsKey = (e: KeyboardEvent<HTMLUListElement>) => {
    const links = [...(resultsRef.current?.querySelectorAll<HTMLElement>("a") ?? [])];
    const at = links.indexOf(document.activeElement as HTMLElement);
    if (at < 0) return;
    if (e.key === "ArrowDown") {
      e.preventDefault();
      links[Math.min(at + 1, links.length - 1)]?.focus();
    } else if (e.key === "ArrowUp") {
      e.preventDefault();
      if (at === 0) document.getElementById("settings-search")?.focus();
      else links[at - 1]?.focus();
    }
  };

  const search = (
    <SearchInput
      id="settings-search"
      size={phone && section === null ? "lg" : "md"}
      shortcut="/"
      placeholder="Search settings"
      aria-label="Search settings"
      value={query}
      onChange={(e) => setQuery(e.target.value)}
      onKeyDown={onSearchKey}
    />
  );

  const resultsView = results && (
    <div className="settings-results">
      <p className="settings-note">{results.length === 0 ? `No settings match “${query.trim()}”.` : `${results.length} ${results.length === 1 ? "setting" : "settings"} · Enter opens the first`}</p>
      {results.length > 0 && (
        <ul className="settings-results__list" aria-label="Matching settings" ref={resultsRef} onKeyDown={onResultsKey}>
          {results.map((r) => {
            const s = index.section(r.page)!;
            return (
              <li key={r.id}>
                <Link to={settingsLink(index, r.id)} replace={!phone} className="settings-results__item">
                  <Icon name={s.icon as IconName} size={16} />
                  <span className="settings-results__text">
                    <span className="settings-results__label">{r.label}</span>
                    <span className="settings-results__where">{r.hint ? `${s.title} · ${r.hint}` : s.title}</span>
                  </span>
                  <Icon name="chevron-right" size={14} />
                </Link>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );

  const target = { id: row, serial: location.key };
  const info = section ? index.section(section) : undefined;
  const offline = me === null ? <p className="settings-note settings-offline">Offline — showing what's stored on this device.</p> : null;

  if (phone && section === null) {
    return (
      <div className="settings-page settings-page--index">
        <PageHeader title="Settings" />
        {search}
        {offline}
        {resultsView ?? (
          <div className="settings-index">
            {GROUPS.map((group) => (
              <div key={group} className="settings-index__card">
                {index.sections.filter((s) => s.group === group && s.id !== "keyboard").map((s) => (
                  <Link key={s.id} to={settingsLink(index, s.id)} className="settings-index__row">
                    <Icon name={s.icon as IconName} size={18} />
                    <span className="settings-index__title">{s.title}</span>
                    {s.id === "account" && me?.user?.email && <span className="settings-note">{me.user.email}</span>}
                    <Icon name="chevron-right" size={14} />
                  </Link>
                ))}
              </div>
            ))}
          </div>
        )}
      </div>
    );
  }

  return (
    <div className="settings-page">
      {phone ? (
        <button
          type="button"
          className="settings-back"
          onClick={() => {
            if ((window.history.state as { idx?: number } | null)?.idx) void navigate(-1);
            else void navigate("/settings", { replace: true });
          }}
        >
          <Icon name="chevron-left" size={14} /> Settings
        </button>
      ) : (
        <PageHeader title="Settings" actions={search} />
      )}
      {offline}
      <div className="settings-layout">
        {!phone && <SectionNav index={index} current={section ?? "appearance"} />}
        <div className="settings-content">
          {resultsView ??
            (info && (
              <RowTargetContext.Provider value={target}>
                <h2 className="settings-content__title">{info.title}</h2>
                <p className="settings-content__blurb">{info.blurb}</p>
                <SectionBody key={info.id} registry={registry} section={info.id} context={context} />
              </RowTargetContext.Provider>
            ))}
        </div>
      </div>
    </div>
  );
}
