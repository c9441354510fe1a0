// Settings → Import: one button per app opens the import dialog on it, and
// the past imports, each removable as a whole.
import { useState } from "react";
import { useEngine, useEngineValue } from "../../../bindings/engineContext";
import { errorText } from "../../../lib/errorText";
import { Button, ConfirmDialog, Icon, toast } from "../../../ui";
import { SettingRow, SettingsGroup } from "../../settings";
import { openImportDialog } from "../model/dialogRequest";
import { pastImportsKept, type PastImport } from "../model/engine/existing";
import { removeImport, type Removal } from "../model/engine/removal";
import { pastImportSummary } from "../model/engine/texts";
import { importSourceOf, importSources } from "../model/sources";
import "./ImportSettings.css";

let dateFormat: Intl.DateTimeFormat | null = null;
const dateText = (ms: number): string => (dateFormat ??= new Intl.DateTimeFormat(undefined, { day: "numeric", month: "long", year: "numeric" })).format(ms);

/** "2 projects · 14 tasks", with " · tasks left out" when they were. */
export function pastSummary(i: PastImport): string {
  return pastImportSummary(i.counts) + (i.tasks ? "" : " · tasks left out");
}

const failureToast = (title: string, error: unknown): void => {
  toast({ title, description: errorText(error), tone: "danger" });
};

const undoRemoval = (removal: Removal): void => {
  removal.undo().catch((error: unknown) => failureToast("Couldn’t undo the removal", error));
};

export default function ImportSettings() {
  // Only the import records matter here: the thousands of records an import
  // writes while this page stays open behind its dialog don't.
  const engine = useEngine(false);
  const imports = useEngineValue(pastImportsKept);
  const [removing, setRemoving] = useState<PastImport | null>(null);
  const [busy, setBusy] = useState(false);

  const remove = async (i: PastImport) => {
    setBusy(true);
    try {
      const removal = await removeImport(engine, i.id);
      toast({
        title: "Import removed",
        description: `${importSourceOf(i.source).name} · ${i.file}`,
        duration: 10_000,
        action: { label: "Undo", run: () => undoRemoval(removal) },
      });
    } catch (error) {
      failureToast("Couldn’t remove the import", error);
    } finally {
      setBusy(false);
      setRemoving(null);
    }
  };

  return (
    <SettingsGroup>
      <SettingRow id="import-from">
        <div className="import-settings__sources">
          {importSources.map((s) => (
            <Button key={s.id} variant="secondary" onClick={() => openImportDialog(s.id)}>
              <Icon name={s.icon} /> {s.name}
            </Button>
          ))}
        </div>
      </SettingRow>
      <SettingRow id="past-imports">
        {imports.length === 0 ? (
          <p className="import-settings__none">None yet.</p>
        ) : (
          <ul className="import-settings__past">
            {imports.map((i) => (
              <li key={i.id}>
                <div>
                  <div className="import-settings__what">
                    {importSourceOf(i.source).name} · {dateText(i.createdAt)}
                  </div>
                  <div className="import-settings__detail">
                    {i.file} · {pastSummary(i)}
                  </div>
                </div>
                <Button variant="ghost" size="sm" onClick={() => setRemoving(i)}>
                  Remove…
                </Button>
              </li>
            ))}
          </ul>
        )}
      </SettingRow>
      {removing && (
        <ConfirmDialog
          title="Remove this import?"
          description={`Everything the ${importSourceOf(removing.source).name} import added (${pastSummary(removing)}) goes to the Trash, including changes you made to it since. You can undo this.`}
          confirmLabel="Remove"
          danger
          busy={busy}
          onConfirm={() => void remove(removing)}
          onCancel={() => setRemoving(null)}
        />
      )}
    </SettingsGroup>
  );
}
