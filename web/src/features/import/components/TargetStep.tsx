// Where things go: a project (new, the Inbox or an existing one) per list,
// a folder for the notes, and whether to skip what came in before.
import { useEngineRecords } from "../../../bindings/engineContext";
import { Select, Switch } from "../../../ui";
import { buildFolderTree, liveFolderViews, liveNoteViews } from "../../notes";
import { activeProjects } from "../../tasks";
import type { ImportBundle } from "../model/bundle";
import { skipDetail, tasksExplanation } from "../model/dialogTexts";
import { duplicateCount, type ImportPlan, type ImportTarget } from "../model/engine/plan";
import { counted, willAddSummary } from "../model/engine/texts";
import type { ImportSource } from "../model/sources";
import { deviceZoneName } from "./useImportRun";

interface FolderNode {
  folder: { id: string; name: string };
  folders: readonly FolderNode[];
}

function folderOptions(nodes: readonly FolderNode[], depth = 0, out: [string, string][] = []): [string, string][] {
  for (const node of nodes) {
    out.push([node.folder.id, `${"\u00a0\u00a0".repeat(depth)}${node.folder.name}`]);
    folderOptions(node.folders, depth + 1, out);
  }
  return out;
}

export interface TargetStepProps {
  source: ImportSource;
  bundle: ImportBundle;
  full: ImportBundle;
  target: ImportTarget;
  plan: ImportPlan;
  onChange(target: ImportTarget): void;
}

export function TargetStep({ source, bundle, full, target, plan, onChange }: TargetStepProps) {
  const engine = useEngineRecords();
  const projects = activeProjects(engine);
  const taskCounts = new Map<string, number>();
  const byKey = new Map(bundle.tasks.map((t) => [t.key, t]));
  for (const t of bundle.tasks) {
    let top = t;
    for (let i = 0; i < 64 && top.parentKey !== null && byKey.has(top.parentKey); i++) top = byKey.get(top.parentKey)!;
    if (top.projectKey !== null) taskCounts.set(top.projectKey, (taskCounts.get(top.projectKey) ?? 0) + 1);
  }
  const lists = bundle.projects.filter((p) => (taskCounts.get(p.key) ?? 0) > 0);
  const folders = folderOptions(buildFolderTree(liveFolderViews(engine), liveNoteViews(engine)).folders);
  const rootName = `Imported from ${source.name}`;
  const dupes = duplicateCount(plan.duplicates);
  const folderValue = target.folder === "new" || target.folder === "root" || folders.some(([id]) => id === target.folder) ? target.folder : "new";
  return (
    <div className="import-target">
      {target.tasks || !full.withoutTasks ? (
        lists.length > 0 && (
          <section>
            <h3>Tasks go to</h3>
            {lists.map((p) => {
              const name = p.synthetic ? `Tasks from ${source.name}` : p.name;
              const value = target.projects[p.key] ?? "new";
              return (
                <label key={p.key} className="import-row">
                  <span>
                    {name} · {counted(taskCounts.get(p.key)!, "task")}
                  </span>
                  <Select aria-label={`Where ${name} goes`} value={value} onChange={(e) => onChange({ ...target, projects: { ...target.projects, [p.key]: e.target.value } })}>
                    <option value="new">New project “{p.synthetic ? rootName : p.name}”</option>
                    <option value="inbox">Inbox</option>
                    {projects.length > 0 && (
                      <optgroup label="Your projects">
                        {projects.map((pr) => (
                          <option key={pr.id} value={pr.id}>
                            {pr.name}
                          </option>
                        ))}
                      </optgroup>
                    )}
                  </Select>
                </label>
              );
            })}
            {lists.some((p) => p.sections.length > 0) && <p className="import-muted">Sections and statuses become board columns (except in the Inbox).</p>}
          </section>
        )
      ) : (
        <section>
          <h3>Tasks</h3>
          <p className="import-muted">Left out, as chosen. {tasksExplanation(source.id, false)}</p>
        </section>
      )}
      {bundle.notes.length > 0 && (
        <section>
          <h3>Notes go to</h3>
          <Select aria-label="Notes go to" value={folderValue} onChange={(e) => onChange({ ...target, folder: e.target.value })}>
            <option value="new">New folder “{rootName}”</option>
            <option value="root">The top of your notes</option>
            {folders.length > 0 && (
              <optgroup label="Your folders">
                {folders.map(([id, name]) => (
                  <option key={id} value={id}>
                    {name}
                  </option>
                ))}
              </optgroup>
            )}
          </Select>
          {bundle.folders.length > 0 && <p className="import-muted">Its {counted(bundle.folders.length, "folder")} keep their places inside it.</p>}
        </section>
      )}
      {dupes > 0 && (
        <div className="import-choice">
          <Switch checked={target.skipDuplicates} onChange={(on) => onChange({ ...target, skipDuplicates: on })} label={`Skip ${counted(dupes, "item")} imported before`} />
          <p className="import-muted">{skipDetail(plan.duplicates, target.skipDuplicates)}</p>
        </div>
      )}
      <p className="import-will-add">
        <strong>Will add: </strong>
        {willAddSummary(plan.counts)}
      </p>
      <p className="import-muted">Dates and times in {deviceZoneName()}, this device’s time zone. You can undo the whole import in one step.</p>
    </div>
  );
}
