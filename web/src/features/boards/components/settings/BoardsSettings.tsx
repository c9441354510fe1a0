// Boards: what cards show besides their title, the cadence all projects'
// sprints share and the hours of work they plan with, and under more options
// the columns new boards start with and where unfinished tickets go.
import { useEngineRecords } from "../../../../bindings/engineContext";
import { useSettings } from "../../../../bindings/settings";
import { Checkbox } from "../../../../ui/Checkbox";
import { Select } from "../../../../ui/Input";
import { Segmented } from "../../../../ui/Segmented";
import { Switch } from "../../../../ui/Switch";
import { BUILT_IN_COLUMNS } from "../../../tasks";
import { adhdSection } from "../../../progress";
import { AutoCustom, MoreOptions, rowFields, SettingRow, SettingsGroup } from "../../../settings";
import { setDefaultColumns } from "../../model/columnEdits";
import { CARD_FIELDS, CARD_FIELD_LABELS, type CardField } from "../../model/prefs";
import { boardSettingsSection } from "../../model/settings";
import { DefaultColumnsEditor } from "./DefaultColumnsEditor";
import { SprintLengthSetting } from "./SprintLengthSetting";
import "./BoardsSettings.css";

const WEEKDAYS = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"];

/** The chosen fields with one switched, kept in their fixed order. */
function toggled(chosen: readonly CardField[], field: CardField, on: boolean): CardField[] {
  return CARD_FIELDS.filter((f) => (f === field ? on : chosen.includes(f)));
}

export default function BoardsSettings() {
  const engine = useEngineRecords();
  const [values, set] = useSettings(boardSettingsSection);
  const [adhd, setAdhd] = useSettings(adhdSection);
  return (
    <>
      <SettingsGroup title="Cards">
        <SettingRow id="card-fields" {...rowFields(boardSettingsSection, values, set)}>
          <div className="card-fields" role="group" aria-label="Card fields">
            {CARD_FIELDS.map((field) => (
              <Checkbox
                key={field}
                label={CARD_FIELD_LABELS[field]}
                checked={values.cardFields.includes(field)}
                onChange={(on) => set({ cardFields: toggled(values.cardFields, field, on) })}
              />
            ))}
          </div>
        </SettingRow>
      </SettingsGroup>
      <SettingsGroup title="Sprints">
        <SettingRow id="sprint-length" {...rowFields(boardSettingsSection, values, set)}>
          <SprintLengthSetting value={values.sprintLengthDays} onChange={(sprintLengthDays) => set({ sprintLengthDays })} />
        </SettingRow>
        <SettingRow id="sprint-start" {...rowFields(boardSettingsSection, values, set)}>
          <Select aria-label="Sprints start on" value={values.sprintStartWeekday} onChange={(e) => set({ sprintStartWeekday: Number(e.target.value) })}>
            {WEEKDAYS.map((day, i) => (
              <option key={day} value={i}>
                {day}
              </option>
            ))}
          </Select>
        </SettingRow>
        <SettingRow id="sprint-auto" {...rowFields(boardSettingsSection, values, set)}>
          <Switch checked={values.sprintAutoCreate} onChange={(on) => set({ sprintAutoCreate: on })} label="Start it automatically when one ends" />
        </SettingRow>
        <p className="settings-note boards-settings__sprint-note">
          Sprints are the same for all projects. A new length or start day applies from the next new sprint; existing sprints keep their dates.
        </p>
        <SettingRow id="work-hours" {...rowFields(adhdSection, adhd, setAdhd)}>
          <AutoCustom
            label="Work hours a day"
            value={adhd.capacityHours}
            fallback={3}
            min={0.5}
            max={16}
            step={0.5}
            unit="hours"
            onChange={(capacityHours) => setAdhd({ capacityHours })}
          />
        </SettingRow>
      </SettingsGroup>
      <MoreOptions>
        <SettingsGroup title="New boards">
          <SettingRow
            id="default-columns"
            {...rowFields(boardSettingsSection, values, set)}
            onReset={() => void setDefaultColumns(engine, BUILT_IN_COLUMNS)}
          >
            <DefaultColumnsEditor columns={values.defaultColumns} />
          </SettingRow>
        </SettingsGroup>
        <SettingsGroup title="Completing a sprint">
          <SettingRow id="sprint-rollover" {...rowFields(boardSettingsSection, values, set)}>
            <Segmented<"next" | "backlog">
              size="sm"
              label="Unfinished tickets"
              value={values.sprintRollover}
              onChange={(sprintRollover) => set({ sprintRollover })}
              options={[
                { value: "next", label: "Move to next sprint" },
                { value: "backlog", label: "Back to backlog" },
              ]}
            />
          </SettingRow>
        </SettingsGroup>
      </MoreOptions>
    </>
  );
}
