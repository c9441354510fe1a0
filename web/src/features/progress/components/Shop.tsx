// The shop: the balance, the user's rewards in their sections, buying,
// voucher use and claims, and the reward menu.
import { useState } from "react";
import type { RecordEngine } from "../../../core/data/engine";
import { runUndoable } from "../../../core/data/undo";
import { Button } from "../../../ui/Button";
import { CoinCount, ProgressBar, SectionCard } from "../../../ui/charts";
import { EmptyState } from "../../../ui/EmptyState";
import { Icon } from "../../../ui/Icon";
import { Menu } from "../../../ui/Menu";
import type { Ledger } from "../model/ledger";
import { firstLevelOfRank, rankName } from "../model/levels";
import {
  deleteReward,
  moveReward,
  refusalText,
  rewardCooldownLeft,
  rewardsList,
  seedStarterRewards,
  TIER_HINTS,
  type RewardView,
} from "../model/rewards";
import { COIN, vouchersText } from "../model/texts";
import { redeemAction, type RedeemWay } from "./redeem";
import { RewardEditor } from "./RewardEditor";

interface Section {
  key: string;
  title: string;
  hint: string;
  rewards: RewardView[];
}

function sectionsOf(rewards: readonly RewardView[]): Section[] {
  const of = (test: (r: RewardView) => boolean) => rewards.filter(test);
  return [
    { key: "goals", title: "Saving goals", hint: "Bigger things to save up for.", rewards: of((r) => r.unlockRank === null && r.goal) },
    { key: "small", title: "Small treats", hint: `Quick wins. ${TIER_HINTS.small}`, rewards: of((r) => r.unlockRank === null && !r.goal && r.tier === "small") },
    { key: "medium", title: "Medium", hint: TIER_HINTS.medium, rewards: of((r) => r.unlockRank === null && !r.goal && r.tier === "medium") },
    { key: "big", title: "Big", hint: TIER_HINTS.big, rewards: of((r) => r.unlockRank === null && !r.goal && r.tier === "big") },
    { key: "rank", title: "Rank rewards", hint: "Free once you reach the rank. Claim each once.", rewards: of((r) => r.unlockRank !== null) },
  ].filter((s) => s.rewards.length > 0);
}

