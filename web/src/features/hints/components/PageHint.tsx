// One-time hints on pages: a soft strip with a flag, the text and "Got it".
// Dismissing writes the onboarding record, so the hint is gone everywhere.
import { useCallback, type ReactNode } from "react";
import { useEngineRecords } from "../../../bindings/engineContext";
import { IconButton } from "../../../ui/Button";
import { Icon } from "../../../ui/Icon";
import { dismissedHints, dismissHint } from "../model/hints";
import "./pageHint.css";

/** Whether the hint still shows, and its dismissal. */
export function useHint(id: string): { show: boolean; dismiss: () => void } {
  const engine = useEngineRecords();
  const show = !dismissedHints(engine).has(id);
  const dismiss = useCallback(() => {
    dismissHint(engine, id).catch((error: unknown) => console.error("Hollyvane: couldn't hide the hint", error));
  }, [engine, id]);
  return { show, dismiss };
}

export function PageHint({ id, text }: { id: string; text: ReactNode }) {
  const { show, dismiss } = useHint(id);
  if (!show) return null;
  return (
    <div className="page-hint" role="note" data-hint={id}>
      <Icon name="flag" size={14} className="page-hint__icon" />
      <span className="page-hint__text">{text}</span>
      <IconButton label="Got it" icon="close" size="xs" onClick={dismiss} className="page-hint__close" />
    </div>
  );
}
