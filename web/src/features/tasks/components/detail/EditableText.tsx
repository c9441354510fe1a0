// Text that saves itself: on blur, on Enter for one line, and when the page
// is hidden or the field goes away with unsaved text. With a draft key,
// hiding only parks the text, and a parked draft is saved on the next mount.
import { useEffect, useRef, useState } from "react";
import { parkDraft, takeDraft } from "../../model/detail/drafts";

export interface EditableTextProps {
  value: string;
  save: (text: string) => void;
  label: string;
  placeholder?: string;
  draftKey?: string;
  multiline?: boolean;
  className?: string;
}

export function EditableText({ value, save, label, placeholder, draftKey, multiline = false, className }: EditableTextProps) {
  const [text, setText] = useState(value);
  const [editing, setEditing] = useState(false);
  // What the callbacks below need without re-subscribing on every key.
  const live = useRef({ text, value, editing, save, draftKey });
  useEffect(() => {
    live.current = { text, value, editing, save, draftKey };
  });

  if (!editing && text !== value) setText(value);

  useEffect(() => {
    const key = live.current.draftKey;
    if (key === undefined) return;
    const parked = takeDraft(key);
    if (parked !== null && parked !== live.current.value) live.current.save(parked);
  }, []);

  useEffect(() => {
    const onHide = (): void => {
      if (document.visibilityState !== "hidden") return;
      const { editing: open, text: typed, value: saved, draftKey: key } = live.current;
      if (!open || typed === saved) return;
      if (key !== undefined) parkDraft(key, typed);
      else live.current.save(typed);
    };
    document.addEventListener("visibilitychange", onHide);
    return () => {
      document.removeEventListener("visibilitychange", onHide);
      const { editing: open, text: typed, value: saved } = live.current;
      if (open && typed !== saved) live.current.save(typed);
    };
  }, []);

  const commit = (): void => {
    setEditing(false);
    if (text !== value) save(text);
  };

  const common = {
    "aria-label": label,
    placeholder,
    value: text,
    className,
    dir: "auto",
    onFocus: () => setEditing(true),
    onBlur: commit,
  };
  if (multiline) {
    return <textarea {...common} rows={3} onChange={(e) => setText(e.target.value)} />;
  }
  return (
    <input
      {...common}
      type="text"
      onChange={(e) => setText(e.target.value)}
      onKeyDown={(e) => {
        if (e.key === "Enter" && !e.nativeEvent.isComposing) {
          e.preventDefault();
          commit();
        } else if (e.key === "Escape" && editing) {
          e.stopPropagation();
          setText(value);
          setEditing(false);
          e.currentTarget.blur();
        }
      }}
    />
  );
}
