// Home's side of ADHD mode's one-time offer: which game widgets Home lacks,
// whether the offer was made, and putting them at the top of Home.
import type { RecordEngine } from "../../../core/data/engine";
import { runUndoable } from "../../../core/data/undo";
import type { GameWidgetsOffer } from "../../progress";
import { addWidgetsAtTop, adhdOfferAt, homeWidgets, markAdhdOffer, newWidgetId, saveHomeWidgets, WIDGET_NAMES } from "./layout";

const GAME_WIDGETS = ["progress", "quests"] as const;

/** Puts the missing game widgets at the top of Home, as one undoable action; each gets a random id like any widget. */
export async function addGameWidgetsToHome(engine: RecordEngine, newId: () => string = newWidgetId): Promise<void> {
  const { widgets, added } = addWidgetsAtTop(homeWidgets(engine), GAME_WIDGETS, () => newId());
  if (added.length === 0) return;
  const names = added.map((t) => WIDGET_NAMES[t]).join(" and ");
  await runUndoable(engine, `${names} added to Home`, (view) => saveHomeWidgets(view, widgets), {
    description: "At the top of Home. Move or remove them like any widget.",
  });
}

export const gameWidgetsOffer: GameWidgetsOffer = {
  missing: (engine) => GAME_WIDGETS.filter((t) => !homeWidgets(engine).some((w) => w.type === t)).map((t) => WIDGET_NAMES[t]!),
  made: (engine) => adhdOfferAt(engine) !== null,
  markMade: (engine) => markAdhdOffer(engine, engine.now()),
  add: (engine) => addGameWidgetsToHome(engine),
};
