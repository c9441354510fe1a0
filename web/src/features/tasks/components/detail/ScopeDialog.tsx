// "Change which occurrences?": the one host of the scope queue. An item whose
// routine is gone is dropped before it is ever shown.
import { useEffect } from "react";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { Button, Dialog } from "../../../../ui";
import { seriesOnly } from "../../model/routineEdits/changes";
import type { EditScope } from "../../model/routineEdits/edit";
import { liveRoutine } from "../../model/routines/occurrence";
import { formatDate } from "../../../../lib/dates/format";
import { finishScopeRequest, useScopeRequest } from "../../model/detail/scopeQueue";
import { answerScope } from "../../model/detail/taskEdits";
import { describeScopeChange } from "./scopeTexts";

export function ScopeDialog() {
  const engine = useEngineRecords();
  const request = useScopeRequest();
  const routine = request ? liveRoutine(engine, request.routineId) : undefined;

  useEffect(() => {
    if (request && !routine) finishScopeRequest(request);
  }, [request, routine]);

  if (!request || !routine) return null;
  const only = seriesOnly(request.patch);
  const date = request.occurrence.due ?? request.occurrence.occurrence;
  const change = describeScopeChange(engine, request.patch);
  const answer = (scope: EditScope | null) => {
    answerScope(engine, request, scope).catch((error: unknown) => console.error("Hollyvane: couldn't change the routine", error));
  };

  return (
    <Dialog label="Change which occurrences?" size="sm" position="middle" onClose={() => answer(null)}>
      <div className="scope-dialog">
        <h2 className="scope-dialog__title">Change which occurrences?</h2>
        <p className="scope-dialog__change">{[change, routine.title].filter(Boolean).join(" · ")}</p>
        <div className="scope-dialog__choices">
          <Button variant="secondary" disabled={only} autoFocus={!only} onClick={() => answer("this")}>
            {`This occurrence${date ? ` (${formatDate(date)})` : ""}`}
          </Button>
          {only && <p className="scope-dialog__note">A new repeat, how it counts, calendar, checklist or notes setting applies to the series.</p>}
          <Button variant="secondary" autoFocus={only} onClick={() => answer("following")}>
            This and following
          </Button>
          <Button variant="secondary" onClick={() => answer("all")}>
            All occurrences
          </Button>
          <Button variant="ghost" onClick={() => answer(null)}>
            Cancel
          </Button>
        </div>
      </div>
    </Dialog>
  );
}
