// "Export your data": asks the service for the account's ZIP and shows how
// the download goes. The control also sits in the deletion flow's "Want a
// copy first?" box.
import { useState } from "react";
import { apiConfig } from "../../../core/api/config";
import { apiRequest } from "../../../core/api/request";
import { formatTime } from "../../../lib/dates/format";
import { Button } from "../../../ui";
import { SettingRow } from "../../settings";
import { runExport, sizeText, type ExportState } from "../model/accountExport";

function clickDownload(url: string, fileName: string | null): void {
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName ?? "";
  link.rel = "noopener";
  link.style.display = "none";
  document.body.append(link);
  link.click();
  link.remove();
}

const timeOfDay = (ms: number): string => {
  const d = new Date(ms);
  return formatTime(d.getHours(), d.getMinutes());
};

function StateLine({ s }: { s: ExportState }) {
  switch (s.state) {
    case "downloading":
      return <p className="account__muted">Downloading… {sizeText(s.bytes)} so far</p>;
    case "started":
      return (
        <p className="account__muted">
          Your download has started: your browser’s downloads show how it’s going. If it didn’t start,{" "}
          <a href={s.url} download>
            download it here
          </a>{" "}
          (the link works until {timeOfDay(s.expires)}).
        </p>
      );
    case "saved":
      return <p className="account__muted">Saved to your Downloads folder ({sizeText(s.bytes)}).</p>;
    case "failed":
      return (
        <p className="account__error" role="alert">
          {s.message}
        </p>
      );
    default:
      return null;
  }
}

export function ExportControl({ online, desktop }: { online: boolean; desktop: boolean }) {
  const [s, setS] = useState<ExportState>({ state: "idle" });
  const busy = s.state === "preparing" || s.state === "downloading";
  const start = (): void => {
    void runExport(
      {
        desktop,
        base: apiConfig.base,
        request: () => apiRequest("POST", "/account/export"),
        fetch: (...args) => fetch(...args),
        download: clickDownload,
        createObjectURL: (blob) => URL.createObjectURL(blob),
        revokeLater: (url) => setTimeout(() => URL.revokeObjectURL(url), 60_000),
        now: () => Date.now(),
      },
      setS,
    );
  };
  return (
    <div className="account__stack">
      <div className="account__row">
        <Button icon="archive" onClick={start} busy={busy} disabled={!online}>
          {s.state === "preparing" ? "Preparing…" : s.state === "downloading" ? "Downloading…" : "Export your data"}
        </Button>
        {!online && <span className="account__muted">Needs a connection.</span>}
      </div>
      <StateLine s={s} />
    </div>
  );
}

export function ExportRow({ online, desktop }: { online: boolean; desktop: boolean }) {
  return (
    <SettingRow id="export">
      <ExportControl online={online} desktop={desktop} />
    </SettingRow>
  );
}
