// "What next?": one suggestion at a time from the open tasks, ranked for the
// time at hand and the energy the user has.
import { useState } from "react";
import { useEngine } from "../../../bindings/engineContext";
import { Button } from "../../../ui/Button";
import { Dialog, DialogBody, DialogFooter, DialogHeader } from "../../../ui/Dialog";
import { Segmented } from "../../../ui/Segmented";
import { toast } from "../../../ui/toast";
import { openTask, projectTables, titleOf } from "../../tasks";
import { justFiveMinutes } from "../model/actions";
import { ENERGIES, ENERGY_LABELS, MINUTE_CHOICES, MINUTE_LABELS, readWhatNext, writeWhatNext, type WhatNextOptions } from "../model/prefs";
import { suggestionReasons } from "../model/ranking";
import { rankedForWhatNext, rankingContext } from "./useRanking";
import "./WhatNextDialog.css";

const RESTS = ["That’s okay. Resting is part of it.", "Fair enough — come back when you’re ready.", "No pressure. Maybe a glass of water?"];

export function WhatNextDialog({ onClose }: { onClose: () => void }) {
  const engine = useEngine();
  const [options, setOptions] = useState<WhatNextOptions>(readWhatNext);
  const [index, setIndex] = useState(0);
  const context = rankingContext(engine, options);
  const ranked = rankedForWhatNext(engine, context);
  const at = ranked.length > 0 ? index % ranked.length : 0;
  const task = ranked[at];
  const caption = index === 0 ? "Try this" : at === 0 ? "Back to the top of the list" : "Or this";

  const change = (next: WhatNextOptions) => {
    writeWhatNext(next);
    setOptions(next);
    setIndex(0);
  };

  return (
    <Dialog label="What next?" onClose={onClose} size="sm">
      <DialogHeader title="What next?" />
      <DialogBody className="what-next">
        <div className="what-next__choice">
          <span className="what-next__label">Energy right now</span>
          <Segmented
            label="Energy right now"
            size="sm"
            value={options.energy}
            options={ENERGIES.map((e) => ({ value: e, label: ENERGY_LABELS[e] }))}
            onChange={(energy) => change({ ...options, energy })}
          />
        </div>
        <div className="what-next__choice">
          <span className="what-next__label">Time I have</span>
          <Segmented
            label="Time I have"
            size="sm"
            value={options.minutes}
            options={MINUTE_CHOICES.map((m) => ({ value: m, label: MINUTE_LABELS[m] }))}
            onChange={(minutes) => change({ ...options, minutes })}
          />
        </div>
        {task ? (
          <div className="what-next__card" data-what-next-task={task.id}>
            <div className="what-next__caption">{caption}</div>
            <div className="what-next__title">{titleOf(task)}</div>
            <div className="what-next__meta">
              {[(task.projectId && projectTables(engine).liveById.get(task.projectId)?.name) || "Inbox", suggestionReasons(task, context).join(" · ")].join(" · ")}
            </div>
          </div>
        ) : (
          <p className="what-next__empty">Nothing open right now. Enjoy the quiet.</p>
        )}
      </DialogBody>
      <DialogFooter>
        {task && (
          <>
            <Button
              variant="primary"
              icon="sparkle"
              onClick={() => {
                justFiveMinutes(engine, task.id).catch((error: unknown) => console.error("Hollyvane: couldn't start the timer", error));
                onClose();
              }}
            >
              Start 5 min
            </Button>
            <Button
              variant="secondary"
              onClick={() => {
                onClose();
                openTask(task.id);
              }}
            >
              Open
            </Button>
            <Button variant="secondary" disabled={ranked.length < 2} onClick={() => setIndex((i) => i + 1)}>
              Another
            </Button>
          </>
        )}
        <Button
          variant="ghost"
          onClick={() => {
            onClose();
            toast(RESTS[Math.floor(Math.random() * RESTS.length)]!);
          }}
        >
          None of these
        </Button>
      </DialogFooter>
    </Dialog>
  );
}
