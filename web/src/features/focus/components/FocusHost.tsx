// What the timer puts around every page: the watcher, the floating timer
// and the What next dialog.
import { useBottomBarCount } from "../../../ui/bottomBars";
import { useIsPhone } from "../../../ui/useMediaQuery";
import { closeWhatNext, useFocusState } from "./focusStore";
import { TimerPill } from "./TimerPill";
import { TimerWatcher } from "./TimerWatcher";
import { WhatNextDialog } from "./WhatNextDialog";

export interface FocusHostProps {
  adhd: boolean;
  pathname: string;
  keyboardOpen: boolean;
}

/** Pages with room of their own for the timer, where the pill would only cover them on a phone. */
const PHONE_FULL = [/^\/notes\/[^/]+/, /^\/task\//, /^\/focus/];

export function FocusHost({ adhd, pathname, keyboardOpen }: FocusHostProps) {
  const phone = useIsPhone();
  const bars = useBottomBarCount();
  const { whatNext } = useFocusState();
  const shown = adhd && bars === 0 && !keyboardOpen && !pathname.startsWith("/focus") && !(phone && PHONE_FULL.some((p) => p.test(pathname)));
  return (
    <>
      <TimerWatcher adhd={adhd} />
      <TimerPill shown={shown} />
      {adhd && whatNext && <WhatNextDialog onClose={closeWhatNext} />}
    </>
  );
}
