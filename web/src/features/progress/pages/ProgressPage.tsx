// The Progress page: an invitation while ADHD mode is off; else the level,
// today, quests and streak, the shop and the history, as tabs kept in the
// address (replaced, not pushed).
import { Link, useSearchParams } from "react-router";
import { Button } from "../../../ui/Button";
import { CoinCount } from "../../../ui/charts";
import { EmptyState } from "../../../ui/EmptyState";
import { PageHeader } from "../../../ui/PageHeader";
import { Tabs } from "../../../ui/Segmented";
import { useSwitchAdhd } from "../components/adhdSwitch";
import { History } from "../components/History";
import { Overview } from "../components/Overview";
import { Shop } from "../components/Shop";
import { ProjectPicker } from "../components/ProjectPicker";
import { useLedger } from "../components/useLedger";
import { useMetricsProject } from "../components/useMetricsProject";
import { AccountWide } from "../components/AccountWide";
import { gameData } from "../model/gameData";
import "./ProgressPage.css";

type Tab = "overview" | "shop" | "history";
const TABS: readonly Tab[] = ["overview", "shop", "history"];

export default function ProgressPage() {
  const { engine, ledger, settings } = useLedger();
  const scoped = useMetricsProject(engine);
  const switchAdhd = useSwitchAdhd();
  const [params, setParams] = useSearchParams();
  const given = params.get("tab");
  const tab: Tab = TABS.includes(given as Tab) ? (given as Tab) : "overview";

  if (!settings.enabled) {
    return (
      <div className="page progress-page">
        <PageHeader title="Progress" />
        <EmptyState
          icon="trophy"
          title="Turn on ADHD mode"
          hint="Finishing tasks earns XP and coins, a little stack of stones grows with every level, and coins buy rewards you choose. No penalties, ever."
          action={
            <div className="progress-actions progress-actions--column">
              <Button variant="primary" onClick={() => void switchAdhd(true)}>
                Turn on ADHD mode
              </Button>
              <Link to="/settings#adhd">What it does, and its settings</Link>
            </div>
          }
        />
      </div>
    );
  }

  const openTab = (next: Tab) => {
    setParams(
      (old) => {
        const p = new URLSearchParams(old);
        if (next === "overview") p.delete("tab");
        else p.set("tab", next);
        return p;
      },
      { replace: true },
    );
  };

  return (
    <div className="page progress-page">
      <PageHeader
        title="Progress"
        subtitle={
          <span className="progress-page__subtitle">
            <span data-testid="progress-level">
              Level {ledger.level.level} · {ledger.level.rankName}
            </span>
            <span data-testid="progress-balance">
              <CoinCount n={ledger.balance} />
            </span>
            {scoped.scope !== undefined && <AccountWide />}
          </span>
        }
      />
      <ProjectPicker engine={engine} scope={scoped.scope} onChange={scoped.setScope} />
      <Tabs
        label="Progress"
        value={tab}
        onChange={openTab}
        options={[
          { value: "overview", label: "Overview" },
          { value: "shop", label: "Shop" },
          { value: "history", label: "History" },
        ]}
      />
      <div className="progress-page__body">
        {tab === "overview" && <Overview ledger={ledger} data={gameData(engine)} questsOn={settings.quests} scope={scoped} />}
        {tab === "shop" && <Shop engine={engine} ledger={ledger} scoped={scoped.scope !== undefined} />}
        {tab === "history" && <History engine={engine} ledger={ledger} scope={scoped} />}
      </div>
    </div>
  );
}
