// Notes & files: the editor, the Markdown copies and the Drive status,
// the trash and, under more options, backups and the attachment limit.
import { useEngineRecords } from "../../../../bindings/engineContext";
import { useSettings } from "../../../../bindings/settings";
import { MAX_ATTACHMENT_BYTES } from "../../../../core/attachments";
import { Select } from "../../../../ui/Input";
import { Switch } from "../../../../ui/Switch";
import { MoreOptions, rowFields, SettingRow, SettingsGroup, type SettingsPageContext } from "../../../settings";
import { buildFolderTree } from "../../model/tree";
import { folderIndent } from "../../model/treeView/rows";
import { liveFolderViews, liveNoteViews } from "../../model/views";
import { notesSettings, type LineWidth } from "../../model/settings";
import { DriveStatusView } from "./DriveStatusView";

interface FolderNodeLike {
  folder: { id: string; name: string };
  folders: readonly FolderNodeLike[];
}

function folderOptions(nodes: readonly FolderNodeLike[], depth = 0, out: [string, string][] = []): [string, string][] {
  for (const node of nodes) {
    out.push([node.folder.id, `${folderIndent(depth)}${node.folder.name}`]);
    folderOptions(node.folders, depth + 1, out);
  }
  return out;
}

const WIDTHS: readonly [LineWidth, string][] = [
  ["narrow", "Narrow"],
  ["wide", "Wide"],
  ["full", "Full width"],
];
const INTERVALS: readonly [number, string][] = [
  [1, "Hourly"],
  [6, "6 h"],
  [12, "12 h"],
  [24, "Daily"],
];
// The server takes nothing larger than this, whatever the setting says.
const SERVER_MAX_MB = MAX_ATTACHMENT_BYTES / (1024 * 1024);
const LIMITS = [10, 25, 100, 250, 500, SERVER_MAX_MB];
const sizeLabel = (mb: number) => (mb >= 1024 ? `${+(mb / 1024).toFixed(1)} GB` : `${mb} MB`);

export default function NotesSettings({ desktop, online }: SettingsPageContext) {
  const engine = useEngineRecords();
  const [values, set] = useSettings(notesSettings);
  const folders = folderOptions(buildFolderTree(liveFolderViews(engine), liveNoteViews(engine)).folders);
  const folder = folders.some(([id]) => id === values.defaultFolder) ? values.defaultFolder : null;
  const limits = LIMITS.includes(values.attachmentMaxMb) ? LIMITS : [...LIMITS, values.attachmentMaxMb].sort((a, b) => a - b);
  return (
    <>
      <SettingsGroup title="Editor">
        <SettingRow id="default-folder" {...rowFields(notesSettings, values, set)}>
          <Select aria-label="New notes go in" value={folder ?? ""} onChange={(e) => set({ defaultFolder: e.target.value === "" ? null : e.target.value })}>
            <option value="">(no folder)</option>
            {folders.map(([id, name]) => (
              <option key={id} value={id}>
                {name}
              </option>
            ))}
          </Select>
        </SettingRow>
        <SettingRow id="line-width" {...rowFields(notesSettings, values, set)}>
          <Select aria-label="Line width" value={values.lineWidth} onChange={(e) => set({ lineWidth: e.target.value as LineWidth })}>
            {WIDTHS.map(([w, label]) => (
              <option key={w} value={w}>
                {label}
              </option>
            ))}
          </Select>
        </SettingRow>
        <SettingRow id="live-preview" {...rowFields(notesSettings, values, set)}>
          <Switch checked={values.livePreview} onChange={(on) => set({ livePreview: on })} label="Hide Markdown marks except on the line you’re editing" />
        </SettingRow>
        <SettingRow id="spellcheck" {...rowFields(notesSettings, values, set)}>
          <Switch checked={values.spellcheck} onChange={(on) => set({ spellcheck: on })} label="Underline misspelled words" />
        </SettingRow>
      </SettingsGroup>
      <SettingsGroup title="Google Drive">
        <SettingRow id="drive-export" {...rowFields(notesSettings, values, set)}>
          <Switch checked={values.driveExport} onChange={(on) => set({ driveExport: on })} label="Keep a Markdown copy of every note" />
        </SettingRow>
        <SettingRow id="drive-status">
          <DriveStatusView desktop={desktop} online={online} />
        </SettingRow>
      </SettingsGroup>
      <SettingsGroup title="Trash">
        <SettingRow id="trash-auto-empty" {...rowFields(notesSettings, values, set)}>
          <Switch checked={values.trashAutoEmpty} onChange={(on) => set({ trashAutoEmpty: on })} label="Empty trash automatically after 30 days" />
        </SettingRow>
      </SettingsGroup>
      <MoreOptions>
        <SettingsGroup title="Backups and attachments">
          <SettingRow id="backup-interval" {...rowFields(notesSettings, values, set)}>
            <Select aria-label="Back up every" value={values.backupIntervalHours} onChange={(e) => set({ backupIntervalHours: Number(e.target.value) as 1 | 6 | 12 | 24 })}>
              {INTERVALS.map(([h, label]) => (
                <option key={h} value={h}>
                  {label}
                </option>
              ))}
            </Select>
          </SettingRow>
          <SettingRow id="attachment-limit" {...rowFields(notesSettings, values, set)} hint={`The server allows up to ${sizeLabel(SERVER_MAX_MB)}.`}>
            <Select aria-label="Largest attachment" value={values.attachmentMaxMb} onChange={(e) => set({ attachmentMaxMb: Number(e.target.value) })}>
              {limits.map((mb) => (
                <option key={mb} value={mb}>
                  {sizeLabel(mb)}
                </option>
              ))}
            </Select>
          </SettingRow>
        </SettingsGroup>
      </MoreOptions>
    </>
  );
}
