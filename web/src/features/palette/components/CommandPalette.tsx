// The command palette: one box over the frame's commands and pages and what
// the features provide (tasks, notes, projects, settings…), with the
// providers' steps that ask for one more choice.
import { useCallback, useContext, useEffect, useMemo, useRef, useState, type KeyboardEvent, type MouseEvent } from "react";
import { useLocation, useNavigate } from "react-router";
import { BodiesContext } from "../../../bindings/bodiesContext";
import { useEngineRecords } from "../../../bindings/engineContext";
import { localStore, scopedKey } from "../../../core/storage";
import { Dialog } from "../../../ui/Dialog";
import { Icon, type IconName } from "../../../ui/Icon";
import { Kbd } from "../../../ui/Kbd";
import { KeyHint } from "../../../ui/KeyHint";
import { isApple } from "../../../lib/keymap";
import { cx } from "../../../ui/cx";
import { arrange, flatten, parseQuery } from "../model/arrange";
import type { PaletteContext, PalettePorts } from "../model/context";
import { createItems, mainItems, takenSubject } from "../model/providers";
import type { PaletteItem } from "../model/ranking";
import { readRecents, rememberRecent, RECENT_NAME, type KeyValueStore } from "../model/recents";
import type { PaletteProvider, PaletteStep } from "./providers";
import "./CommandPalette.css";

/** The main page, or a provider's step by name. */
export type PalettePageName = "main" | (string & {});

export interface CommandPaletteProps {
  readonly page: PalettePageName;
  /** The id the palette opens on (a task's), kept when a provider takes it. */
  readonly subject: string | null;
  readonly ports: PalettePorts;
  readonly providers: readonly PaletteProvider[];
  onClose(): void;
}

const NO_STORE: KeyValueStore = { getItem: () => null, setItem: () => undefined };

function recentStore(): KeyValueStore {
  return localStore() ?? NO_STORE;
}

const NO_HEADINGS: Readonly<Record<string, string>> = {};

/** More rows than the list's view holds at its tallest. */
const FIRST_ROWS = 16;

function stepsOf(providers: readonly PaletteProvider[]): ReadonlyMap<string, PaletteStep> {
  return new Map(providers.flatMap((p) => Object.entries(p.steps ?? {})));
}

