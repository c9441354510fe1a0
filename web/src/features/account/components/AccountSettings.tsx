// The account section of Settings: who is signed in and Google, this
// device's sync, the account's devices and pairing, signing out and
// deleting the account. Browsers and the desktop differ in the last three.
import { useCallback, useContext, useState, useSyncExternalStore } from "react";
import { AttachmentsContext } from "../../../bindings/attachmentsContext";
import { BodiesContext } from "../../../bindings/bodiesContext";
import { useEngine } from "../../../bindings/engineContext";
import { useFrameEnv, useOnline } from "../../../bindings/env";
import { missingScopesText } from "../../../core/api/googleScopes";
import type { Me } from "../../../core/api/service";
import { readAccounts } from "../../../core/storage/accounts";
import { formatTime } from "../../../lib/dates/format";
import { subscribeSyncState, syncState } from "../../../core/sync/state";
import { Link } from "react-router";
import { Badge, Icon, buttonClass } from "../../../ui";
import { DangerZone, SettingRow, SettingsGroup } from "../../settings";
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

function GoogleRow({ me, desktop }: { me: Me | null; desktop: boolean }) {
  const { api } = useAccountActions();
  if (!me) return <p className="account__muted">Not available offline.</p>;
  const g = me.google;
  const scopes = g.connected ? missingScopesText(g.missing) : null;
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

/** A moment's time of day in the user's time format. */
function clockTime(ms: number): string {
  const d = new Date(ms);
  return formatTime(d.getHours(), d.getMinutes());
}

/** The e-mail this browser recorded for the account, when it has one. */
function storedEmail(account: string | null): string | null {
  if (account === null) return null;
  return readAccounts()[account]?.email || null;
}

export function AccountSettings() {
  const { me, desktop } = useFrameEnv();
  const { account } = useAccountActions();
  const online = useOnline() && me !== null;
  const pending = usePending();
  const lastSync = useLastSync();
  const [reloadKey, setReloadKey] = useState(0);
  const reloadDevices = useCallback(() => setReloadKey((n) => n + 1), []);
  const onDesktop = desktop !== null;
  const owner = me?.user?.role === "owner";
  const [stored] = useState(() => storedEmail(account));
  const name = identityName({ me, desktopAccountEmail: desktop?.accountEmail, storedEmail: stored, desktopDeviceName: desktop?.deviceName });

  return (
    <div className="account">
      <SettingsGroup title="Signed in">
        <SettingRow id="identity">
          <div className="account__stack">
            <div className="account__row-action">
              <span className="account__name">{name}</span>
              {owner && <Badge>Owner</Badge>}
            </div>
            {desktop && <p className="account__muted account__small">{desktop.serverUrl}</p>}
          </div>
        </SettingRow>
        <SettingRow id="google">
          <GoogleRow me={me} desktop={onDesktop} />
        </SettingRow>
      </SettingsGroup>

      {owner && !onDesktop && me?.device?.kind === "web" && (
        <section className="account__card">
          <Icon name="shield" size={18} />
          <div className="account__stack">
            <strong>Admin</strong>
            <span className="account__muted">People, invitations, jobs and the health of this server.</span>
          </div>
          <Link className={buttonClass({ size: "sm" })} to="/admin">
            Open admin
          </Link>
        </section>
      )}

      <SettingsGroup title="This device">
        <SettingRow id="local-data">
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
            {lastSync !== null ? ` · last sync ${clockTime(lastSync)}` : me === null ? " · offline" : ""}
          </p>
        </SettingRow>
      </SettingsGroup>
      <OtherAccountCard desktop={onDesktop} />

      <SettingsGroup title="Devices">
        <SettingRow id="devices">
          <div className="account__stack">
            <DeviceList online={online} reloadKey={reloadKey} />
          </div>
        </SettingRow>
        {me?.device?.kind === "web" && (
          <SettingRow id="pair">
            <PairCodePanel onReload={reloadDevices} />
          </SettingRow>
        )}
      </SettingsGroup>

      <SettingsGroup title="Your data">
        <ExportRow online={online} desktop={onDesktop} />
      </SettingsGroup>

      <DangerZone>
        <SettingRow id="sign-out" hint={onDesktop ? "Stops syncing until you pair again." : "Removes Hollyvane’s data from this browser."}>
          {onDesktop ? <DesktopSignOut pending={pending} /> : <BrowserSignOut pending={pending} />}
        </SettingRow>
        <SettingRow id="delete-account">
          {desktop ? <DesktopDeleteAccount serverUrl={desktop.serverUrl} /> : <BrowserDeleteAccount me={me} online={online} />}
        </SettingRow>
      </DangerZone>
    </div>
  );
}
