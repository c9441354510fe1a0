// The game overlay at the app root: celebrates a new level or a defeated
// boss with a dialog, one at a time, while ADHD mode is on.
import { useCallback, useEffect, useRef, useState } from "react";
import { useNavigate } from "react-router";
import type { RecordEngine } from "../../../core/data/engine";
import { SETTING_TYPE } from "../../../core/data/settings";
import { readKey, scopedKey, writeKey } from "../../../core/storage";
import { syncState } from "../../../core/sync/state";
import { Button } from "../../../ui/Button";
import { ProgressBar } from "../../../ui/charts";
import { Dialog, DialogBody, DialogFooter } from "../../../ui/Dialog";
import { Icon } from "../../../ui/Icon";
import { toast } from "../../../ui/toast";
import { openTask } from "../../tasks";
import { gameData } from "../model/gameData";
import type { Ledger } from "../model/ledger";
import { rankName, rankOfLevel } from "../model/levels";
import { claimReward, rewardsList, type RewardView } from "../model/rewards";
import { offerUndo, recordUndo } from "../../../core/data/undo";
import { bossDefeat, levelNotice, readSeenLevel, type BossDefeat, type LevelNotice, type SeenLevel } from "../model/notices";
import { defeatField, defeatShown, GAME_ID, type AdhdSettings } from "../model/settings";
import { confettiBurst } from "./bursts";
import { levelChime } from "./chimes";
import { StoneStack } from "./StoneStack";
import { useLedger } from "./useLedger";
import "./GameOverlay.css";

const SEEN_KEY = "adhd.seenLevel";
const TWO_DAYS = 2 * 86400000;

type Notice = { kind: "level"; notice: LevelNotice } | { kind: "boss"; defeat: BossDefeat };

// Kept here when local storage refuses the write.
let seenInMemory: SeenLevel | null = null;

function readSeen(): SeenLevel | null {
  return readSeenLevel(readKey(scopedKey(SEEN_KEY))) ?? seenInMemory;
}

function storeSeen(seen: SeenLevel): void {
  seenInMemory = seen;
  writeKey(scopedKey(SEEN_KEY), JSON.stringify(seen));
}

function useNotices(engine: RecordEngine, ledger: Ledger, settings: AdhdSettings, push: (n: Notice) => void): void {
  const loadedAt = useRef(engine.now());
  const noticed = useRef(new Set<string>());
  useEffect(() => {
    const { store, notice } = levelNotice(readSeen(), ledger);
    if (store) storeSeen(store);
    if (notice) {
      if (settings.sound) levelChime();
      if (settings.celebrate === "subtle") {
        toast({ title: `Level ${notice.to} reached`, ...(notice.rankUp ? { description: `New rank: ${rankName(notice.rank)}` } : {}), tone: "success" });
      } else {
        confettiBurst(settings.celebrate);
        push({ kind: "level", notice });
      }
    }
    const cutoff = syncState(engine).lastSyncedAt !== null ? engine.now() - TWO_DAYS : loadedAt.current;
    const defeat = bossDefeat(gameData(engine), ledger, cutoff, noticed.current, (id) => defeatShown(engine, id));
    if (defeat) {
      noticed.current.add(defeat.taskId);
      engine.set(SETTING_TYPE, GAME_ID, { [defeatField(defeat.taskId)]: engine.now() }).catch((error: unknown) => console.error("Hollyvane: couldn't note the boss defeat", error));
      if (settings.celebrate !== "subtle") {
        if (settings.sound) levelChime();
        confettiBurst(settings.celebrate);
        push({ kind: "boss", defeat });
      }
    }
  }, [engine, ledger, settings.sound, settings.celebrate, push]);
}

function RankRewards({ engine, ledger, from, to }: { engine: RecordEngine; ledger: Ledger; from: number; to: number }) {
  const unlocked = rewardsList(engine).filter((r) => r.unlockRank !== null && r.unlockRank > from && r.unlockRank <= to);
  if (unlocked.length === 0) return null;
  return (
    <ul className="game-dialog__rewards">
      {unlocked.map((r) => {
        const claimed = ledger.redemptions.some((x) => x.rewardId === r.id);
        return (
          <li key={r.id}>
            <span aria-hidden="true">{r.emoji}</span>
            <span className="game-dialog__reward-name">
              {r.name}
              <span className="game-dialog__sub"> Rank reward · unlocked</span>
            </span>
            <Button size="sm" variant={claimed ? "secondary" : "primary"} disabled={claimed} onClick={() => void runClaim(engine, r, ledger)}>
              {claimed ? "Claimed" : "Claim"}
            </Button>
          </li>
        );
      })}
    </ul>
  );
}

