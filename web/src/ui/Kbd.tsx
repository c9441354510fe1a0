import type { ReactNode } from "react";
import { cx } from "./cx";
import "./Kbd.css";

/** A key cap. */
export function Kbd({ children, className }: { children: ReactNode; className?: string }) {
  return <kbd className={cx("ui-kbd", className)}>{children}</kbd>;
}
