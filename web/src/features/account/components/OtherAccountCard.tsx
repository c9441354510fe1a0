// Local data another account left on this device: its counts, a JSON export
// (browsers only) and discarding it for good.
import { useCallback, useEffect, useState } from "react";
import { errorText } from "../../../lib/errorText";
import { Button, ConfirmDialog, Icon, toast } from "../../../ui";
import { buildLocalExport, exportFileName } from "../model/localExport";
import { discardText, holdsAnything, otherAccountText, type OtherAccountData } from "../model/otherAccount";
import { useAccountActions, type OtherAccountAccess } from "./accountActions";

function download(blob: Blob, fileName: string): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.rel = "noopener";
  link.style.display = "none";
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

async function exportData(access: OtherAccountAccess): Promise<void> {
  if (!access.openExport) return;
  const source = await access.openExport();
  try {
    const now = new Date();
    download(await buildLocalExport(source, now), exportFileName(now));
  } finally {
    source.close();
  }
}

function Card({ data, access, desktop, onGone }: { data: OtherAccountData; access: OtherAccountAccess; desktop: boolean; onGone: () => void }) {
  const [asking, setAsking] = useState(false);
  const [busy, setBusy] = useState(false);
  const [exporting, setExporting] = useState(false);

  const runExport = (): void => {
    setExporting(true);
    exportData(access)
      .catch((error: unknown) => toast({ title: "Couldn’t export the data", description: errorText(error), tone: "danger" }))
      .finally(() => setExporting(false));
  };

  const discard = (): void => {
    setBusy(true);
    access.discard().then(
      () => {
        setBusy(false);
        setAsking(false);
        toast({ title: "Local data from another account discarded", tone: "success" });
        onGone();
      },
      (error: unknown) => {
        setBusy(false);
        setAsking(false);
        toast({ title: "Couldn’t discard the data", description: errorText(error), tone: "danger" });
      },
    );
  };

  return (
    <section className="account__other" aria-labelledby="account-other-title">
      <h3 className="account__other-title" id="account-other-title">
        <Icon name="warning" size={16} className="account__warn" /> Local data from another account
      </h3>
      <p className="account__muted">{otherAccountText(data, desktop)}</p>
      <div className="account__row-action">
        {!desktop && access.openExport && (
          <Button size="sm" onClick={runExport} busy={exporting}>
            Export (JSON)
          </Button>
        )}
        <Button size="sm" variant="danger-ghost" onClick={() => setAsking(true)}>
          Discard
        </Button>
      </div>
      {asking && (
        <ConfirmDialog
          title="Discard the other account’s local data?"
          description={discardText(desktop)}
          confirmLabel="Discard"
          danger
          busy={busy}
          onConfirm={discard}
          onCancel={() => setAsking(false)}
        />
      )}
    </section>
  );
}

/** The card, shown only while this device holds another account's data. */
export function OtherAccountCard({ desktop }: { desktop: boolean }) {
  const { otherAccount } = useAccountActions();
  const [data, setData] = useState<OtherAccountData | null>(null);
  const [gone, setGone] = useState(false);

  useEffect(() => {
    if (!otherAccount) return;
    let live = true;
    otherAccount.read().then(
      (found) => {
        if (live) setData(found);
      },
      // Nothing to offer when the older data can't be read.
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [otherAccount]);

  const onGone = useCallback(() => setGone(true), []);
  if (!otherAccount || gone || !holdsAnything(data)) return null;
  return <Card data={data} access={otherAccount} desktop={desktop} onGone={onGone} />;
}
