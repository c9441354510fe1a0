// The switch the pages use: turns ADHD mode on or off and says so.
import type { RecordEngine } from "../../../core/data/engine";
import { toast } from "../../../ui/toast";
import { adhdOffToast, adhdOnToast, turnAdhdOff, turnAdhdOn } from "../model/adhdMode";

export async function switchAdhd(engine: RecordEngine, on: boolean): Promise<void> {
  if (on) {
    const first = await turnAdhdOn(engine);
    toast(adhdOnToast(first));
  } else {
    await turnAdhdOff(engine);
    toast(adhdOffToast());
  }
}
