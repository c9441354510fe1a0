// Every kit component on one page, as the browser tests look at it.
import { useState, type ReactNode } from "react";
import { PROJECT_COLOURS, useColors } from "../../app/theme";
import {
  Badge,
  Button,
  Checkbox,
  Chip,
  ConfirmDialog,
  DateInput,
  Dialog,
  DialogBody,
  DialogFooter,
  DialogHeader,
  EmptyState,
  Field,
  Icon,
  ICON_NAMES,
  IconButton,
  Input,
  Kbd,
  LogoMark,
  Menu,
  NumberInput,
  PageHeader,
  PanelItem,
  PanelSeparator,
  Popover,
  PropertyList,
  PropertyRow,
  SearchInput,
  SectionHeading,
  Segmented,
  Select,
  SkeletonLines,
  Switch,
  Tabs,
  TaskCheck,
  Textarea,
  toast,
  Wordmark,
  type MenuItem,
} from "../../ui";
import "./gallery.css";

function Section({ title, children, id }: { title: string; children: ReactNode; id?: string }) {
  return (
    <section className="g-card" id={id}>
      <SectionHeading>{title}</SectionHeading>
      {children}
    </section>
  );
}

function Row({ children }: { children: ReactNode }) {
  return <div className="g-row">{children}</div>;
}

const MENU_ITEMS: MenuItem[] = [
  { heading: "Task" },
  { label: "Open", icon: "external", hint: "Enter" },
  { label: "Delete", icon: "trash", danger: true, hint: "⌫" },
  { label: "Duplicate", icon: "copy" },
  { label: "Disabled item", icon: "lock", disabled: true },
  "separator",
  { label: "Show completed", checked: true, keepOpen: true },
  { label: "Move to project…", icon: "folder", detail: "Currently in Inbox" },
];