function RewardCard({ engine, reward, ledger, section, index }: { engine: RecordEngine; reward: RewardView; ledger: Ledger; section: RewardView[]; index: number }) {
  const [editing, setEditing] = useState(false);
  const [reason, setReason] = useState<string | null>(null);
  const now = engine.now();
  const rank = reward.unlockRank !== null;
  const claimed = rank && ledger.redemptions.some((r) => r.rewardId === reward.id);
  const locked = rank && ledger.level.rank < reward.unlockRank!;
  const cooling = !rank && rewardCooldownLeft(reward, ledger, now, ledger.tz) > 0;
  const canBuy = !rank && ledger.balance >= reward.cost && !cooling;
  // While a cooldown runs its reason stands under the reward, not only after a refused try.
  const shown = reason ?? (cooling ? refusalText("cooldown", reward, ledger, now, ledger.tz) : null);
  const all = rewardsList(engine).filter((r) => r.id !== reward.id);
  const run = (way: RedeemWay) => {
    void redeemAction(engine, way, reward, ledger).then((r) => setReason(r.ok ? null : refusalText(r.reason, reward, ledger, engine.now(), ledger.tz)));
  };
  const move = (neighbour: RewardView | undefined, after: boolean) => {
    if (!neighbour) return;
    const at = all.findIndex((r) => r.id === neighbour.id);
    void moveReward(engine, reward.id, after ? at + 1 : at);
  };
  return (
    <li className="reward-card" data-reward={reward.id}>
      <span className="reward-card__emoji" aria-hidden="true">
        {reward.emoji}
      </span>
      <div className="reward-card__main">
        <div className="reward-card__name">{reward.name}</div>
        <div className="progress-muted">
          {rank ? (
            claimed ? (
              "Claimed"
            ) : locked ? (
              <>
                <Icon name="lock" size={12} /> Unlocks at {rankName(reward.unlockRank!)} (level {firstLevelOfRank(Math.min(6, reward.unlockRank!))})
              </>
            ) : (
              "Free · rank reward"
            )
          ) : (
            <>
              <CoinCount n={reward.cost} />
              {reward.cooldownDays !== null && ` · once every ${reward.cooldownDays} ${reward.cooldownDays === 1 ? "day" : "days"}`}
            </>
          )}
        </div>
        {reward.goal && !rank && (
          <div className="reward-card__goal">
            <ProgressBar value={Math.max(0, ledger.balance)} max={reward.cost} label={`Saved towards ${reward.name}`} thin />
            <span className="progress-muted">
              {ledger.balance >= reward.cost
                ? "Ready to buy!"
                : `${(reward.cost - Math.max(0, ledger.balance)).toLocaleString()} coins to go · ${Math.floor((Math.max(0, ledger.balance) / Math.max(1, reward.cost)) * 100)}%`}
            </span>
          </div>
        )}
        {shown && <div className="reward-card__reason">{shown}</div>}
      </div>
      <div className="reward-card__actions">
        {rank ? (
          <Button size="sm" variant={claimed || locked ? "secondary" : "primary"} disabled={claimed} onClick={() => run("claim")}>
            {claimed ? "Claimed" : "Claim"}
          </Button>
        ) : (
          <>
            <Button size="sm" variant={canBuy ? "primary" : "secondary"} onClick={() => run("buy")}>
              Buy · {reward.cost.toLocaleString()} {COIN}
            </Button>
            {reward.tier === "small" && ledger.vouchers > 0 && (
              <Button size="sm" onClick={() => run("voucher")}>
                Use voucher
              </Button>
            )}
          </>
        )}
        <Menu
          label={`More for ${reward.name}`}
          items={[
            { label: "Edit…", icon: "edit", onSelect: () => setEditing(true) },
            { label: "Move up", icon: "arrow-up", disabled: index === 0, onSelect: () => move(section[index - 1], false) },
            { label: "Move down", icon: "arrow-down", disabled: index === section.length - 1, onSelect: () => move(section[index + 1], true) },
            "separator",
            { label: "Delete", icon: "trash", danger: true, onSelect: () => void runUndoable(engine, "Reward deleted", (view) => deleteReward(view, reward.id), { description: reward.name }) },
          ]}
        />
      </div>
      {editing && <RewardEditor engine={engine} reward={reward} onClose={() => setEditing(false)} />}
    </li>
  );
}

export function Shop({ engine, ledger, scoped = false }: { engine: RecordEngine; ledger: Ledger; scoped?: boolean }) {
  const [adding, setAdding] = useState(false);
  const rewards = rewardsList(engine);
  const cheapest = Math.min(...rewards.filter((r) => r.unlockRank === null).map((r) => r.cost));
  const addButton = (
    <Button size="sm" onClick={() => setAdding(true)}>
      <Icon name="plus" size={14} /> Add reward
    </Button>
  );
  return (
    <div className="progress-shop">
      <div className="progress-shop__head">
        <div className="progress-shop__balance">
          <CoinCount n={ledger.balance} /> <span className="progress-muted">to spend</span>
          {ledger.vouchers > 0 && <span className="progress-muted"> · {vouchersText(ledger.vouchers)}</span>}
        </div>
        {addButton}
      </div>
      {scoped && <p className="progress-muted">The shop spends your coins from every project.</p>}
      {rewards.length > 0 && ledger.balance < cheapest && (
        <p className="progress-muted">
          Coins come from finishing tasks: about 1 for a small one, 2–3 for a medium one, more for big ones and frogs, plus quests and good weeks.
        </p>
      )}
      {rewards.length === 0 ? (
        <EmptyState
          icon="gift"
          title="No rewards yet"
          hint="Add things you’d like to treat yourself to, or start from the starter set."
          action={
            <div className="progress-actions">
              <Button onClick={() => setAdding(true)}>Add reward</Button>
              <Button variant="primary" onClick={() => void seedStarterRewards(engine)}>
                Add starter rewards
              </Button>
            </div>
          }
        />
      ) : (
        sectionsOf(rewards).map((s) => (
          <SectionCard key={s.key} title={s.title}>
            <p className="progress-muted">{s.hint}</p>
            <ul className="reward-list">
              {s.rewards.map((r, i) => (
                <RewardCard key={r.id} engine={engine} reward={r} ledger={ledger} section={s.rewards} index={i} />
              ))}
            </ul>
          </SectionCard>
        ))
      )}
      {adding && <RewardEditor engine={engine} reward={null} onClose={() => setAdding(false)} />}
    </div>
  );
}