export function CommandPalette({ page, subject: requested, ports, providers, onClose }: CommandPaletteProps) {
  const engine = useEngineRecords();
  // Bodies are optional: a page without them still searches titles and aliases.
  const bodies = useContext(BodiesContext);
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const steps = useMemo(() => stepsOf(providers), [providers]);
  // The subject and the first page are fixed when the palette opens.
  const [subject] = useState(() => takenSubject(engine, requested, providers));
  const openedOn = useState(() => page)[0];
  const [step, setStep] = useState<string | null>(() => (openedOn !== "main" && steps.has(openedOn) ? openedOn : null));
  const [query, setQuery] = useState("");
  const [highlight, setHighlight] = useState(0);
  const inputRef = useRef<HTMLInputElement | null>(null);
  const listRef = useRef<HTMLDivElement | null>(null);
  const recents = useMemo(() => readRecents(recentStore(), scopedKey(RECENT_NAME)), []);

  // Some steps start on the current choice.
  const [startOnCurrent, setStartOnCurrent] = useState(() => steps.get(openedOn)?.startOnCurrent === true);
  // What the step's own part above the list chose, cleared with each step change.
  const [stepValue, setStepValue] = useState<unknown>(null);
  const enterStep = useCallback(
    (next: string) => {
      setStep(next);
      setQuery("");
      setHighlight(0);
      setStepValue(null);
      setStartOnCurrent(steps.get(next)?.startOnCurrent === true);
    },
    [steps],
  );

  const go = useCallback((path: string) => void navigate(path), [navigate]);
  // The host builds its ports once per its own render, so typing here keeps them.
  const context: PaletteContext = useMemo(
    () => ({
      engine,
      pathname,
      subject,
      ports,
      bodyOf: (id) => (bodies?.hasCopy(id) ? bodies.text(id) : undefined),
      prefetchBodies: (ids) => bodies?.prefetch(ids) ?? Promise.resolve(),
      navigate: go,
      enterStep,
    }),
    [engine, pathname, ports, subject, bodies, go, enterStep],
  );

  const stepDef = step === null ? undefined : steps.get(step);
  const mainPage = stepDef === undefined;
  const version = engine.recordsVersion;
  // Built once per query and records version: moving the highlight reuses them.
  const { sections, headings } = useMemo(() => {
    if (!stepDef) {
      const { command, query: q } = parseQuery(query, true);
      const built = mainItems(context, q, command, providers);
      return {
        headings: built.headings,
        sections: arrange({ items: built.items, raw: query, mainPage: true, recents, create: (text) => createItems(context, text, providers) }),
      };
    }
    return {
      headings: NO_HEADINGS,
      sections: arrange({ items: stepDef.items(context, query, stepValue), raw: query, mainPage: false, recents: [] }),
    };
    // `version` stands for the records the items read through the engine.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [context, providers, stepDef, query, recents, version, stepValue]);
  const flat = flatten(sections);
  const currentAt = startOnCurrent ? flat.findIndex((item) => item.hint === "Current") : -1;
  const active = flat.length === 0 ? -1 : currentAt >= 0 ? currentAt : Math.min(highlight, flat.length - 1);
  const activeItem = active >= 0 ? flat[active] : undefined;

  // New results paint the rows the list shows first; those below its fold follow a frame later.
  const [allShownFor, setAllShownFor] = useState<typeof sections | null>(null);
  const allShown = allShownFor === sections;
  useEffect(() => {
    if (allShown) return;
    let frame = requestAnimationFrame(() => (frame = requestAnimationFrame(() => setAllShownFor(sections))));
    return () => cancelAnimationFrame(frame);
  }, [allShown, sections]);
  const rowsShown = allShown ? flat.length : Math.max(FIRST_ROWS, active + 1);

  useEffect(() => {
    if (active < 0) return;
    listRef.current?.querySelector(`#palette-${active}`)?.scrollIntoView?.({ block: "nearest" });
  }, [active]);

  const backToMain = () => {
    setStep(null);
    setQuery("");
    setHighlight(0);
    inputRef.current?.focus();
  };

  const choose = (item: PaletteItem, e?: { ctrlKey: boolean; metaKey: boolean; shiftKey: boolean }) => {
    if (item.stay) {
      item.run();
      inputRef.current?.focus();
      return;
    }
    if (mainPage) rememberRecent(recentStore(), scopedKey(RECENT_NAME), item.key);
    onClose();
    const toPane = e && (e.ctrlKey || e.metaKey) && item.openIn;
    setTimeout(() => {
      if (toPane && item.openIn) item.openIn(e.shiftKey ? "below" : "right");
      else item.run();
    }, 0);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    const n = flat.length;
    const down = e.key === "ArrowDown" || (e.key === "n" && e.ctrlKey && !e.metaKey && !e.altKey);
    const up = e.key === "ArrowUp" || (e.key === "p" && e.ctrlKey && !e.metaKey && !e.altKey);
    if (down || up) {
      e.preventDefault();
      setStartOnCurrent(false);
      if (n > 0) setHighlight(((active < 0 ? 0 : active) + (down ? 1 : -1) + n) % n);
      return;
    }
    if (e.key === "Enter" && !e.nativeEvent.isComposing) {
      e.preventDefault();
      if (activeItem) choose(activeItem, e);
      return;
    }
    if (!mainPage && (e.key === "Escape" || (e.key === "Backspace" && query === ""))) {
      e.preventDefault();
      if (openedOn !== "main") onClose();
      else backToMain();
    }
  };

  const info = stepDef ? stepDef.info(context) : null;
  const showHeadings = mainPage || sections.length > 1;
  const empty = stepDef?.empty ?? (mainPage && parseQuery(query, true).command ? "No command matches." : "Nothing here yet. Type to search or create.");
  const starts = sections.map((_, n) => sections.slice(0, n).reduce((sum, s) => sum + s.items.length, 0));

  return (
    <Dialog onClose={onClose} label="Command palette" size="md" position="top" className="command-palette">
      <div className="command-palette__bar">
        <Icon name="search" size={16} />
        {info && (
          <button type="button" className="command-palette__badge" title="Back" onClick={() => (openedOn !== "main" ? onClose() : backToMain())}>
            {info.badge}
          </button>
        )}
        <input
          dir="auto"
          ref={inputRef}
          className="command-palette__input"
          autoFocus
          role="combobox"
          aria-expanded="true"
          aria-controls="palette-results"
          aria-autocomplete="list"
          aria-label={info ? info.placeholder : "Search or run a command"}
          {...(active >= 0 ? { "aria-activedescendant": `palette-${active}` } : {})}
          placeholder={info ? info.placeholder : "Search, or type > for commands"}
          value={query}
          spellCheck={false}
          autoComplete="off"
          onChange={(e) => {
            setQuery(e.target.value);
            setHighlight(0);
            setStartOnCurrent(false);
          }}
          onKeyDown={onKeyDown}
        />
      </div>
      {stepDef?.extra && <div className="command-palette__colour">{stepDef.extra(context, stepValue, setStepValue)}</div>}
      <div className="command-palette__list" id="palette-results" role="listbox" ref={listRef} aria-label="Results">
        {flat.length === 0 && <p className="command-palette__empty">{empty}</p>}
        {sections.map((section, sectionAt) =>
          starts[sectionAt]! >= rowsShown ? null : (
          <div key={section.section} role="group" aria-label={headings[section.section] ?? section.section} data-palette-section={section.section}>
            {showHeadings && <div className="command-palette__heading">{headings[section.section] ?? section.section}</div>}
            {section.items.slice(0, rowsShown - starts[sectionAt]!).map((item, itemAt) => {
              const at = starts[sectionAt]! + itemAt;
              return (
                <div
                  key={`${section.section}:${item.key}`}
                  id={`palette-${at}`}
                  role="option"
                  aria-selected={at === active}
                  data-palette-item={item.key}
                  className={cx("command-palette__item", at === active && "is-active", item.tone && `is-${item.tone}`)}
                  onMouseMove={() => {
                    if (at !== active) {
                      setStartOnCurrent(false);
                      setHighlight(at);
                    }
                  }}
                  onMouseDown={(e: MouseEvent) => e.preventDefault()}
                  onClick={(e) => choose(item, e)}
                >
                  {item.dot ? <span className="command-palette__dot" style={{ background: item.dot }} aria-hidden="true" /> : <Icon name={(item.icon ?? "search") as IconName} size={16} />}
                  <span className="command-palette__text">
                    <span className="command-palette__label" dir="auto">{item.label}</span>
                    {item.detail && <span className="command-palette__detail" dir="auto">{item.detail}</span>}
                  </span>
                  {item.hint && <span className="command-palette__hint">{item.hint}</span>}
                  {item.keys && <KeyHint keys={item.keys} className="command-palette__keys" />}
                </div>
              );
            })}
          </div>
          ),
        )}
      </div>
      <div className="command-palette__footer" aria-hidden="true">
        <span>
          <Kbd>↑</Kbd> <Kbd>↓</Kbd> move
        </span>
        <span>
          <Kbd>↵</Kbd> {mainPage ? "open" : "choose"}
        </span>
        {activeItem?.openIn && (
          <span>
            <Kbd>{isApple() ? "⌘" : "Ctrl"}</Kbd> <Kbd>↵</Kbd> to the right
          </span>
        )}
        <span>
          <Kbd>Esc</Kbd> {mainPage || openedOn !== "main" ? "close" : "back"}
        </span>
        {mainPage && (
          <span>
            <Kbd>&gt;</Kbd> commands
          </span>
        )}
        <button
          type="button"
          className="command-palette__sheet"
          tabIndex={-1}
          onClick={() => {
            onClose();
            ports.openSheet();
          }}
        >
          <Kbd>?</Kbd> shortcuts
        </button>
      </div>
    </Dialog>
  );
}
