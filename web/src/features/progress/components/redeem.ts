// Redeeming from the shop and undoing a purchase from the history, each as
// one undoable action with its toast.
import type { RecordEngine } from "../../../core/data/engine";
import { offerUndo, recordUndo } from "../../../core/data/undo";
import { toast } from "../../../ui/toast";
import type { Ledger } from "../model/ledger";
import type { RedemptionView } from "../model/records";
import { buyReward, claimReward, redeemVoucher, refusalText, type RedeemResult, type RewardView } from "../model/rewards";
import { adhdSettings } from "../model/settings";
import { COIN } from "../model/texts";
import { finishChime } from "./chimes";

export type RedeemWay = "buy" | "voucher" | "claim";

const OPS = { buy: buyReward, voucher: redeemVoucher, claim: claimReward } as const;

/** Runs one way of redeeming; a refusal toasts "Not this time" with its reason. Resolves with the result. */
export async function redeemAction(engine: RecordEngine, way: RedeemWay, reward: RewardView, ledger: Ledger): Promise<RedeemResult> {
  const now = engine.now();
  let result: RedeemResult = { ok: false, reason: "kind" };
  const recording = await recordUndo(engine, async (view) => {
    result = await OPS[way](view, reward, ledger, { now, tz: ledger.tz });
  });
  if (!result.ok) {
    toast({ title: "Not this time", description: refusalText(result.reason, reward, ledger, now, ledger.tz) });
    return result;
  }
  if (recording.changed) {
    const description = way === "voucher" ? "Paid with a voucher" : way === "claim" ? "Rank reward claimed" : `−${reward.cost.toLocaleString()} ${COIN}`;
    offerUndo(`Enjoy your ${reward.emoji} ${reward.name}!`, recording.undo, { description });
    if (adhdSettings(engine).sound) finishChime();
  }
  return result;
}

export const UNDO_PURCHASE_MS = 24 * 3600000;

/** Removes a purchase made within the last 24 hours, giving the coins or the voucher back. */
export async function undoPurchase(engine: RecordEngine, r: RedemptionView): Promise<boolean> {
  if (engine.now() - r.at > UNDO_PURCHASE_MS) return false;
  await engine.remove("redemption", r.id);
  toast({ title: "Purchase undone", description: `${r.name} · ${r.voucher ? "the voucher is back" : "the coins are back"}`, tone: "success" });
  return true;
}
