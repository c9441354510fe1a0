// Boards: what cards show besides their title, the hours of work a sprint
// plans with and, under more options, the columns new boards start with.
import { useEngineRecords } from "../../../../bindings/engineContext";
import { useSettings } from "../../../../bindings/settings";
import { Checkbox } from "../../../../ui/Checkbox";
import { BUILT_IN_COLUMNS } from "../../../tasks";
import { CARD_FIELDS, CARD_FIELD_LABELS, boardSettingsSection, setDefaultColumns, type CardField } from "../../../boards";
import { adhdSection } from "../../../progress";
import { AutoCustom } from "../../components/NumberSetting";
import { MoreOptions, SettingRow, SettingsGroup } from "../../components/SettingRow";
import { rowFields } from "../../components/rowFields";
import { DefaultColumnsEditor } from "./DefaultColumnsEditor";
import "./BoardsSettings.css";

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
        <SettingRow id="card-fields" {...rowFields(boardSettingsSection, values, set, "card-fields")}>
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
        <SettingRow id="work-hours" {...rowFields(adhdSection, adhd, setAdhd, "work-hours")}>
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
            {...rowFields(boardSettingsSection, values, set, "default-columns")}
            onReset={() => void setDefaultColumns(engine, BUILT_IN_COLUMNS)}
          >
            <DefaultColumnsEditor columns={values.defaultColumns} />
          </SettingRow>
        </SettingsGroup>
      </MoreOptions>
    </>
  );
}
