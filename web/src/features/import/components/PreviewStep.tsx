// The preview: what was read, what will be imported, and what was left out
// or changed on the way.
import { formatSize } from "../../../core/attachments";
import { Switch } from "../../../ui";
import type { ImportBundle } from "../model/bundle";
import { countLines, earlierImportText, planTiles, tasksExplanation, whatWasRead } from "../model/dialogTexts";
import { effectiveBundle, importPlan, type ImportPlan, type ImportTarget } from "../model/engine/plan";
import type { ImportSource } from "../model/sources";
import { useEngine } from "../../../bindings/engineContext";
import { ImportLists } from "./ImportLists";

const dateText = (ms: number): string => new Date(ms).toLocaleDateString(undefined, { day: "numeric", month: "long", year: "numeric" });

export interface PreviewStepProps {
  source: ImportSource;
  name: string;
  bundle: ImportBundle;
  target: ImportTarget;
  plan: ImportPlan;
  onTasks(on: boolean): void;
}

export function PreviewStep({ source, name, bundle, target, plan, onTasks }: PreviewStepProps) {
  const engine = useEngine(false);
  const shown = effectiveBundle(bundle, target);
  // Tiles show everything in the export; skipping is chosen on the next step.
  const all = importPlan(engine, bundle, { ...target, skipDuplicates: false });
  const tiles = planTiles(all.counts, formatSize);
  const earlier = earlierImportText(plan, target.tasks, bundle.withoutTasks !== undefined, dateText);
  return (
    <div className="import-preview">
      <p>
        Read {name}: {whatWasRead(shown)}.
      </p>
      {shown.tasks.length === 0 && shown.notes.length === 0 ? (
        <p>There’s nothing to import in this export.</p>
      ) : (
        <section aria-label="What will be imported">
          <h3>What will be imported</h3>
          <div className="import-tiles">
            {tiles.map((t) => (
              <div key={t.label} className="import-tile">
                <span className="import-tile__count">{t.count}</span>
                <span className="import-tile__label">{t.label}</span>
                {t.detail && <span className="import-muted">{t.detail}</span>}
              </div>
            ))}
          </div>
        </section>
      )}
      {bundle.withoutTasks && (
        <div className="import-choice">
          <Switch checked={target.tasks} onChange={onTasks} label={`Import tasks (${bundle.tasks.length})`} />
          <p className="import-muted">{tasksExplanation(source.id, target.tasks)}</p>
        </div>
      )}
      {earlier && <p className="import-earlier">{earlier}</p>}
      <ImportLists leftOut={countLines(shown.skipped)} goodToKnow={countLines(shown.notices)} />
    </div>
  );
}
