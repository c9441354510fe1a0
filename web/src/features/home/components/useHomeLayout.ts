// Home's layout as the page uses it: the widgets shown and the two ways to
// save. A widget this build can't draw stays in the stored list: every save
// appends it again. Game widgets stay on the grid with ADHD mode off (they
// say so) but aren't offered in "Add widget".
import { useCallback, useEffect, useMemo } from "react";
import { useEngineRecords } from "../../../bindings/engineContext";
import { useSettings } from "../../../bindings/settings";
import { SETTING_TYPE } from "../../../core/data/settings";
import { toast } from "../../../ui/toast";
import { errorText } from "../../../lib/errorText";
import { adhdSection } from "../../progress";
import { HOME_ID, isGameWidget, readWidgets, saveHomeWidgets, withHiddenWidgets, type Widget, type WidgetType } from "../model/layout";
import { LayoutSaver } from "../model/saver";

/** Widgets this build can draw; others stay stored but unshown. */
const DRAWN: ReadonlySet<WidgetType> = new Set(["note", "tasks", "agenda", "board", "progress", "next", "quests", "streak", "recap"]);

export function isShown(w: Pick<Widget, "type">): boolean {
  return DRAWN.has(w.type);
}

/** Whether "Add widget" offers a type: the game's only while ADHD mode is on. */
export function isOffered(w: Pick<Widget, "type">, adhd: boolean): boolean {
  return isShown(w) && (adhd || !isGameWidget(w));
}

export interface HomeLayout {
  widgets: Widget[];
  adhd: boolean;
  save: (shown: readonly Widget[]) => void;
  saveSoon: (shown: readonly Widget[]) => void;
}

export function useHomeLayout(): HomeLayout {
  const engine = useEngineRecords();
  const [{ enabled: adhd }] = useSettings(adhdSection);
  const raw = engine.get(SETTING_TYPE, HOME_ID)?.fields.widgets;
  const all = useMemo(() => readWidgets(raw), [raw]);
  const widgets = useMemo(() => all.filter((w) => isShown(w)), [all]);

  const saver = useMemo(
    () =>
      new LayoutSaver({
        stored: () => {
          const value = engine.get(SETTING_TYPE, HOME_ID)?.fields.widgets;
          return value === null || value === undefined ? null : readWidgets(value);
        },
        complete: (shown) => withHiddenWidgets(shown, readWidgets(engine.get(SETTING_TYPE, HOME_ID)?.fields.widgets), (w) => !isShown(w)),
        write: (list) => {
          saveHomeWidgets(engine, list).catch((error: unknown) => toast({ title: "Couldn’t save Home", description: errorText(error), tone: "danger" }));
        },
      }),
    [engine],
  );

  // A pending drag save is written when the page goes away.
  useEffect(() => {
    const flush = () => saver.flush();
    window.addEventListener("pagehide", flush);
    return () => {
      window.removeEventListener("pagehide", flush);
      flush();
    };
  }, [saver]);

  const save = useCallback((shown: readonly Widget[]) => saver.save(shown), [saver]);
  const saveSoon = useCallback((shown: readonly Widget[]) => saver.saveSoon(shown), [saver]);
  return { widgets, adhd, save, saveSoon };
}
