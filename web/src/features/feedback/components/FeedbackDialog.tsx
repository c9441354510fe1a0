// The feedback dialog: a kind, the words, an optional screenshot and the
// facts about the device, handed to the feedback outbox.
import { useCallback, useEffect, useMemo, useRef, useState, type ClipboardEvent, type KeyboardEvent } from "react";
import { currentPlatform, currentRoute, signedInFeedbackOutbox } from "../../../core/outbox";
import { CLIENT_VERSION } from "../../../core/api/config";
import { isDesktop } from "../../../core/platform";
import { toBase64 } from "../../../lib/base64";
import { errorText } from "../../../lib/errorText";
import { Button, Dialog, DialogBody, DialogFooter, DialogHeader, Icon, IconButton, Segmented, toast } from "../../../ui";
import { Textarea } from "../../../ui/Input";
import { useIsPhone } from "../../../ui/useMediaQuery";
import {
  canCapture,
  collectFacts,
  FACT_LABELS,
  FEEDBACK_KINDS,
  MAX_TEXT,
  nothingSentText,
  removeFactLabel,
  sizeKb,
  type FactName,
  type FeedbackKind,
} from "../model/draft";
import { ACCEPTED_TYPES, FitError, fitImage } from "../model/fitImage";
import { canvasTools, capturePage } from "./imageTools";
import "./feedback.css";

export interface FeedbackDialogProps {
  open: boolean;
  /** Each new open request; a new one starts a fresh draft. */
  request: number;
  kind?: FeedbackKind;
  theme: () => { palette: string | null; mode: string | null };
  onClose(): void;
}

interface Shot {
  blob: Blob;
  url: string;
}

const isMac = typeof navigator !== "undefined" && /Mac|iPhone|iPad/.test(navigator.platform || navigator.userAgent);
const COMMAND_KEY = isMac ? "⌘" : "Ctrl";

/** Mounted while open; each new request mounts a fresh draft. */
export default function FeedbackDialog(props: FeedbackDialogProps) {
  return props.open ? <FeedbackDraft key={props.request} {...props} /> : null;
}

function initialFacts(theme: FeedbackDialogProps["theme"]): Partial<Record<FactName, string>> {
  const t = theme();
  return collectFacts({
    version: CLIENT_VERSION,
    platform: currentPlatform(),
    route: currentRoute(),
    palette: t.palette,
    mode: t.mode,
    width: window.innerWidth,
    height: window.innerHeight,
  });
}

