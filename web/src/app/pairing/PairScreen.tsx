// The desktop's pairing screen: a code from the web app, a name for this
// computer and the server address become a device token. Nothing is written
// to the configuration before the service has issued the token.
import { useId, useMemo, useState, type FormEvent } from "react";
import { ScreenCard, ScreenMessage } from "../boot/ScreenCard";
import { desktopLocalData } from "../location/desktop";
import type { Invoke } from "../../core/platform";
import { Button, ConfirmDialog, Field, Input, LogoMark } from "../../ui";
import { setConfig } from "./config";
import { DEFAULT_SERVER_URL, normalizeCode, normalizeServerUrl } from "./normalize";
import { PairError, pair as pairWithServer, type Paired } from "./pair";
import "./PairScreen.css";
import { errorText } from "../../lib/errorText";
import { UpdateNotice } from "../../features/updates";

export type PairReason = "new" | "revoked" | "deleted";

export const PAIR_TEXTS = {
  intro: {
    revoked: "This device was signed out. Pair it again to sync.",
    deleted: "The Hollyvane account this computer was paired with was deleted, and its data here was removed.",
    new: "Pair this computer with your Hollyvane account.",
  },
  codeHint: "From the web app: Settings → Account → Pair a desktop app.",
  badName: "Give this device a name (up to 64 characters).",
  badCode: "Enter the 8-character code from the web app, like ABCD-EFGH.",
  otherServer: (serverUrl: string) =>
    `This computer holds data from ${serverUrl}. It only ever syncs with the account it came from; remove the local data first to start empty.`,
  localData: "Your notes and tasks are still stored on this computer and sync once it’s paired.",
  removed: "Local data removed.",
  removeFailed: "Couldn’t remove local data: ",
  pairingFailed: "Pairing failed: ",
} as const;

export const MAX_DEVICE_NAME = 64;

export interface PairScreenProps {
  serverUrl: string | null;
  deviceName: string;
  reason: PairReason;
  hasLocalData: boolean;
  onPaired: () => void;
  invoke: Invoke;
  /** The pair request; the real one unless a test gives another. */
  pair?: (serverUrl: string, code: string, deviceName: string) => Promise<Paired>;
}

function failureText(error: unknown): string {
  if (error instanceof PairError) return error.message;
  return PAIR_TEXTS.pairingFailed + errorText(error);
}

export function PairScreen({ serverUrl, deviceName, reason, hasLocalData, onPaired, invoke, pair = pairWithServer }: PairScreenProps) {
  const [server, setServer] = useState(serverUrl ?? DEFAULT_SERVER_URL);
  const [name, setName] = useState(deviceName);
  const [code, setCode] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [localData, setLocalData] = useState(hasLocalData);
  const [confirming, setConfirming] = useState(false);
  const [removing, setRemoving] = useState(false);
  const [removed, setRemoved] = useState(false);
  const hintId = useId();

  const otherServer = useMemo(() => {
    if (!localData || !serverUrl) return false;
    const normalized = normalizeServerUrl(server);
    return typeof normalized === "string" && normalized !== serverUrl;
  }, [localData, serverUrl, server]);

  const submit = async (event: FormEvent): Promise<void> => {
    event.preventDefault();
    if (busy) return;
    setError(null);
    const target = normalizeServerUrl(server);
    if (target instanceof Error) {
      setError(target.message);
      return;
    }
    const trimmed = name.trim();
    if (!trimmed || trimmed.length > MAX_DEVICE_NAME) {
      setError(PAIR_TEXTS.badName);
      return;
    }
    const normalizedCode = normalizeCode(code);
    if (normalizedCode === null) {
      setError(PAIR_TEXTS.badCode);
      return;
    }
    setBusy(true);
    try {
      const paired = await pair(target, normalizedCode, trimmed);
      await setConfig(invoke, {
        serverUrl: paired.serverUrl,
        token: paired.token,
        deviceName: trimmed,
        accountId: paired.user?.id ?? null,
        accountEmail: paired.user?.email || null,
      });
      onPaired();
    } catch (failure) {
      setError(failureText(failure));
      setBusy(false);
    }
  };

  const removeLocalData = async (): Promise<void> => {
    setRemoving(true);
    setError(null);
    try {
      await desktopLocalData(invoke).removeAllLocalData();
      setLocalData(false);
      setRemoved(true);
    } catch (failure) {
      setError(PAIR_TEXTS.removeFailed + errorText(failure));
    } finally {
      setRemoving(false);
      setConfirming(false);
    }
  };

  return (
    <ScreenCard label="Pair this computer">
      <div className="boot-card__head">
        <LogoMark size={44} />
        <h1 className="boot-card__title">Pair with Hollyvane</h1>
        <p className="boot-card__lead">{PAIR_TEXTS.intro[reason]}</p>
      </div>

      <form className="boot-card__form" onSubmit={(e) => void submit(e)} noValidate>
        <Field label="Code" hint={<span id={hintId}>{PAIR_TEXTS.codeHint}</span>}>
          <Input
            size="lg"
            className="pair-code"
            value={code}
            onChange={(e) => setCode(e.target.value)}
            placeholder="ABCD-EFGH"
            autoFocus
            autoComplete="off"
            autoCorrect="off"
            autoCapitalize="characters"
            spellCheck={false}
            aria-label="Code"
            aria-describedby={hintId}
            maxLength={32}
            disabled={busy}
          />
        </Field>
        <Field label="Device name">
          <Input
            size="lg"
            value={name}
            onChange={(e) => setName(e.target.value)}
            maxLength={MAX_DEVICE_NAME}
            disabled={busy}
          />
        </Field>
        <Field label="Server">
          <Input
            size="lg"
            value={server}
            onChange={(e) => setServer(e.target.value)}
            placeholder={DEFAULT_SERVER_URL}
            autoComplete="off"
            autoCorrect="off"
            autoCapitalize="off"
            spellCheck={false}
            inputMode="url"
            disabled={busy}
          />
        </Field>
        {otherServer && serverUrl && <ScreenMessage tone="note">{PAIR_TEXTS.otherServer(serverUrl)}</ScreenMessage>}
        {error && <ScreenMessage tone="problem">{error}</ScreenMessage>}
        {removed && <ScreenMessage tone="done">{PAIR_TEXTS.removed}</ScreenMessage>}
        <div className="boot-card__actions">
          <Button type="submit" variant="primary" size="lg" busy={busy}>
            {busy ? "Pairing…" : "Pair"}
          </Button>
        </div>
      </form>

      {localData && (
        <p className="boot-card__footer">
          {PAIR_TEXTS.localData}{" "}
          <Button variant="danger-link" onClick={() => setConfirming(true)} disabled={busy}>
            Remove local data
          </Button>
        </p>
      )}
      {confirming && (
        <ConfirmDialog
          title="Remove the local data?"
          description="Deletes all notes and tasks stored on this computer. Changes that never reached the server are lost."
          confirmLabel="Remove"
          danger
          busy={removing}
          onConfirm={() => void removeLocalData()}
          onCancel={() => setConfirming(false)}
        />
      )}
      <UpdateNotice />
    </ScreenCard>
  );
}
