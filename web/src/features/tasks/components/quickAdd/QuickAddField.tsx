// The text field of an add box, with project completion after "#", and the
// chips that show what the text was read as.
import { useId, useLayoutEffect, useRef, useState, type KeyboardEvent, type Ref, type RefObject } from "react";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { Button } from "../../../../ui/Button";
import { Icon } from "../../../../ui/Icon";
import { IconButton } from "../../../../ui/Button";
import { assignRef } from "../../../../ui/Tooltip";
import { cx } from "../../../../ui/cx";
import { unarchiveProjectUndoable } from "../../model/actions/projectActions";
import type { Chip } from "../../model/quickAdd/addBox";
import { hashQueryAt, insertProject, projectSuggestions, type HashQuery } from "../../model/quickAdd/projects";
import { activeProjects, archivedProjects } from "../../model/records/queries";
import { openNewProject } from "../framePort";
import type { QuickAdd } from "./useQuickAdd";
import "./quickAdd.css";

export interface QuickAddFieldProps {
  quick: QuickAdd;
  placeholder: string;
  label: string;
  /** Enter without Shift, Ctrl or Meta (and not picking a project); `shift` for Shift+Enter. */
  onSubmit: (shift: boolean) => void;
  onEscape?: () => void;
  autoFocus?: boolean;
  inputRef?: Ref<HTMLInputElement>;
  className?: string;
}

export function QuickAddField({ quick, placeholder, label, onSubmit, onEscape, autoFocus, inputRef, className }: QuickAddFieldProps) {
  const engine = useEngineRecords();
  const field = useRef<HTMLInputElement | null>(null);
  const [caret, setCaret] = useState(0);
  const [pending, setPending] = useState<number | null>(null);
  const [selected, setSelected] = useState(0);
  const [dismissed, setDismissed] = useState<number | null>(null);

  const hash: HashQuery | null = hashQueryAt(quick.text, caret);
  const suggestions = hash ? projectSuggestions(activeProjects(engine), hash.query) : [];
  const exact = suggestions.length === 1 && suggestions[0]!.name.replace(/\s+/g, "").toLowerCase() === hash?.query.replace(/\s+/g, "").toLowerCase();
  const showList = hash !== null && suggestions.length > 0 && !exact && dismissed !== hash.start;
  const current = Math.min(selected, Math.max(0, suggestions.length - 1));

  // Put the caret where an insertion left it, once the new text is in the field.
  useLayoutEffect(() => {
    if (pending === null || !field.current) return;
    field.current.setSelectionRange(pending, pending);
    setCaret(pending);
    setPending(null);
  }, [pending]);

  const track = () => setCaret(field.current?.selectionStart ?? quick.text.length);

  const choose = (name: string) => {
    if (!hash) return;
    const next = insertProject(quick.text, hash, caret, name);
    quick.setText(next.text);
    setPending(next.caret);
    setSelected(0);
    field.current?.focus();
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (showList) {
      if (e.key === "ArrowDown" || e.key === "ArrowUp") {
        e.preventDefault();
        const n = suggestions.length;
        setSelected((current + (e.key === "ArrowDown" ? 1 : n - 1)) % n);
        return;
      }
      if ((e.key === "Enter" && !e.shiftKey && !e.ctrlKey && !e.metaKey) || e.key === "Tab") {
        e.preventDefault();
        choose(suggestions[current]!.name);
        return;
      }
      if (e.key === "Escape") {
        e.preventDefault();
        e.stopPropagation();
        setDismissed(hash!.start);
        return;
      }
    }
    if (e.key === "Enter" && !e.nativeEvent.isComposing) {
      e.preventDefault();
      onSubmit(e.shiftKey);
      return;
    }
    if (e.key === "Escape" && onEscape) {
      e.preventDefault();
      e.stopPropagation();
      onEscape();
    }
  };

  const listId = useId();
  return (
    <div className={cx("quick-add", className)}>
      <input
        dir="auto"
        ref={(el) => {
          field.current = el;
          assignRef(inputRef, el);
        }}
        className="quick-add__input"
        aria-label={label}
        placeholder={placeholder}
        value={quick.text}
        autoFocus={autoFocus}
        autoComplete="off"
        enterKeyHint="done"
        role="combobox"
        aria-expanded={showList}
        aria-controls={showList ? listId : undefined}
        aria-autocomplete="list"
        aria-activedescendant={showList ? `${listId}-${current}` : undefined}
        onChange={(e) => {
          quick.setText(e.currentTarget.value);
          setCaret(e.currentTarget.selectionStart ?? e.currentTarget.value.length);
          setSelected(0);
        }}
        onSelect={track}
        onClick={track}
        onKeyUp={track}
        onKeyDown={onKeyDown}
      />
      {showList && (
        <div id={listId} role="listbox" aria-label="Projects" className="quick-add__projects">
          {suggestions.map((p, i) => (
            <div
              key={p.id}
              id={`${listId}-${i}`}
              role="option"
              aria-selected={i === current}
              className={cx("quick-add__project", i === current && "is-selected")}
              onMouseDown={(e) => e.preventDefault()}
              onClick={() => choose(p.name)}
            >
              <span className="quick-add__dot" style={{ background: `var(--color-cat-${p.colour.key})` }} aria-hidden="true" />
              {p.name}
            </div>
          ))}
        </div>
      )}
    </div>
  );
}

