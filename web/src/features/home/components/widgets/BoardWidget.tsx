// The board snapshot widget: a board's columns with counts, or the cards of
// one kind of column.
import { useEngineRecords } from "../../../../bindings/engineContext";
import { Button } from "../../../../ui/Button";
import { Field, Select } from "../../../../ui/Input";
import { engineToday, openTask } from "../../../tasks";
import { boardChoices, boardSnapshot, readBoardConfig } from "../../model/boardWidget";
import { WidgetShell, type WidgetContext } from "../WidgetShell";
import "./widgets.css";

export function BoardWidget({ ctx }: { ctx: WidgetContext }) {
  const engine = useEngineRecords();
  const c = readBoardConfig(ctx.widget.config);
  const snap = boardSnapshot(engine, ctx.widget.config, engineToday(engine));
  const title = c.show === "column" && !snap.gone ? `${snap.title} · ${snap.columnName}` : snap.title;
  const largest = Math.max(1, ...snap.columns.map((col) => col.cards.length));
  const settings = (
    <>
      <Field label="Board">
        <Select size="sm" value={c.boardId} onChange={(e) => ctx.update({ board_id: e.target.value })}>
          {snap.gone && <option value={c.boardId}>Board</option>}
          {boardChoices(engine).map((b) => (
            <option key={b.id} value={b.id}>
              {b.name}
            </option>
          ))}
        </Select>
      </Field>
      <Field label="Show">
        <Select size="sm" value={c.show} onChange={(e) => ctx.update({ show: e.target.value })}>
          <option value="counts">Cards per column</option>
          <option value="column">The cards of one kind of column</option>
        </Select>
      </Field>
      {c.show === "column" && (
        <Field label="Kind of column">
          <Select size="sm" value={c.columnKind} onChange={(e) => ctx.update({ column_kind: e.target.value })}>
            <option value="todo">To do</option>
            <option value="doing">In progress</option>
            <option value="done">Done</option>
          </Select>
        </Field>
      )}
    </>
  );
  return (
    <WidgetShell ctx={ctx} title={title} link={snap.gone ? null : snap.link} settings={settings}>
      {snap.gone ? (
        <div className="home-widget__empty">
          <span className="home-widget__empty-title">This board’s project was deleted.</span>
          <Button size="sm" onClick={() => ctx.setEditing(true)}>
            Pick another board
          </Button>
        </div>
      ) : c.show === "counts" ? (
        <div role="list">
          {snap.columns.map((col) => (
            <div role="listitem" key={col.key} className="home-board__row">
              <span dir="auto">{col.name}</span>
              <span className="home-board__count">{col.cards.length}</span>
              <span className="home-board__bar" style={{ width: `${(col.cards.length / largest) * 100}%` }} aria-hidden="true" />
            </div>
          ))}
        </div>
      ) : snap.cards.length === 0 ? (
        <p className="home-widget__muted">No cards in {snap.columnName.toLocaleLowerCase()}.</p>
      ) : (
        <>
          <ul className="home-board__cards">
            {snap.cards.map((t) => (
              <li key={t.id}>
                <button type="button" className="home-agenda__title" dir="auto" onClick={() => openTask(t.id)}>
                  {t.title.trim() === "" ? "Untitled task" : t.title}
                </button>
              </li>
            ))}
          </ul>
          {snap.more > 0 && <span className="home-widget__more">{snap.more} more</span>}
        </>
      )}
    </WidgetShell>
  );
}
