// "Last week, in short": the weekly recap on the first day of a week.
// Dismissing it is remembered on this device, per account.
import { useState } from "react";
import { readKey, scopedKey, writeKey } from "../../../core/storage";
import { zonedInstant } from "../../../lib/dates/zones";
import { IconButton } from "../../../ui/Button";
import { gameWeekStart, plural, useGameData, useLedger, weeklyRecap } from "../../progress";
import { RECAP_DISMISSED_KEY, recapBannerWeek } from "../model/recapBanner";
import "./RecapBanner.css";

export function RecapBanner() {
  const { engine, ledger, settings } = useLedger();
  const data = useGameData();
  const [dismissed, setDismissed] = useState(() => readKey(scopedKey(RECAP_DISMISSED_KEY)));
  const today = ledger.today.date;
  const week = recapBannerWeek(today, gameWeekStart(engine), zonedInstant(today, "00:00", ledger.tz), settings.epoch, dismissed);
  if (!settings.enabled || week === null) return null;
  const recap = weeklyRecap(ledger, data, week, { tz: ledger.tz });
  const dismiss = () => {
    writeKey(scopedKey(RECAP_DISMISSED_KEY), week);
    setDismissed(week);
  };
  return (
    <section className="home-recap" aria-label="Last week, in short">
      <div className="home-recap__text">
        <strong>Last week, in short</strong>
        <span>
          {plural(recap.tasks, "task")} done · {recap.xp.toLocaleString()} XP · {recap.coins.toLocaleString()} coins
          {recap.frogs > 0 ? ` · ${plural(recap.frogs, "frog")} eaten` : ""}
        </span>
      </div>
      <IconButton label="Dismiss" icon="close" size="sm" onClick={dismiss} />
    </section>
  );
}
