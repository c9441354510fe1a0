// Adding or editing a reward: name, emoji, and either a rank that unlocks it
// for free or a cost in coins with its cooldown, tier and saving goal.
import { useState } from "react";
import type { RecordEngine } from "../../../core/data/engine";
import { Button } from "../../../ui/Button";
import { Dialog, DialogBody, DialogFooter, DialogHeader } from "../../../ui/Dialog";
import { Checkbox } from "../../../ui/Checkbox";
import { Field, Input, Select } from "../../../ui/Input";
import { firstLevelOfRank, RANK_NAMES } from "../model/levels";
import { createReward, TIER_HINTS, updateReward, type RewardView, type Tier } from "../model/rewards";

const EMOJIS = ["☕", "🧋", "🍫", "🍦", "🍕", "🍜", "🍿", "📺", "🎬", "🎮", "🎧", "🎵", "📚", "🎨", "🛁", "😴", "🚶", "🧘", "🛍️", "🌴", "🏖️", "🎁"];

export function RewardEditor({ engine, reward, onClose }: { engine: RecordEngine; reward: RewardView | null; onClose: () => void }) {
  const [name, setName] = useState(reward?.name ?? "");
  const [emoji, setEmoji] = useState(reward?.emoji ?? "🎁");
  const [rank, setRank] = useState<string>(reward?.unlockRank == null ? "" : String(reward.unlockRank));
  const [cost, setCost] = useState(String(reward?.cost ?? 50));
  const [cooldown, setCooldown] = useState(String(reward?.cooldownDays ?? 0));
  const [tier, setTier] = useState<Tier>(reward?.tier ?? "small");
  const [goal, setGoal] = useState(reward?.goal ?? false);

  const costValue = Number(cost);
  const cooldownValue = Number(cooldown);
  const coinReward = rank === "";
  const valid =
    name.trim() !== "" &&
    emoji.trim() !== "" &&
    (!coinReward || (Number.isInteger(costValue) && costValue >= 0 && costValue <= 100000 && Number.isInteger(cooldownValue) && cooldownValue >= 0 && cooldownValue <= 365));

  const save = async () => {
    if (!valid) return;
    const fields = coinReward
      ? { name: name.trim(), emoji: emoji.trim(), unlockRank: null, cost: costValue, cooldownDays: cooldownValue, tier, goal }
      : { name: name.trim(), emoji: emoji.trim(), unlockRank: Number(rank), cost: 0, cooldownDays: null, goal: false };
    if (reward) await updateReward(engine, reward.id, fields);
    else await createReward(engine, fields);
    onClose();
  };

  return (
    <Dialog onClose={onClose} label={reward ? "Edit reward" : "New reward"} size="sm">
      <DialogHeader title={reward ? "Edit reward" : "New reward"} />
      <DialogBody className="reward-editor">
        <Field label="Name">
          <Input value={name} maxLength={80} placeholder="Good coffee" onChange={(e) => setName(e.target.value)} autoFocus />
        </Field>
        <Field label="Emoji">
          <div className="reward-editor__emojis" role="radiogroup" aria-label="Emoji">
            {EMOJIS.map((e) => (
              <button key={e} type="button" role="radio" aria-checked={emoji === e} className={emoji === e ? "reward-editor__emoji is-selected" : "reward-editor__emoji"} onClick={() => setEmoji(e)}>
                {e}
              </button>
            ))}
          </div>
          <Input value={emoji} maxLength={8} placeholder="Or type one" aria-label="Or type one" onChange={(e) => setEmoji(e.target.value)} />
        </Field>
        <Field label="Unlocks with a rank">
          <Select value={rank} onChange={(e) => setRank(e.target.value)}>
            <option value="">No — buy it with coins</option>
            {RANK_NAMES.map((r, i) => (
              <option key={r} value={String(i)}>
                Free at {r} (level {firstLevelOfRank(i)})
              </option>
            ))}
          </Select>
        </Field>
        {coinReward && (
          <>
            <Field label="Cost" hint="coins">
              <Input type="number" min={0} max={100000} value={cost} onChange={(e) => setCost(e.target.value)} />
            </Field>
            <Field label="Cooldown" hint="days (0 = none)">
              <Input type="number" min={0} max={365} value={cooldown} onChange={(e) => setCooldown(e.target.value)} />
            </Field>
            <Field label="Tier" hint={TIER_HINTS[tier]}>
              <Select value={tier} onChange={(e) => setTier(e.target.value as Tier)}>
                <option value="small">Small</option>
                <option value="medium">Medium</option>
                <option value="big">Big</option>
              </Select>
            </Field>
            <Checkbox checked={goal} onChange={setGoal} label="Saving goal (shows how close you are)" />
          </>
        )}
      </DialogBody>
      <DialogFooter>
        <Button onClick={onClose}>Cancel</Button>
        <Button variant="primary" disabled={!valid} onClick={() => void save()}>
          {reward ? "Save" : "Add reward"}
        </Button>
      </DialogFooter>
    </Dialog>
  );
}