export function Gallery() {
  const { colors, cvd } = useColors();
  const [dialog, setDialog] = useState(false);
  const [confirm, setConfirm] = useState(false);
  const [checked, setChecked] = useState(true);
  const [switched, setSwitched] = useState(true);
  const [view, setView] = useState("list");
  const [tab, setTab] = useState("details");
  const [date, setDate] = useState("2025-03-14");
  const [done, setDone] = useState<Record<number, boolean>>({ 4: true });
  const [chips, setChips] = useState(["Work", "Errands"]);
  const [lastChoice, setLastChoice] = useState("");

  const items = MENU_ITEMS.map((item) =>
    typeof item === "object" && "label" in item
      ? { ...item, onSelect: () => setLastChoice(item.label) }
      : item,
  );

  return (
    <main className="g-page" id="main">
      <PageHeader
        title="Kit gallery"
        dot={colors.cat.teal}
        subtitle="Every control in light and dark, at phone and desktop widths."
        actions={
          <>
            <Button icon="plus" variant="primary">
              New task
            </Button>
            <Menu label="Page options" items={items} />
          </>
        }
      />

      <div className="g-grid">
        <Section title="Buttons">
          <Row>
            <Button variant="primary">Primary</Button>
            <Button>Secondary</Button>
            <Button variant="ghost">Ghost</Button>
            <Button variant="danger">Delete</Button>
            <Button variant="danger-ghost">Remove</Button>
            <Button variant="link">Link</Button>
            <Button variant="danger-link">Danger link</Button>
          </Row>
          <Row>
            <Button size="xs">Extra small</Button>
            <Button size="sm" icon="calendar">
              Small
            </Button>
            <Button size="md" trailingIcon="chevron-down">
              Medium
            </Button>
            <Button size="lg" variant="primary" icon="check">
              Large
            </Button>
          </Row>
          <Row>
            <Button busy>Saving…</Button>
            <Button disabled>Disabled</Button>
            <Button aria-pressed="true" icon="filter">
              Filtered
            </Button>
            <IconButton label="Search" icon="search" shortcut="⌘K" />
            <IconButton label="Settings" icon="settings" variant="secondary" />
            <IconButton label="Add" icon="plus" size="sm" />
            <IconButton label="Close" icon="close" size="xs" />
          </Row>
        </Section>

        <Section title="Fields">
          <div className="g-stack">
            <Field label="Title" hint="Shown in lists and on the board.">
              <Input placeholder="What needs doing?" defaultValue="Call the plumber" />
            </Field>
            <SearchInput placeholder="Search notes" shortcut="/" aria-label="Search notes" />
            <div className="g-row">
              <Field label="Estimate">
                <NumberInput defaultValue={45} digits={3} aria-label="Estimate in minutes" />
              </Field>
              <Field label="Repeat">
                <Select defaultValue="weekly" aria-label="Repeat">
                  <option value="none">Never</option>
                  <option value="daily">Every day</option>
                  <option value="weekly">Every week</option>
                </Select>
              </Field>
              <Field label="Due">
                <DateInput value={date} onCommit={setDate} aria-label="Due date" />
              </Field>
            </div>
            <Field label="Invalid">
              <Input aria-invalid="true" defaultValue="not a date" />
            </Field>
            <Textarea placeholder="Notes…" rows={3} aria-label="Notes" />
            <Input variant="ghost" placeholder="Ghost field" aria-label="Ghost field" />
          </div>
        </Section>

        <Section title="Choices">
          <div className="g-stack">
            <Row>
              <Checkbox checked={checked} onChange={setChecked} label="Include subtasks" />
              <Checkbox checked={false} onChange={() => undefined} label="Unchecked" />
              <Checkbox checked onChange={() => undefined} colour={colors.cat.orange} label="Orange" />
              <Checkbox checked={false} onChange={() => undefined} colour={colors.cat.sky} dashed label="Sky" />
            </Row>
            <Switch checked={switched} onChange={setSwitched} label="Reduce glare" />
            <Row>
              {([1, 2, 3, 4] as const).map((p) => (
                <TaskCheck
                  key={p}
                  priority={p}
                  done={done[p] ?? false}
                  label={`Task ${p}`}
                  onToggle={() => setDone((d) => ({ ...d, [p]: !d[p] }))}
                />
              ))}
              <TaskCheck priority={1} size="lg" done={false} label="Large" onToggle={() => undefined} />
              <TaskCheck done={false} colour={colors.cat.purple} label="Custom" onToggle={() => undefined} />
              <TaskCheck done colour={colors.cat.purple} label="Custom done" onToggle={() => undefined} />
            </Row>
            <Segmented
              label="View"
              value={view}
              onChange={setView}
              options={[
                { value: "list", label: "List" },
                { value: "board", label: "Board" },
                { value: "calendar", label: "Calendar" },
              ]}
            />
            <Tabs
              label="Task sections"
              value={tab}
              onChange={setTab}
              fill
              options={[
                { value: "details", label: "Details" },
                { value: "notes", label: "Notes" },
                { value: "history", label: "History" },
              ]}
            />
          </div>
        </Section>

        <Section title="Chips and badges">
          <Row>
            <Badge>3</Badge>
            <Badge tone="accent">New</Badge>
            <Badge tone="solid">12</Badge>
            <Badge tone="danger">Overdue</Badge>
            <Kbd>⌘</Kbd>
            <Kbd>K</Kbd>
          </Row>
          <Row>
            <Chip>Plain</Chip>
            <Chip pressed onClick={() => undefined}>
              Pressed
            </Chip>
            {chips.map((c) => (
              <Chip key={c} colour={c === "Work" ? colors.cat.blue : colors.cat.rose} onRemove={() => setChips((l) => l.filter((x) => x !== c))}>
                {c}
              </Chip>
            ))}
            <Chip icon="clock" onClick={() => undefined}>
              Today
            </Chip>
          </Row>
        </Section>

        <Section title="Properties">
          <PropertyList stack>
            <PropertyRow label="Project">
              <Chip colour={colors.cat.teal}>Garden</Chip>
            </PropertyRow>
            <PropertyRow label="Priority" hint="1 is highest">
              <Segmented
                label="Priority"
                size="sm"
                value={2}
                onChange={() => undefined}
                options={[1, 2, 3, 4].map((p) => ({ value: p, label: `P${p}` }))}
              />
            </PropertyRow>
            <PropertyRow label="Status" strong>
              <Badge tone="accent">In progress</Badge>
            </PropertyRow>
            <PropertyRow>
              <span className="g-muted">A row without a label spans both columns.</span>
            </PropertyRow>
          </PropertyList>
        </Section>

        <Section title="Overlays" id="overlays">
          <Row>
            <Menu
              label="Task actions"
              items={items}
              align="start"
              trigger={(p) => (
                <Button {...p} trailingIcon="chevron-down" data-testid="menu-trigger">
                  Actions
                </Button>
              )}
            />
            <Popover
              label="Filter"
              trigger={(p) => (
                <Button {...p} icon="filter">
                  Filter
                </Button>
              )}
            >
              {(close) => (
                <>
                  <PanelItem icon="today" onClick={close}>
                    Due today
                  </PanelItem>
                  <PanelItem icon="flag" hint="P1" onClick={close}>
                    High priority
                  </PanelItem>
                  <PanelSeparator />
                  <PanelItem icon="close" danger onClick={close}>
                    Clear filters
                  </PanelItem>
                </>
              )}
            </Popover>
            <Button onClick={() => setDialog(true)} data-testid="open-dialog">
              Open dialog
            </Button>
            <Button variant="danger-ghost" onClick={() => setConfirm(true)} data-testid="open-confirm">
              Delete project…
            </Button>
          </Row>
          <Row>
            <Button
              size="sm"
              onClick={() =>
                toast({ title: "Task completed", action: { label: "Undo", run: () => toast("Undone: Task completed") } })
              }
              data-testid="toast-undo"
            >
              Toast with Undo
            </Button>
            <Button size="sm" onClick={() => toast({ title: "Saved", tone: "success" })}>
              Success toast
            </Button>
            <Button
              size="sm"
              onClick={() =>
                toast({ title: "Couldn’t save", description: "The disk is full.\nFree some space and try again.", tone: "danger" })
              }
            >
              Danger toast
            </Button>
          </Row>
          <p className="g-muted" data-testid="last-choice">
            {lastChoice ? `Chose “${lastChoice}”` : "Nothing chosen yet"}
          </p>
        </Section>

        <Section title="Empty and loading">
          <EmptyState
            icon="inbox"
            title="Inbox zero"
            hint="Everything is sorted. New tasks without a project land here."
            action={
              <Button variant="primary" icon="plus" size="sm">
                Add a task
              </Button>
            }
            compact
          />
          <SkeletonLines n={4} />
        </Section>

        <Section title="Colours">
          <div className="g-swatches">
            {PROJECT_COLOURS.map((c) => (
              <div key={c.key} className="g-swatch">
                <span style={{ background: colors.cat[c.key] }} />
                {c.name}
              </div>
            ))}
          </div>
          <div className="g-swatches">
            {colors.series.map((s, i) => (
              <div key={i} className="g-swatch">
                <span style={{ background: s }} />
                Series {i + 1}
              </div>
            ))}
          </div>
          <p className="g-muted">
            Colour vision: {cvd}. Text in <span style={{ color: "var(--color-danger)" }}>danger</span>,{" "}
            <span style={{ color: "var(--color-success)" }}>success</span> and{" "}
            <span style={{ color: "var(--color-accent)" }}>accent</span>.
          </p>
        </Section>

        <Section title="Brand">
          <Row>
            <LogoMark size={32} />
            <Wordmark height={28} />
          </Row>
        </Section>

        <Section title="Icons">
          <div className="g-icons">
            {ICON_NAMES.map((name) => (
              <div key={name} className="g-icon" title={name}>
                <Icon name={name} />
                <span>{name}</span>
              </div>
            ))}
          </div>
        </Section>
      </div>

      {dialog && (
        <Dialog label="Edit task" onClose={() => setDialog(false)} size="md">
          <DialogHeader title="Edit task" />
          <DialogBody>
            <div className="g-stack">
              <Field label="Title">
                <Input defaultValue="Water the tomatoes" data-testid="dialog-input" />
              </Field>
              <Field label="Notes">
                <Textarea rows={4} defaultValue="Every other evening while it stays dry." />
              </Field>
            </div>
          </DialogBody>
          <DialogFooter>
            <Button variant="ghost" onClick={() => setDialog(false)}>
              Cancel
            </Button>
            <Button variant="primary" onClick={() => setDialog(false)}>
              Save
            </Button>
          </DialogFooter>
        </Dialog>
      )}
      {confirm && (
        <ConfirmDialog
          title="Delete “Garden”?"
          description="Its 12 tasks move to the trash with it. You can restore them for 30 days."
          confirmLabel="Delete project"
          danger
          onConfirm={() => setConfirm(false)}
          onCancel={() => setConfirm(false)}
        />
      )}
    </main>
  );
}