/** The "where" label and the chips, each with a button that keeps its words in the title. */
export function ChipRow({ quick, offerProjects = true, field }: { quick: QuickAdd; offerProjects?: boolean; field?: RefObject<HTMLElement | null> }) {
  const engine = useEngineRecords();
  if (quick.chips.length === 0 && !quick.where) return null;
  const archived = archivedProjects(engine);
  return (
    <div className="quick-chips">
      {quick.where && (
        <span className="quick-chips__where">
          <Icon name="arrow-right" size={12} />
          {quick.where}
        </span>
      )}
      {quick.chips.map((chip) => (
        <ChipView key={chip.kind} chip={chip} quick={quick} archivedMatch={offerProjects && chip.missing ? archived.find((p) => p.name === chip.missing) : undefined} offerCreate={offerProjects} field={field} />
      ))}
    </div>
  );
}

function ChipView({
  chip,
  quick,
  archivedMatch,
  offerCreate,
  field,
}: {
  chip: Chip;
  quick: QuickAdd;
  archivedMatch: { id: string; name: string } | undefined;
  offerCreate: boolean;
  field: RefObject<HTMLElement | null> | undefined;
}) {
  const engine = useEngineRecords();
  const label = archivedMatch ? `#${archivedMatch.name} (archived)` : chip.label;
  return (
    <span className={cx("quick-chip", chip.warn && "is-warn")} data-chip={chip.kind}>
      <span className="quick-chip__label">{label}</span>
      {archivedMatch && (
        <Button
          size="xs"
          variant="link"
          onClick={() => {
            const project = archivedProjects(engine).find((p) => p.id === archivedMatch.id);
            if (project) unarchiveProjectUndoable(engine, project).catch((e: unknown) => console.error("Hollyvane: couldn't unarchive", e));
          }}
        >
          Unarchive and use
        </Button>
      )}
      {!archivedMatch && chip.missing && offerCreate && (
        <Button size="xs" variant="link" onClick={() => openNewProject({ name: chip.missing!, ...(field ? { returnFocus: () => field.current?.focus() } : {}) })}>
          Create it
        </Button>
      )}
      <IconButton
        label={`Keep “${chip.label}” as text`}
        title="Not that — keep these words in the title"
        noTooltip
        icon="close"
        size="xs"
        className="quick-chip__keep"
        onClick={() => quick.keepAsText(chip.kind)}
      />
    </span>
  );
}
