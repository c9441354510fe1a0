// Home: the user's dashboard of widgets on a 12-column grid, stacked in
// reading order on a phone.
import { useState, type ReactNode } from "react";
import { formatWeekdayDate } from "../../../lib/dates/format";
import { Button } from "../../../ui/Button";
import { EmptyState } from "../../../ui/EmptyState";
import { Menu } from "../../../ui/Menu";
import { PageHeader } from "../../../ui/PageHeader";
import { toast } from "../../../ui/toast";
import { useIsPhone } from "../../../ui/useMediaQuery";
import { useEngineRecords } from "../../../bindings/engineContext";
import { PageHint } from "../../hints";
import { ChecklistCard } from "../../onboarding";
import { engineToday } from "../../tasks";
import { HomeGrid, type DragHandles } from "../components/HomeGrid";
import { RecapBanner } from "../components/RecapBanner";
import { isOffered, useHomeLayout } from "../components/useHomeLayout";
import type { WidgetContext } from "../components/WidgetShell";
import { AgendaWidget } from "../components/widgets/AgendaWidget";
import { BoardWidget } from "../components/widgets/BoardWidget";
import { AdhdOffWidget, ProgressWidget, QuestsWidget, RecapWidget, StreakWidget } from "../components/widgets/GameWidgets";
import { NextWidget } from "../components/widgets/NextWidget";
import { NoteWidget } from "../components/widgets/NoteWidget";
import { TasksWidget } from "../components/widgets/TasksWidget";
import { addWidget, CATALOGUE, isGameWidget, newWidget, newWidgetId, readingOrder, removeWidget, shiftWidget, updateWidgetConfig, type Widget, type WidgetType } from "../model/layout";
import "./HomePage.css";

const VIEWS: Partial<Record<WidgetType, (props: { ctx: WidgetContext }) => ReactNode>> = {
  tasks: TasksWidget,
  agenda: AgendaWidget,
  board: BoardWidget,
  note: NoteWidget,
  progress: ProgressWidget,
  next: NextWidget,
  quests: QuestsWidget,
  streak: StreakWidget,
  recap: RecapWidget,
};

export default function HomePage() {
  const engine = useEngineRecords();
  const phone = useIsPhone();
  const { widgets, adhd, save, saveSoon } = useHomeLayout();
  const [editing, setEditing] = useState<ReadonlySet<string>>(new Set());
  const today = engineToday(engine);

  const edit = (id: string, on: boolean) =>
    setEditing((was) => {
      const next = new Set(was);
      if (on) next.add(id);
      else next.delete(id);
      return next;
    });

  const add = (type: WidgetType) => {
    const id = newWidgetId();
    save(addWidget(widgets, newWidget(type, id)));
    if (type !== "note" && !isGameWidget({ type })) edit(id, true);
    setTimeout(() => document.querySelector(`[data-widget-id="${CSS.escape(id)}"]`)?.scrollIntoView({ block: "nearest", behavior: "smooth" }), 50);
  };

  const remove = (id: string) => {
    const before = widgets;
    save(removeWidget(widgets, id));
    toast({ title: "Widget removed", action: { label: "Undo", run: () => save(before) } });
  };

  const addMenu = (
    <Menu
      label="Add widget"
      items={CATALOGUE.filter((c) => isOffered(c, adhd)).map((c) => ({ label: c.name, onSelect: () => add(c.type) }))}
      trigger={(props) => (
        <Button {...props} size="sm" icon="plus">
          Add widget
        </Button>
      )}
    />
  );

  const ordered = readingOrder(widgets);
  const render = (w: Widget, handles: DragHandles | null) => {
    const View = isGameWidget(w) && !adhd ? AdhdOffWidget : VIEWS[w.type];
    if (!View) return null;
    const at = ordered.findIndex((o) => o.id === w.id);
    const ctx: WidgetContext = {
      widget: w,
      phone,
      editing: editing.has(w.id),
      setEditing: (on) => edit(w.id, on),
      update: (patch) => save(updateWidgetConfig(widgets, w.id, patch)),
      remove: () => remove(w.id),
      moveUp: phone && at > 0 ? () => save(shiftWidget(widgets, w.id, -1)) : null,
      moveDown: phone && at < ordered.length - 1 ? () => save(shiftWidget(widgets, w.id, 1)) : null,
      handles,
    };
    return <View ctx={ctx} />;
  };

  return (
    <div className="page home-page">
      <PageHeader title="Home" subtitle={formatWeekdayDate(today, { longWeekday: true, longMonth: true, year: true })} actions={addMenu} />
      <ChecklistCard />
      {adhd && <RecapBanner />}
      {widgets.length === 0 ? (
        <EmptyState icon="home" title="Make this page yours" hint="Add a task list, your agenda or a board — or pin a note from its page." action={addMenu} />
      ) : (
        <>
          {!phone && <PageHint id="home" text="Drag a widget by its title bar to move it, or by its corner to resize it." />}
          {phone ? (
            <div className="home-stack">
              {ordered.map((w) => (
                <div key={w.id} className="home-stack__item" data-widget-id={w.id}>
                  {render(w, null)}
                </div>
              ))}
            </div>
          ) : (
            <HomeGrid widgets={widgets} save={save} saveSoon={saveSoon} render={render} />
          )}
        </>
      )}
    </div>
  );
}
