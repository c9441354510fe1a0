// The level badge: a small ring filled by the XP into the level with the
// level inside, then the coin balance; it opens the Progress page.
import { Link } from "react-router";
import { CoinCount } from "../../../ui/charts";
import { useLedger } from "./useLedger";
import "./LevelBadge.css";

const SIZE = 22;
const STROKE = 2.5;

function Badge() {
  const { ledger } = useLedger();
  const { level, rankName, intoLevel, levelSize } = ledger.level;
  const r = (SIZE - STROKE) / 2;
  const length = 2 * Math.PI * r;
  const filled = levelSize > 0 ? Math.max(0, Math.min(1, intoLevel / levelSize)) : 0;
  const coins = ledger.balance.toLocaleString();
  return (
    <Link to="/progress" className="level-badge" aria-label={`Progress: level ${level} ${rankName}, ${coins} coins`} title={`Level ${level} · ${rankName} · ${coins} coins`}>
      <span className="level-badge__ring" aria-hidden="true">
        <svg width={SIZE} height={SIZE} viewBox={`0 0 ${SIZE} ${SIZE}`}>
          <circle cx={SIZE / 2} cy={SIZE / 2} r={r} className="level-badge__track" strokeWidth={STROKE} />
          <circle
            cx={SIZE / 2}
            cy={SIZE / 2}
            r={r}
            className="level-badge__fill"
            strokeWidth={STROKE}
            strokeDasharray={`${filled * length} ${length}`}
            transform={`rotate(-90 ${SIZE / 2} ${SIZE / 2})`}
          />
        </svg>
        <span className="level-badge__level">{level}</span>
      </span>
      <span aria-hidden="true">
        <CoinCount n={ledger.balance} />
      </span>
    </Link>
  );
}

/** Shown only while ADHD mode is on. */
export function LevelBadge({ enabled }: { enabled: boolean }) {
  return enabled ? <Badge /> : null;
}
