// The Display popover's content: colour groups, labels, sizes and the
// extra links of trees and of the Folders view.
import { Segmented, Switch } from "../../../ui";
import type { GraphPrefs, LabelMode } from "../model/prefs";
import type { ColorBy } from "../model/groups";

interface DisplayPanelProps {
  prefs: GraphPrefs;
  tree: boolean;
  folders: boolean;
  onPrefs: (patch: Partial<GraphPrefs>) => void;
}

const LABELS: { value: LabelMode; label: string; detail: string }[] = [
  { value: "auto", label: "Auto", detail: "The most linked notes, as room allows" },
  { value: "hover", label: "Hover only", detail: "Only the node under the pointer and its neighbours" },
  { value: "always", label: "Always", detail: "Every label that fits without overlapping" },
];

export function DisplayPanel({ prefs, tree, folders, onPrefs }: DisplayPanelProps) {
  return (
    <div className="graph-display">
      <section aria-label="Colour by">
        <h3 className="graph-panel-heading">Colour by</h3>
        <Segmented<ColorBy>
          label="Colour by"
          size="sm"
          fill
          value={prefs.colorBy}
          options={[
            { value: "folder", label: "Folder" },
            { value: "tag", label: "Tag" },
            { value: "none", label: "None" },
          ]}
          onChange={(colorBy) => onPrefs({ colorBy })}
        />
      </section>
      <section aria-label="Labels">
        <h3 className="graph-panel-heading">Labels</h3>
        <div role="radiogroup" aria-label="Labels" className="graph-radio-list">
          {LABELS.map((l) => (
            <label key={l.value} className="graph-radio">
              <input type="radio" name="graph-labels" checked={prefs.labels === l.value} onChange={() => onPrefs({ labels: l.value })} />
              <span>
                {l.label}
                <small>{l.detail}</small>
              </span>
            </label>
          ))}
        </div>
      </section>
      <section aria-label="Links and sizes" className="graph-display-switches">
        <Switch
          checked={prefs.sizeByLinks}
          onChange={(sizeByLinks) => onPrefs({ sizeByLinks })}
          label={
            <>
              Size by links<small>Bigger for more links</small>
            </>
          }
        />
        <Switch
          checked={prefs.crossLinks}
          onChange={(crossLinks) => onPrefs({ crossLinks })}
          label={
            <>
              Cross-links<small>{tree ? "Dashed, across branches" : "In trees"}</small>
            </>
          }
        />
        <Switch
          checked={prefs.folderLinks}
          onChange={(folderLinks) => onPrefs({ folderLinks })}
          label={
            <>
              Links between folders<small>{folders ? "Thicker for more links" : "In the Folders view"}</small>
            </>
          }
        />
      </section>
    </div>
  );
}
