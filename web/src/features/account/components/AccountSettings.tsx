// The account section of Settings: who is signed in and Google, this
// device's sync, the account's devices and pairing, signing out and
// deleting the account. Browsers and the desktop differ in the last three.
import { useCallback, useContext, useState, useSyncExternalStore } from "react";
import { AttachmentsContext } from "../../../bindings/attachmentsContext";
import { BodiesContext } from "../../../bindings/bodiesContext";
import { useEngine } from "../../../bindings/engineContext";
import { useFrameEnv, useOnline } from "../../../bindings/env";
import type { Me } from "../../../core/api/service";
import { subscribeSyncState, syncState } from "../../../core/sync/state";
import { Badge, Icon, SectionHeading, buttonClass } from "../../../ui";
import { pendingText } from "../model/devices";
import { identityName } from "../model/identity";
import { reauthUrl } from "../model/deletion";
import { useAccountActions } from "./accountActions";
import { BrowserDeleteAccount, DesktopDeleteAccount } from "./DeleteAccount";
import { DeviceList } from "./DeviceList";
import { ExportRow } from "./ExportRow";
import { OtherAccountCard } from "./OtherAccountCard";
import { PairCodePanel } from "./PairCodePanel";
import { BrowserSignOut, DesktopSignOut } from "./SignOut";
import "./account.css";

function usePending(): number {
  const engine = useEngine();
  const bodies = useContext(BodiesContext);
  const attachments = useContext(AttachmentsContext);
  return engine.pendingCount() + (bodies?.pendingCount() ?? 0) + (attachments?.pendingCount() ?? 0);
}

function useLastSync(): number | null {
  const engine = useEngine(false);
  return useSyncExternalStore(
    (listener) => subscribeSyncState(engine, listener),
    () => syncState(engine).lastSyncedAt,
  );
}

function scopeText(missing: readonly string[]): string | null {
  const calendar = missing.includes("calendar");
  const drive = missing.includes("drive");
  if (calendar && drive) return "Hollyvane can’t reach your Google Calendar or Drive yet: grant access to use them.";
  if (calendar) return "Hollyvane can’t reach your Google Calendar yet: grant access to see it beside your tasks.";
  if (drive) return "Hollyvane can’t reach your Google Drive yet: grant access to keep copies there.";
  return null;
}

function GoogleRow({ me, desktop }: { me: Me | null; desktop: boolean }) {
  const { api } = useAccountActions();
  if (!me) return <p className="account__muted">Not available offline.</p>;
  const g = me.google;
  const scopes = g.connected ? scopeText(g.missing) : null;
  const action = desktop ? (
    <span className="account__muted">Connect from Hollyvane on the web.</span>
  ) : g.connected && g.missing.length > 0 ? (
    <a className={buttonClass({ variant: "primary", size: "sm" })} href={reauthUrl(api.googleStartUrl(), "grant")}>
      Grant access
    </a>
  ) : (
    <a className={buttonClass({ variant: g.connected ? "secondary" : "primary", size: "sm" })} href={api.googleStartUrl()}>
      {g.connected ? "Reconnect" : "Connect Google"}
    </a>
  );
  return (
    <div className="account__stack">
      <div className="account__row">
        <span className="account__status">
          {g.connected ? (
            <>
              <Icon name="check" size={14} className="account__ok" /> Connected{g.email ? ` as ${g.email}` : ""}
            </>
          ) : g.needs_reauth ? (
            <>
              <Icon name="alert" size={14} className="account__bad" /> Access expired or was revoked
            </>
          ) : (
            "Not connected"
          )}
        </span>
        {action}
      </div>
      {scopes && (
        <p className="account__muted">
          <Icon name="info" size={14} /> {scopes}
        </p>
      )}
    </div>
  );
}

export function AccountSettings() {
  const { me, desktop } = useFrameEnv();
  const online = useOnline() && me !== null;
  const pending = usePending();
  const lastSync = useLastSync();
  const [reloadKey, setReloadKey] = useState(0);
  const reloadDevices = useCallback(() => setReloadKey((n) => n + 1), []);
  const onDesktop = desktop !== null;
  const owner = me?.user?.role === "owner";
  const name = identityName({ me, desktopAccountEmail: desktop?.accountEmail, desktopDeviceName: desktop?.deviceName });

  return (
    <div className="account">
      <section className="account__group" id="settings-identity" aria-labelledby="account-signed-in">
        <SectionHeading id="account-signed-in">Signed in</SectionHeading>
        <div className="account__row">
          <span className="account__name">{name}</span>
          {owner && <Badge>Owner</Badge>}
        </div>
        {desktop && <p className="account__muted account__small">{desktop.serverUrl}</p>}
        <div id="settings-google">
          <GoogleRow me={me} desktop={onDesktop} />
        </div>
      </section>

      {owner && !onDesktop && me?.device?.kind === "web" && (
        <section className="account__card">
          <Icon name="shield" size={18} />
          <div className="account__stack">
            <strong>Admin</strong>
            <span className="account__muted">People, invitations, jobs and the health of this server.</span>
          </div>
          <a className={buttonClass({ size: "sm" })} href="/admin">
            Open admin
          </a>
        </section>
      )}

      <section className="account__group" id="settings-local-data" aria-labelledby="account-device">
        <SectionHeading id="account-device">This device</SectionHeading>
        <p className="account__status">
          {pending > 0 ? (
            <>
              <Icon name="sync" size={14} /> {pendingText(pending)}
            </>
          ) : (
            <>
              <Icon name="check" size={14} className="account__ok" /> Everything is synced
            </>
          )}
          {lastSync !== null ? ` · last sync ${new Date(lastSync).toLocaleTimeString()}` : me === null ? " · offline" : ""}
        </p>
        <OtherAccountCard desktop={onDesktop} />
      </section>

      <section className="account__group" aria-labelledby="account-devices">
        <SectionHeading id="account-devices">Devices</SectionHeading>
        <div id="settings-devices">
          <DeviceList online={online} reloadKey={reloadKey} />
        </div>
        {me?.device?.kind === "web" && (
          <div id="settings-pair">
            <PairCodePanel onReload={reloadDevices} />
          </div>
        )}
      </section>

      <section className="account__group" id="settings-your-data" aria-labelledby="account-your-data">
        <SectionHeading id="account-your-data">Your data</SectionHeading>
        <ExportRow online={online} desktop={onDesktop} />
      </section>

      <section className="account__group" aria-labelledby="account-danger">
        <SectionHeading id="account-danger" tone="danger">
          Danger zone
        </SectionHeading>
        <div id="settings-sign-out" className="account__row">
          <span className="account__muted">
            {onDesktop ? "Stops syncing until you pair again." : "Removes Hollyvane’s data from this browser."}
          </span>
          {onDesktop ? <DesktopSignOut pending={pending} /> : <BrowserSignOut pending={pending} />}
        </div>
        <div id="settings-delete-account">
          {desktop ? <DesktopDeleteAccount serverUrl={desktop.serverUrl} /> : <BrowserDeleteAccount me={me} online={online} />}
        </div>
      </section>
    </div>
  );
}
