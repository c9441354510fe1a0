// A widget's frame: the title bar (drag to move on wide screens), the
// widget menu, the settings in place (a sheet on phones) and the body.
import type { ReactNode } from "react";
import { Link } from "react-router";
import { Button } from "../../../ui/Button";
import { Dialog, DialogBody, DialogHeader } from "../../../ui/Dialog";
import { Menu } from "../../../ui/Menu";
import type { MenuItem } from "../../../ui/menuItems";
import type { Widget } from "../model/layout";
import type { DragHandles } from "./HomeGrid";
import "./WidgetShell.css";

/** What the page hands every widget. */
export interface WidgetContext {
  widget: Widget;
  phone: boolean;
  editing: boolean;
  setEditing: (on: boolean) => void;
  update: (patch: Record<string, unknown>) => void;
  remove: () => void;
  /** Phones: move in reading order; null at that end. */
  moveUp: (() => void) | null;
  moveDown: (() => void) | null;
  handles: DragHandles | null;
}

export interface WidgetShellProps {
  ctx: WidgetContext;
  title: ReactNode;
  link?: string | null;
  menu?: MenuItem[];
  /** The settings form's fields; null: nothing to set up. */
  settings: ReactNode | null;
  children: ReactNode;
}

export function WidgetShell({ ctx, title, link, menu = [], settings, children }: WidgetShellProps) {
  const { editing, phone } = ctx;
  const items: MenuItem[] = [
    ...menu,
    ...(ctx.moveUp || ctx.moveDown
      ? [
          ...(ctx.moveUp ? [{ label: "Move up", icon: "arrow-up" as const, onSelect: ctx.moveUp }] : []),
          ...(ctx.moveDown ? [{ label: "Move down", icon: "arrow-down" as const, onSelect: ctx.moveDown }] : []),
        ]
      : []),
    { label: editing ? "Close settings" : "Settings", icon: "settings", onSelect: () => ctx.setEditing(!editing) },
    "separator",
    { label: "Remove from home", icon: "trash", danger: true, onSelect: ctx.remove },
  ];
  const form = (
    <div className="home-widget__settings">
      {settings ?? <p className="home-widget__muted">Nothing to set up here.</p>}
      <div className="home-widget__settings-end">
        <Button size="sm" variant="primary" onClick={() => ctx.setEditing(false)}>
          Done
        </Button>
      </div>
    </div>
  );
  const heading = link ? (
    // A native link drag would cancel the widget's drag.
    <Link to={link} className="home-widget__title-link" draggable={false}>
      {title}
    </Link>
  ) : (
    title
  );
  return (
    <section className="home-widget" aria-label={typeof title === "string" ? title : undefined} data-widget-type={ctx.widget.type}>
      <header className={ctx.handles ? "home-widget__bar home-widget__bar--drag" : "home-widget__bar"} {...(ctx.handles?.bar ?? {})}>
        <h2 className="home-widget__title">{heading}</h2>
        <Menu label="Widget menu" items={items} size="sm" />
      </header>
      <div className="home-widget__body">
        {editing && !phone ? form : editing && phone ? <p className="home-widget__muted">Editing settings…</p> : children}
      </div>
      {editing && phone && (
        <Dialog label="Widget settings" sheet="auto" onClose={() => ctx.setEditing(false)}>
          <DialogHeader title="Widget settings" onClose={() => ctx.setEditing(false)} />
          <DialogBody>{form}</DialogBody>
        </Dialog>
      )}
      {ctx.handles?.corner}
    </section>
  );
}
