// Capture: one box that saves a task (read by quick add) or a note (title
// on the first line). Links and share targets can prefill it through the
// address: `type`, `title`, `text` and `url`.
import { useContext, useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { Link, useNavigate, useSearchParams } from "react-router";
import { BodiesContext } from "../../../bindings/bodiesContext";
import { useEngineRecords } from "../../../bindings/engineContext";
import { errorText } from "../../../lib/errorText";
import { isApple } from "../../../lib/keymap/platform";
import { nowTime } from "../../../lib/dates/time";
import { Button } from "../../../ui/Button";
import { Select } from "../../../ui/Input";
import { Kbd } from "../../../ui/Kbd";
import { PageHeader } from "../../../ui/PageHeader";
import { Segmented } from "../../../ui/Segmented";
import { toast } from "../../../ui/toast";
import { useKeyboardInset } from "../../../ui/keyboardInset";
import { useIsPhone } from "../../../ui/useMediaQuery";
import { defaultNoteFolder, linkOptions, liveFolderViews, liveNoteViews } from "../../notes";
import { scoreText } from "../../palette";
import { activeProjects, createTask, engineToday, hashQueryAt, insertProject, parseAddBox, projectSuggestions, whereLabel } from "../../tasks";
import { initialCapture, insertLink, linkChoices, linkQueryAt, noteFromText, type CaptureKind } from "../model/capture";
import { saveCapturedNote } from "../model/save";
import "./CapturePage.css";

interface Saved {
  kind: CaptureKind;
  id: string;
  label: string;
  where: string | null;
}

const TASK_PLACEHOLDER = "Call mom tomorrow 3pm p1 #Family";
const NOTE_PLACEHOLDER = "Title on the first line, then anything";

export default function CapturePage() {
  const engine = useEngineRecords();
  // Read only when a note is saved: the page works for tasks without the bodies.
  const bodies = useContext(BodiesContext);
  const phone = useIsPhone();
  const keyboardInset = useKeyboardInset();
  const navigate = useNavigate();
  const [params, setParams] = useSearchParams();
  const [start] = useState(() => initialCapture({ type: params.get("type"), title: params.get("title"), text: params.get("text"), url: params.get("url") }));
  const [kind, setKind] = useState<CaptureKind>(start.kind);
  const [text, setText] = useState(start.text);
  const [caret, setCaret] = useState(start.text.length);
  const [folder, setFolder] = useState<string | null>(() => defaultNoteFolder(engine));
  const [saving, setSaving] = useState(false);
  const busy = useRef(false);
  const [count, setCount] = useState(0);
  const [last, setLast] = useState<Saved | null>(null);
  const [done, setDone] = useState<Saved | null>(null);
  const [picked, setPicked] = useState(0);
  const [hiddenAt, setHiddenAt] = useState<number | null>(null);
  const [pendingCaret, setPendingCaret] = useState<number | null>(null);
  const box = useRef<HTMLTextAreaElement>(null);
  // The box takes the focus when the page opens, once: the frame can hide and
  // show the page again (a drawer opening), and the focus must not jump back
  // behind the drawer then. Nor is it taken from a drawer or dialog opened
  // while the page was still loading.
  const focusedOnce = useRef(false);
  useLayoutEffect(() => {
    if (focusedOnce.current) return;
    focusedOnce.current = true;
    if (document.activeElement?.closest(".drawer, [role='dialog']")) return;
    box.current?.focus();
  }, []);

  useLayoutEffect(() => {
    if (pendingCaret === null || !box.current) return;
    box.current.setSelectionRange(pendingCaret, pendingCaret);
    setPendingCaret(null);
  }, [pendingCaret]);

  const today = engineToday(engine);
  const parsed = kind === "task" ? parseAddBox(text, activeProjects(engine), today, {}, nowTime(engine.now())) : null;
  const task = parsed?.input ?? null;
  const where = task && parsed ? [whereLabel(engine, task, today, parsed.chips), ...parsed.chips.filter((c) => c.kind !== "project").map((c) => c.label)].join(" · ") : null;
  const note = kind === "note" ? noteFromText(text) : null;
  const canSave = kind === "task" ? task !== null : note !== null;

  // The box completes note links ("[[") in note mode and projects ("#") in task mode.
  const link = kind === "note" ? linkQueryAt(text, caret) : null;
  const hash = kind === "task" ? hashQueryAt(text, caret) : null;
  const at = link?.start ?? hash?.start ?? null;
  let choices: { label: string; detail: string | null }[] = [];
  if (link && hiddenAt !== link.start) {
    choices = linkChoices(linkOptions(liveNoteViews(engine).filter((n) => !n.isTemplate), null), link.query, scoreText);
  } else if (hash && hiddenAt !== hash.start) {
    const found = projectSuggestions(activeProjects(engine), hash.query);
    const exact = found.length === 1 && found[0]!.name.replace(/\s+/g, "").toLowerCase() === hash.query.replace(/\s+/g, "").toLowerCase();
    if (!exact) choices = found.map((p) => ({ label: p.name, detail: null }));
  }
  const current = choices.length > 0 ? ((picked % choices.length) + choices.length) % choices.length : 0;

  const focusBox = () => box.current?.focus();

  const switchKind = (next: CaptureKind) => {
    setKind(next);
    setParams(
      (old) => {
        const p = new URLSearchParams(old);
        p.set("type", next);
        return p;
      },
      { replace: true },
    );
    setTimeout(focusBox, 0);
  };

  const save = async (show: "done" | "next") => {
    if (busy.current || !canSave) return;
    busy.current = true;
    setSaving(true);
    try {
      let saved: Saved;
      if (kind === "task" && task) {
        const id = await createTask(engine, task);
        saved = { kind, id, label: task.title, where };
      } else {
        if (!bodies) throw new Error("Note bodies aren’t available here.");
        const id = await saveCapturedNote(engine, (noteId) => bodies.doc(noteId), note!, folder);
        saved = { kind, id, label: note!.title, where: null };
      }
      setText("");
      setCaret(0);
      setCount((n) => n + 1);
      setLast(saved);
      const type = params.get("type");
      setParams(type ? { type } : {}, { replace: true });
      if (show === "done") setDone(saved);
      else setTimeout(focusBox, 0);
    } catch (error) {
      toast({ title: "Couldn’t save", description: errorText(error), tone: "danger" });
    } finally {
      busy.current = false;
      setSaving(false);
    }
  };

  const pick = (label: string) => {
    const next = link ? insertLink(text, caret, link.start, label) : hash ? insertProject(text, hash, caret, label) : null;
    if (!next) return;
    setText(next.text);
    setCaret(next.caret);
    setPendingCaret(next.caret);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (choices.length > 0) {
      if (e.key === "ArrowDown" || e.key === "ArrowUp") {
        e.preventDefault();
        setPicked(current + (e.key === "ArrowDown" ? 1 : -1));
        return;
      }
      if ((e.key === "Enter" && !e.ctrlKey && !e.metaKey) || e.key === "Tab") {
        e.preventDefault();
        pick(choices[current]!.label);
        return;
      }
      if (e.key === "Escape") {
        e.preventDefault();
        setHiddenAt(at);
        return;
      }
    }
    if (e.key !== "Enter") return;
    if (kind === "task" && !e.shiftKey) {
      e.preventDefault();
      void save("next");
    } else if (kind === "note" && (e.ctrlKey || e.metaKey)) {
      e.preventDefault();
      void save("done");
    }
  };

  if (done) {
    return (
      <div className="page capture-page">
        <PageHeader title="Capture" />
        <div className="capture-done" role="status">
          <p className="capture-done__title">Saved {done.kind}</p>
          <p>
            {done.label}
            {done.where ? ` · ${done.where}` : ""}
          </p>
          <div className="capture-done__actions">
            <Button
              variant="primary"
              onClick={() => {
                setDone(null);
                setTimeout(focusBox, 0);
              }}
            >
              Capture another
            </Button>
            <Button onClick={() => void navigate(done.kind === "task" ? `/task/${encodeURIComponent(done.id)}` : `/notes/${encodeURIComponent(done.id)}`)}>
              {done.kind === "task" ? "Open task" : "Open note"}
            </Button>
            <Button variant="ghost" onClick={() => (window.history.length > 1 ? void navigate(-1) : void navigate("/"))}>
              Back to Hollyvane
            </Button>
          </div>
        </div>
      </div>
    );
  }

  const folders = liveFolderViews(engine).sort((a, b) => a.name.localeCompare(b.name));
  const switcher = (
    <Segmented
      label="Capture as"
      value={kind}
      onChange={switchKind}
      options={[
        { value: "task", label: "Task" },
        { value: "note", label: "Note" },
      ]}
    />
  );

  return (
    <div className={phone ? "page capture-page capture-page--phone" : "page capture-page"}>
      <PageHeader title="Capture" />
      {!phone && switcher}
      <div className="capture-box">
        <textarea
          dir="auto"
          ref={box}
          className="capture-box__text"
          aria-label={kind === "task" ? "New task" : "New note"}
          placeholder={kind === "task" ? TASK_PLACEHOLDER : NOTE_PLACEHOLDER}
          value={text}
          rows={kind === "task" ? 3 : 10}
          onChange={(e) => {
            setText(e.target.value);
            setCaret(e.target.selectionStart);
            setPicked(0);
          }}
          onSelect={(e) => setCaret(e.currentTarget.selectionStart)}
          onKeyDown={onKeyDown}
        />
        {choices.length > 0 && (
          <ul className="capture-links" role="listbox" aria-label={link ? "Link a note" : "Projects"}>
            {choices.map((c, i) => (
              <li
                key={`${c.label}|${i}`}
                role="option"
                aria-selected={i === current}
                className={i === current ? "capture-links__item capture-links__item--on" : "capture-links__item"}
                onMouseDown={(e) => {
                  e.preventDefault();
                  pick(c.label);
                }}
              >
                {c.label}
                {c.detail && <span className="capture-links__detail">{c.detail}</span>}
              </li>
            ))}
          </ul>
        )}
      </div>
      {kind === "task" && parsed && parsed.chips.length > 0 && (
        <div className="capture-chips" aria-label="What quick add reads">
          {parsed.chips.map((c) => (
            <span key={`${c.kind}:${c.label}`} className={c.warn ? "capture-chip capture-chip--warn" : "capture-chip"}>
              {c.label}
            </span>
          ))}
        </div>
      )}
      {kind === "note" && (
        <label className="capture-folder">
          <span>{note ? `“${note.title}” in` : "Save in"}</span>
          <Select size="sm" aria-label="Save in" value={folder ?? ""} onChange={(e) => setFolder(e.target.value === "" ? null : e.target.value)}>
            <option value="">No folder</option>
            {folders.map((f) => (
              <option key={f.id} value={f.id}>
                {f.name}
              </option>
            ))}
          </Select>
        </label>
      )}
      {last && count > 0 && (
        <p className="capture-status" role="status">
          Saved{" "}
          <Link to={last.kind === "task" ? `/task/${encodeURIComponent(last.id)}` : `/notes/${encodeURIComponent(last.id)}`}>{last.label}</Link>
          {last.where ? ` · ${last.where.split(" · ")[0]}` : ""}
          {count > 1 ? ` · ${count} saved` : ""}
        </p>
      )}
      {/* On a phone the bar rides above the on-screen keyboard. */}
      <div className="capture-bar" style={phone ? { bottom: keyboardInset } : undefined}>
        {!phone && (
          <span className="capture-hint">
            {kind === "task" ? (
              <>
                <Kbd>Enter</Kbd> saves and keeps going
              </>
            ) : (
              <>
                <Kbd>{isApple() ? "⌘" : "Ctrl"}</Kbd> <Kbd>Enter</Kbd> to save
              </>
            )}
          </span>
        )}
        <Button disabled={!canSave || saving} onClick={() => void save("next")}>
          {phone ? "Save & next" : "Save & add another"}
        </Button>
        <Button variant="primary" disabled={!canSave || saving} onClick={() => void save("done")}>
          Save
        </Button>
      </div>
      {phone && switcher}
    </div>
  );
}