function FeedbackDraft({ kind: initialKind, theme, onClose }: FeedbackDialogProps) {
  const phone = useIsPhone();
  const [kind, setKind] = useState<FeedbackKind>(initialKind ?? "bug");
  const [text, setText] = useState("");
  const [facts, setFacts] = useState(() => initialFacts(theme));
  const [shot, setShot] = useState<Shot | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [hidden, setHidden] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);
  const shotRef = useRef<Shot | null>(null);

  const replaceShot = useCallback((next: Shot | null) => {
    if (shotRef.current) URL.revokeObjectURL(shotRef.current.url);
    shotRef.current = next;
    setShot(next);
  }, []);

  // The preview's object URL goes with the dialog.
  useEffect(
    () => () => {
      if (shotRef.current) URL.revokeObjectURL(shotRef.current.url);
    },
    [],
  );

  const capture = useMemo(
    () =>
      canCapture({
        desktop: isDesktop(),
        phone,
        hasDisplayMedia: typeof navigator !== "undefined" && typeof navigator.mediaDevices?.getDisplayMedia === "function",
        userAgent: navigator.userAgent,
      }),
    [phone],
  );

  const attach = async (blob: Blob): Promise<void> => {
    setError(null);
    try {
      const fitted = await fitImage(blob, canvasTools);
      replaceShot({ blob: fitted, url: URL.createObjectURL(fitted) });
    } catch (failure) {
      setError(failure instanceof FitError ? failure.message : "That image couldn’t be read.");
    }
  };

  const takeScreenshot = async (): Promise<void> => {
    setHidden(true);
    await new Promise((r) => setTimeout(r, 60));
    let blob: Blob | null = null;
    try {
      blob = await capturePage();
    } catch (failure) {
      toast({ title: "Couldn’t take the screenshot", description: errorText(failure), tone: "danger" });
    } finally {
      setHidden(false);
    }
    if (blob) await attach(blob);
  };

  const onPaste = (event: ClipboardEvent): void => {
    const item = [...event.clipboardData.items].find((i) => i.kind === "file" && i.type.startsWith("image/"));
    const file = item?.getAsFile();
    if (!file) return;
    event.preventDefault();
    void attach(file);
  };

  const blank = text.trim() === "";
  const send = async (): Promise<void> => {
    if (blank || busy) return;
    setBusy(true);
    setError(null);
    try {
      const screenshot = shot ? toBase64(new Uint8Array(await shot.blob.arrayBuffer())) : null;
      const meta: Record<string, string> = {};
      for (const [name, value] of Object.entries(facts)) if (value !== undefined) meta[name] = value;
      const result = await signedInFeedbackOutbox().submit({ kind, text: text.trim(), meta, screenshot });
      if (result.status === "refused") {
        setError(`It couldn’t be sent: ${result.message}.`);
        return;
      }
      if (result.status === "sent") toast({ title: "Feedback sent", description: "Thank you! We’ll read it.", tone: "success" });
      else toast({ title: "Feedback saved", description: "It’ll be sent when you’re back online." });
      onClose();
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      setBusy(false);
    }
  };

  const onKeyDown = (event: KeyboardEvent): void => {
    if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      void send();
    }
  };

  const placeholder = FEEDBACK_KINDS.find((k) => k.value === kind)!.placeholder;
  const factNames = (Object.keys(FACT_LABELS) as FactName[]).filter((n) => facts[n] !== undefined);

  return (
    <Dialog onClose={busy ? () => undefined : onClose} label="Send feedback" size="md" className={hidden ? "feedback--hidden" : undefined}>
      <DialogHeader title="Send feedback" />
      <DialogBody>
        <div className="feedback" onPaste={onPaste} onKeyDown={onKeyDown}>
          <Segmented label="Kind of feedback" value={kind} options={FEEDBACK_KINDS} onChange={setKind} fill />
          <Textarea
            aria-label="Your feedback"
            value={text}
            maxLength={MAX_TEXT}
            rows={phone ? 5 : 6}
            placeholder={placeholder}
            onChange={(e) => setText(e.target.value)}
            autoFocus
          />
          <p className="feedback__note">
            <strong>We read every message</strong>, with your email address so we can reply. Nothing else from your account goes with it.
          </p>

          <div className="feedback__section">
            <h3 className="feedback__heading">
              Include a screenshot <span className="feedback__muted">(optional)</span>
            </h3>
            {shot ? (
              <div className="feedback__shot">
                <img src={shot.url} alt="The screenshot to send" className="feedback__preview" />
                <div className="feedback__shot-side">
                  <span className="feedback__muted">{sizeKb(shot.blob.size)}</span>
                  <Button size="sm" variant="ghost" icon="close" onClick={() => replaceShot(null)}>
                    Remove
                  </Button>
                </div>
                <p className="feedback__warning">
                  <Icon name="warning" size={14} /> It shows what was on your screen: check there’s nothing in it you’d rather not share.
                </p>
              </div>
            ) : (
              <div className="feedback__shot-actions">
                {capture && (
                  <Button size="sm" icon="image" onClick={() => void takeScreenshot()}>
                    Screenshot this page
                  </Button>
                )}
                <Button size="sm" icon="attach" onClick={() => fileInput.current?.click()}>
                  Attach an image…
                </Button>
                {!phone && <span className="feedback__muted">or paste one ({COMMAND_KEY}+V)</span>}
                <input
                  ref={fileInput}
                  type="file"
                  hidden
                  accept={ACCEPTED_TYPES.join(",")}
                  onChange={(e) => {
                    const file = e.target.files?.[0];
                    e.target.value = "";
                    if (file) void attach(file);
                  }}
                />
              </div>
            )}
          </div>

          <div className="feedback__section">
            <h3 className="feedback__heading">Sent with it</h3>
            {factNames.length === 0 ? (
              <p className="feedback__muted">{nothingSentText(shot !== null)}</p>
            ) : (
              <ul className="feedback__facts">
                {factNames.map((name) => (
                  <li key={name} className="feedback__fact">
                    <span className="feedback__fact-label">{FACT_LABELS[name]}</span> {facts[name]}
                    <IconButton
                      size="xs"
                      icon="close"
                      label={removeFactLabel(name, facts[name]!)}
                      title="Leave this out"
                      onClick={() => setFacts((all) => {
                        const next = { ...all };
                        delete next[name];
                        return next;
                      })}
                    />
                  </li>
                ))}
              </ul>
            )}
          </div>
          {error && (
            <p className="feedback__error" role="alert">
              {error}
            </p>
          )}
        </div>
      </DialogBody>
      <DialogFooter>
        {!phone && <span className="feedback__muted feedback__hint">{COMMAND_KEY}+Enter to send</span>}
        <Button onClick={onClose} disabled={busy}>
          Cancel
        </Button>
        <Button variant="primary" onClick={() => void send()} disabled={blank} busy={busy}>
          Send
        </Button>
      </DialogFooter>
    </Dialog>
  );
}
