// The switch the pages use: turns ADHD mode on or off and says so. The first
// time it is turned on while Home lacks the game widgets, the toast offers
// to put them at the top of Home (once per account). Home keeps the widgets,
// so the app hands in its side of the offer.
import { createContext, useCallback, useContext } from "react";
import { useEngine } from "../../../bindings/engineContext";
import type { RecordEngine } from "../../../core/data/engine";
import { toast } from "../../../ui/toast";
import { adhdOffToast, adhdOnToast, turnAdhdOff, turnAdhdOn } from "../model/adhdMode";

const OFFER_MS = 15000;

/** Home's side of the one-time offer to show the game widgets there. */
export interface GameWidgetsOffer {
  /** The names of the game widgets Home lacks, in order ("Progress", "Quests"). */
  missing(engine: RecordEngine): string[];
  /** Whether the offer was made already on this account. */
  made(engine: RecordEngine): boolean;
  markMade(engine: RecordEngine): Promise<void>;
  /** Puts the missing ones at the top of Home, as one undoable action. */
  add(engine: RecordEngine): Promise<void>;
}

/**
 * Turns ADHD mode on or off and, unless `announce` is false, says so.
 * Resolves with whether this turned it on for the first time.
 */
export async function switchAdhd(engine: RecordEngine, on: boolean, offer: GameWidgetsOffer | null = null, announce = true): Promise<boolean> {
  if (!on) {
    await turnAdhdOff(engine);
    if (announce) toast(adhdOffToast());
    return false;
  }
  const first = await turnAdhdOn(engine);
  if (announce) await welcomeAdhd(engine, first, offer);
  return first;
}

/** The "ADHD mode is on" toast, with the one-time offer of Home's game widgets. */
export async function welcomeAdhd(engine: RecordEngine, first: boolean, offer: GameWidgetsOffer | null = null): Promise<void> {
  const words = adhdOnToast(first);
  const missing = offer?.missing(engine) ?? [];
  if (offer && !offer.made(engine) && missing.length > 0) {
    await offer.markMade(engine);
    toast({
      title: words.title,
      description: `${words.description}\nAdd ${missing.join(" and ")} to Home?`,
      duration: OFFER_MS,
      action: { label: "Add to Home", run: () => void offer.add(engine).catch((error: unknown) => console.error("Hollyvane: couldn't add to Home", error)) },
    });
    return;
  }
  toast(words);
}

export const GameWidgetsOfferContext = createContext<GameWidgetsOffer | null>(null);

/** The switch with Home's offer, for the engine of the page. */
export function useSwitchAdhd(): (on: boolean) => Promise<void> {
  const engine = useEngine(false);
  const offer = useContext(GameWidgetsOfferContext);
  return useCallback((on: boolean) => switchAdhd(engine, on, offer).then(() => undefined), [engine, offer]);
}
