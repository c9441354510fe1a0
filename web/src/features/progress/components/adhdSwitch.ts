// The switch the pages use: turns ADHD mode on or off and says so. The first
// time it is turned on while Home lacks the game widgets, the toast offers
// to put them at the top of Home (once per account).
import type { RecordEngine } from "../../../core/data/engine";
import { runUndoable } from "../../../core/data/undo";
import { toast } from "../../../ui/toast";
import { addWidgetsAtTop, adhdOfferAt, homeWidgets, markAdhdOffer, saveHomeWidgets, WIDGET_NAMES } from "../../home";
import { adhdOffToast, adhdOnToast, turnAdhdOff, turnAdhdOn } from "../model/adhdMode";

const GAME_WIDGETS = ["progress", "quests"] as const;
const OFFER_MS = 15000;

/** Puts the missing game widgets at the top of Home, as one undoable action. */
export async function addGameWidgetsToHome(engine: RecordEngine): Promise<void> {
  const { widgets, added } = addWidgetsAtTop(homeWidgets(engine), GAME_WIDGETS, (type) => `${type}-${engine.now().toString(36)}`);
  if (added.length === 0) return;
  const names = added.map((t) => WIDGET_NAMES[t]).join(" and ");
  await runUndoable(engine, `${names} added to Home`, (view) => saveHomeWidgets(view, widgets), {
    description: "At the top of Home. Move or remove them like any widget.",
  });
}

export async function switchAdhd(engine: RecordEngine, on: boolean): Promise<void> {
  if (!on) {
    await turnAdhdOff(engine);
    toast(adhdOffToast());
    return;
  }
  const first = await turnAdhdOn(engine);
  const words = adhdOnToast(first);
  const missing = GAME_WIDGETS.filter((t) => !homeWidgets(engine).some((w) => w.type === t));
  if (adhdOfferAt(engine) === null && missing.length > 0) {
    await markAdhdOffer(engine, engine.now());
    toast({
      title: words.title,
      description: `${words.description}\nAdd ${missing.map((t) => WIDGET_NAMES[t]).join(" and ")} to Home?`,
      duration: OFFER_MS,
      action: { label: "Add to Home", run: () => void addGameWidgetsToHome(engine).catch((error: unknown) => console.error("Hollyvane: couldn't add to Home", error)) },
    });
    return;
  }
  toast(words);
}