/** Claims a rank reward as one undoable action; a refusal says it may be claimed elsewhere. */
async function runClaim(engine: RecordEngine, reward: RewardView, ledger: Ledger): Promise<void> {
  let ok = false;
  const recording = await recordUndo(engine, async (view) => {
    ok = (await claimReward(view, reward, ledger, { now: engine.now(), tz: ledger.tz })).ok;
  });
  if (!ok) toast({ title: "Couldn’t claim it", description: "It may have been claimed on another device." });
  else if (recording.changed) offerUndo(`Enjoy your ${reward.emoji} ${reward.name}!`, recording.undo, { description: "Rank reward claimed" });
}

function LevelDialog({ engine, notice, ledger, onClose, onProgress }: { engine: RecordEngine; notice: LevelNotice; ledger: Ledger; onClose: () => void; onProgress: () => void }) {
  const title = notice.rankUp ? `New rank: ${rankName(notice.rank)}` : `Level ${notice.to}`;
  const main = notice.rankUp ? rankName(notice.rank) : `Level ${notice.to}`;
  const other = notice.rankUp ? `Level ${notice.to}` : rankName(notice.rank);
  const still = ledger.level.level === notice.to;
  return (
    <Dialog onClose={onClose} label={title} size="sm" className="game-dialog">
      <DialogBody className="game-dialog__body">
        <StoneStack level={notice.to} size={132} animate />
        <div className="game-dialog__kicker">
          <Icon name={notice.rankUp ? "trophy" : "star"} size={14} /> {notice.rankUp ? "New rank" : "Level up"}
        </div>
        <h2 className="game-dialog__title">{main}</h2>
        <div className="game-dialog__sub">
          {other}
          {notice.to - notice.from > 1 && ` · up from level ${notice.from}`}
        </div>
        {notice.rankUp && <RankRewards engine={engine} ledger={ledger} from={rankOfLevel(notice.from)} to={notice.rank} />}
        {still && (
          <div className="game-dialog__bar">
            <ProgressBar value={ledger.level.intoLevel} max={ledger.level.levelSize} label={`Progress to level ${notice.to + 1}`} thin />
            <span>{ledger.level.toNext.toLocaleString()} XP to level {notice.to + 1}</span>
          </div>
        )}
      </DialogBody>
      <DialogFooter>
        <Button onClick={onProgress}>See progress</Button>
        <Button variant="primary" onClick={onClose}>
          Keep going
        </Button>
      </DialogFooter>
    </Dialog>
  );
}

function BossDialog({ defeat, onClose, onProgress, onOpenTask }: { defeat: BossDefeat; onClose: () => void; onProgress: () => void; onOpenTask: () => void }) {
  return (
    <Dialog onClose={onClose} label="Boss defeated" size="sm" className="game-dialog">
      <DialogBody className="game-dialog__body">
        <Icon name="flag" size={32} />
        <div className="game-dialog__kicker">Weekly boss</div>
        <h2 className="game-dialog__title">Defeated!</h2>
        <Button variant="link" className="game-dialog__sub" onClick={onOpenTask}>
          {defeat.title || "Untitled"}
        </Button>
        <div className="game-dialog__bar">
          <ProgressBar value={1} max={1} label="Boss damage" thin />
          {defeat.hits > 0 && <span>{defeat.hits} hits · 0 HP left</span>}
        </div>
        {defeat.paid && <div className="game-dialog__coins">+50 🪙</div>}
      </DialogBody>
      <DialogFooter>
        <Button onClick={onProgress}>See progress</Button>
        <Button variant="primary" onClick={onClose}>
          Keep going
        </Button>
      </DialogFooter>
    </Dialog>
  );
}

function Overlay() {
  const { engine, ledger, settings } = useLedger();
  const navigate = useNavigate();
  const [queue, setQueue] = useState<Notice[]>([]);
  const push = useCallback((n: Notice) => setQueue((q) => [...q, n]), []);
  useNotices(engine, ledger, settings, push);
  const current = queue[0];
  if (!current) return null;
  const close = () => setQueue((q) => q.slice(1));
  const progress = () => {
    close();
    void navigate("/progress");
  };
  return current.kind === "level" ? (
    <LevelDialog engine={engine} notice={current.notice} ledger={ledger} onClose={close} onProgress={progress} />
  ) : (
    <BossDialog
      defeat={current.defeat}
      onClose={close}
      onProgress={progress}
      onOpenTask={() => {
        close();
        openTask(current.defeat.taskId);
      }}
    />
  );
}

/** Mounted by the app root; renders only while ADHD mode is on and its epoch is set. */
export function GameOverlay({ enabled, epoch }: { enabled: boolean; epoch: number | null }) {
  return enabled && epoch !== null ? <Overlay /> : null;
}
