// The ADHD mode settings page: the switch, then (while on) how the game
// celebrates, its goals, the focus lengths and the streak rules, and, once
// progress exists, resetting it. Every control writes the `adhd` group at once.
import { useState, type ReactNode } from "react";
import { Link } from "react-router";
import { useEngine } from "../../../bindings/engineContext";
import { useSettings } from "../../../bindings/settings";
import { Button } from "../../../ui/Button";
import { ConfirmDialog } from "../../../ui/ConfirmDialog";
import { Segmented } from "../../../ui/Segmented";
import { Switch } from "../../../ui/Switch";
import { toast } from "../../../ui/toast";
import { AutoCustom, DangerZone, MoreOptions, NumberSetting, rowFields, SettingRow, SettingsGroup } from "../../settings";
import { resetProgress } from "../model/adhdMode";
import { adhdSection, type AdhdSettings as AdhdValues, type Celebrate } from "../model/settings";
import { useSwitchAdhd } from "./adhdSwitch";

const GOAL_FALLBACK = 50;

function complain(what: string) {
  return (error: unknown) => {
    console.error(`Hollyvane: couldn't ${what}`, error);
    toast({ title: `Couldn't ${what}`, description: error instanceof Error ? error.message : String(error), tone: "danger" });
  };
}

/** `timerNotices` is the row for timer notifications, which the focus timer owns. */
export function AdhdSettings({ timerNotices }: { timerNotices?: ReactNode }) {
  const switchAdhd = useSwitchAdhd();
  const [values, set] = useSettings(adhdSection);
  const fields = rowFields(adhdSection, values, set);
  const on = values.enabled;
  return (
    <>
      <SettingsGroup>
        <SettingRow id="adhd-mode" values={[values.enabled]}>
          <span className="settings-inline">
            <Switch
              checked={on}
              aria-label="Turn on ADHD mode"
              {...(on ? {} : { label: "Turn on ADHD mode" })}
              onChange={(next) => void switchAdhd(next).catch(complain(next ? "turn ADHD mode on" : "turn ADHD mode off"))}
            />
            {on && (
              <span>
                On · <Link to="/progress">see your progress</Link>
              </span>
            )}
          </span>
        </SettingRow>
        {on && (
          <>
            <SettingRow id="celebrations" {...fields}>
              <Segmented<Celebrate>
                label="Celebrations"
                value={values.celebrate}
                onChange={(celebrate) => set({ celebrate })}
                options={[
                  { value: "subtle", label: "Subtle" },
                  { value: "medium", label: "Medium" },
                  { value: "big", label: "Big" },
                ]}
              />
            </SettingRow>
            <SettingRow id="sound" {...fields}>
              <Switch checked={values.sound} onChange={(sound) => set({ sound })} label="A soft chime when you finish something" />
            </SettingRow>
          </>
        )}
      </SettingsGroup>
      {on && <WhileOn values={values} set={set} timerNotices={timerNotices} />}
      {values.epoch !== null && <ResetProgress />}
    </>
  );
}

function WhileOn({ values, set, timerNotices }: { values: AdhdValues; set: (values: Partial<AdhdValues>) => void; timerNotices?: ReactNode }) {
  const fields = rowFields(adhdSection, values, set);
  return (
    <>
      <SettingsGroup title="Goals and rewards">
        <SettingRow id="daily-goal" {...fields}>
          <AutoCustom label="Daily goal" value={values.dailyGoal} fallback={GOAL_FALLBACK} min={10} max={1000} unit="XP a day" onChange={(dailyGoal) => set({ dailyGoal })} />
        </SettingRow>
        <SettingRow id="quests" {...fields}>
          <Switch checked={values.quests} onChange={(quests) => set({ quests })} label="Three small quests a day, for extra coins" />
        </SettingRow>
        <SettingRow id="drops" {...fields}>
          <Switch checked={values.drops} onChange={(drops) => set({ drops })} label="Now and then a task drops bonus coins or a voucher" />
        </SettingRow>
      </SettingsGroup>
      <SettingsGroup title="Focus timer">
        <SettingRow id="focus-length" {...fields}>
          <span className="settings-stack">
            <NumberSetting label="Focus length" value={values.focusMinutes} min={5} max={120} unit="min focus" onChange={(focusMinutes) => set({ focusMinutes })} />
            <NumberSetting label="Break length" value={values.breakMinutes} min={1} max={60} unit="min break" onChange={(breakMinutes) => set({ breakMinutes })} />
          </span>
        </SettingRow>
        {timerNotices && <SettingRow id="timer-notify">{timerNotices}</SettingRow>}
      </SettingsGroup>
      <MoreOptions>
        <SettingsGroup title="Streaks and XP">
          <SettingRow id="good-week" {...fields}>
            <NumberSetting label="Active days a week" value={values.weeklyDays} min={1} max={7} unit="active days a week" onChange={(weeklyDays) => set({ weeklyDays })} />
          </SettingRow>
          <SettingRow id="inbox-xp" {...fields}>
            <Switch checked={values.inboxXp} onChange={(inboxXp) => set({ inboxXp })} label="Tasks without a project earn XP and coins" />
          </SettingRow>
        </SettingsGroup>
      </MoreOptions>
    </>
  );
}

function ResetProgress() {
  const engine = useEngine(false);
  const [values] = useSettings(adhdSection);
  const [asking, setAsking] = useState(false);
  const [busy, setBusy] = useState(false);
  const confirm = () => {
    setBusy(true);
    resetProgress(engine)
      .then(() => {
        setAsking(false);
        toast({ title: "Progress reset", description: "A fresh start: level 1, zero coins.", tone: "success" });
      })
      .catch(complain("reset progress"))
      .finally(() => setBusy(false));
  };
  return (
    <DangerZone>
      <SettingRow id="reset-progress" values={[values.epoch]}>
        <Button variant="danger-ghost" onClick={() => setAsking(true)}>
          Reset progress…
        </Button>
      </SettingRow>
      {asking && (
        <ConfirmDialog
          danger
          busy={busy}
          title="Reset progress?"
          description="Your XP, level, coins, quests and streak start again from zero, on every device. Your tasks and rewards stay. This can’t be undone."
          confirmLabel="Reset progress"
          onConfirm={confirm}
          onCancel={() => setAsking(false)}
        />
      )}
    </DangerZone>
  );
}
