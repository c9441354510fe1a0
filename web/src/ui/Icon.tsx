// The application's icon set: line drawings in a 16×16 box, stroked with the
// current colour. Each drawing is a list of parts: a path, or
// "c cx cy r" (circle), "f cx cy r" (filled dot), "F d" (filled path),
// "r x y w h radius" (rectangle).
import type { CSSProperties } from "react";
import "./Icon.css";

const DRAWINGS = {
  home: ["M2.5 7 8 2.5 13.5 7", "M4 6v7.5h8V6", "M6.5 13.5V10h3v3.5"],
  inbox: [
    "M2 9.5 3.8 3.5h8.4L14 9.5v3.5a.5.5 0 0 1-.5.5h-11a.5.5 0 0 1-.5-.5z",
    "M2 9.5h3.5l1 1.75h3l1-1.75H14",
  ],
  calendar: ["r 2 3 12 11 1.5", "M2 6.5h12", "M5.5 1.75v2.5", "M10.5 1.75v2.5"],
  today: ["r 2 3 12 11 1.5", "M2 6.5h12", "M5.5 1.75v2.5", "M10.5 1.75v2.5", "f 8 10.25 1.25"],
  upcoming: ["r 2 3 12 11 1.5", "M2 6.5h12", "M5.5 1.75v2.5", "M10.5 1.75v2.5", "M5.5 10.25h4.5", "M8.5 8.5l1.75 1.75L8.5 12"],
  note: ["M3.5 1.75h6l3 3v9.5h-9z", "M9.5 1.75v3h3", "M5.75 8h4.5", "M5.75 10.75h4.5"],
  graph: ["c 4 4.25 1.75", "c 12 5 1.75", "c 7.25 12 1.75", "M5.75 4.45l4.5.35", "M4.7 5.9l1.8 4.4", "M10.9 6.4 8.3 10.6"],
  board: ["r 2 2 3.25 9 1", "r 6.4 2 3.25 12 1", "r 10.75 2 3.25 6.5 1"],
  trash: ["M2.5 4h11", "M6 4V2.5h4V4", "M3.75 4l.75 9.5h7l.75-9.5", "M6.5 6.75v4.5", "M9.5 6.75v4.5"],
  settings: [
    "c 8 8 2",
    "c 8 8 4.75",
    "M8 1.5v1.75",
    "M8 12.75v1.75",
    "M1.5 8h1.75",
    "M12.75 8h1.75",
    "M3.4 3.4l1.25 1.25",
    "M11.35 11.35l1.25 1.25",
    "M3.4 12.6l1.25-1.25",
    "M11.35 4.65l1.25-1.25",
  ],
  plus: ["M8 3v10", "M3 8h10"],
  task: ["c 8 8 5.75", "M5.5 8.25l1.75 1.75 3.25-3.5"],
  more: ["f 3.5 8 1.1", "f 8 8 1.1", "f 12.5 8 1.1"],
  close: ["M4 4l8 8", "M12 4l-8 8"],
  check: ["M3 8.5l3.25 3.25L13 5"],
  search: ["c 7 7 4.25", "M10.25 10.25 13.75 13.75"],
  "chevron-down": ["M4 6l4 4 4-4"],
  "chevron-up": ["M4 10l4-4 4 4"],
  "chevron-right": ["M6 4l4 4-4 4"],
  "chevron-left": ["M10 4 6 8l4 4"],
  repeat: ["M2.75 7.5v-1a2 2 0 0 1 2-2h8", "M10.75 2.5l2 2-2 2", "M13.25 8.5v1a2 2 0 0 1-2 2h-8", "M5.25 13.5l-2-2 2-2"],
  pause: ["M5.5 3.5v9", "M10.5 3.5v9"],
  play: ["M5 3.25v9.5L12.5 8z"],
  coffee: [
    "M3 6h8v3.5a3.5 3.5 0 0 1-3.5 3.5h-1A3.5 3.5 0 0 1 3 9.5z",
    "M11 7h.75a1.75 1.75 0 0 1 0 3.5H11",
    "M5.5 1.75v2",
    "M8.5 1.75v2",
  ],
  stop: ["r 4 4 8 8 1.5"],
  target: ["c 8 8 5.75", "c 8 8 3", "f 8 8 0.9"],
  skip: ["M3.5 3.5 9.5 8l-6 4.5z", "M12.5 3.5v9"],
  link: [
    "M6.75 9.25l2.5-2.5",
    "M7.25 4.75l1-1a2.65 2.65 0 0 1 3.75 3.75l-1 1",
    "M8.75 11.25l-1 1a2.65 2.65 0 0 1-3.75-3.75l1-1",
  ],
  pin: ["M5.75 2h4.5", "M7 2v4L4.5 8.5v1h7v-1L9 6V2", "M8 9.5V14"],
  drag: ["f 6 4 1", "f 10 4 1", "f 6 8 1", "f 10 8 1", "f 6 12 1", "f 10 12 1"],
  subtask: ["M4 2.5v6.5a2 2 0 0 0 2 2h6.5", "M10.5 9l2 2-2 2"],
  expand: ["M9.5 2.5h4v4", "M13.5 2.5 9 7", "M6.5 13.5h-4v-4", "M2.5 13.5 7 9"],
  "arrow-left": ["M13 8H3", "M7 4 3 8l4 4"],
  "arrow-up": ["M8 13V3", "M4 7l4-4 4 4"],
  "arrow-down": ["M8 3v10", "M4 9l4 4 4-4"],
  sort: ["M5 2.5v11", "M2.5 11 5 13.5 7.5 11", "M11 13.5v-11", "M8.5 5 11 2.5 13.5 5"],
  "arrow-right": ["M3 8h10", "M9 4l4 4-4 4"],
  folder: ["M1.75 4.25a1 1 0 0 1 1-1h3.5l1.5 1.75h5.5a1 1 0 0 1 1 1v6.75a1 1 0 0 1-1 1H2.75a1 1 0 0 1-1-1z"],
  archive: ["r 1.75 2.5 12.5 3 1", "M3 5.5v7a1 1 0 0 0 1 1h8a1 1 0 0 0 1-1v-7", "M6.5 8.5h3"],
  "folder-plus": [
    "M1.75 4.25a1 1 0 0 1 1-1h3.5l1.5 1.75h5.5a1 1 0 0 1 1 1v6.75a1 1 0 0 1-1 1H2.75a1 1 0 0 1-1-1z",
    "M8 7.5v4",
    "M6 9.5h4",
  ],
  filter: ["M2 3h12l-4.5 5.25V13l-3-1.5V8.25z"],
  attach: ["M13 7.5 8 12.5a3.2 3.2 0 0 1-4.5-4.5L9 2.5a2.1 2.1 0 0 1 3 3L6.75 10.75a1.05 1.05 0 0 1-1.5-1.5L10 4.5"],
  menu: ["M2.5 4h11", "M2.5 8h11", "M2.5 12h11"],
  clock: ["c 8 8 5.75", "M8 4.75V8l2.25 1.5"],
  flag: ["M3.5 14V2.5", "M3.5 2.75h8l-1.75 3 1.75 3h-8"],
  color: ["M8 2c2.75 3 4.5 5.25 4.5 7.5a4.5 4.5 0 0 1-9 0C3.5 7.25 5.25 5 8 2z"],
  bell: ["M4 11V7a4 4 0 0 1 8 0v4l1.25 1.5H2.75z", "M6.5 14h3"],
  "bell-off": [
    "M4 11V7a4 4 0 0 1 .6-2.1",
    "M6 3.5A4 4 0 0 1 12 7v3",
    "M11.5 12.5H2.75L4 11",
    "M6.5 14h3",
    "M2 2l12 12",
  ],
  message: ["M2.5 3.5a1 1 0 0 1 1-1h9a1 1 0 0 1 1 1v6.5a1 1 0 0 1-1 1H7l-3 2.5v-2.5h-.5a1 1 0 0 1-1-1z"],
  image: ["r 2 2.5 12 11 1.5", "c 5.75 6 1.25", "M14 10.5l-3.5-3.5L4 13.5"],
  undo: ["M5.5 3 2.5 6l3 3", "M2.5 6h6.75a3.75 3.75 0 0 1 0 7.5H6"],
  external: [
    "M9 2.5h4.5V7",
    "M13.5 2.5 7.5 8.5",
    "M11.5 9.5v3a1 1 0 0 1-1 1h-7a1 1 0 0 1-1-1v-7a1 1 0 0 1 1-1h3",
  ],
  warning: ["M8 2.25 14.25 13.25H1.75z", "M8 6.5v3", "f 8 11.4 0.8"],
  alert: ["c 8 8 5.75", "M8 4.75v3.75", "f 8 11 0.85"],
  edit: ["M10.5 2.75l2.75 2.75-7.5 7.5H3v-2.75z", "M9 4.25 11.75 7"],
  list: ["M5.5 4h8", "M5.5 8h8", "M5.5 12h8", "f 2.75 4 0.9", "f 2.75 8 0.9", "f 2.75 12 0.9"],
  heading: ["M3 3v10", "M9.5 3v10", "M3 8h6.5", "M12 7.5l1.5-1v6.5"],
  indent: ["M2.5 3h11", "M7 6.5h6.5", "M7 9.5h6.5", "M2.5 13h11", "M2.5 6l2 2-2 2"],
  outdent: ["M2.5 3h11", "M7 6.5h6.5", "M7 9.5h6.5", "M2.5 13h11", "M4.5 6l-2 2 2 2"],
  bold: ["M4.5 2.75h4.25a2.6 2.6 0 0 1 0 5.25H4.5z", "M4.5 8h5a2.6 2.6 0 0 1 0 5.25h-5z"],
  checklist: ["M2.5 4l1.25 1.25L6 3", "M2.5 10l1.25 1.25L6 9", "M8.5 4.25h5", "M8.5 10.25h5"],
  keyboard: [
    "r 1.5 3.75 13 8.5 1.5",
    "M4.25 6.5h.01",
    "M6.75 6.5h.01",
    "M9.25 6.5h.01",
    "M11.75 6.5h.01",
    "M4.75 9.5h6.5",
  ],
  theme: ["c 8 8 5.75", "F M8 2.25a5.75 5.75 0 0 1 0 11.5z"],
  table: ["r 2 2.5 12 11 1.5", "M2 6.25h12", "M2 9.75h12", "M6.5 2.5v11"],
  timeline: ["r 2 3 7 2 1", "r 5 7 8.5 2 1", "r 3.5 11 6 2 1"],
  copy: ["r 5.5 5.5 8 8 1.5", "M10.5 5.5v-2a1 1 0 0 0-1-1h-6a1 1 0 0 0-1 1v6a1 1 0 0 0 1 1h2"],
  "eye-off": [
    "M6.2 3.8A6.6 6.6 0 0 1 8 3.5c4 0 6.5 4.5 6.5 4.5a12 12 0 0 1-1.9 2.5",
    "M10.3 10.9A5.8 5.8 0 0 1 8 12.5C4 12.5 1.5 8 1.5 8a11.9 11.9 0 0 1 2.6-3.1",
    "M6.6 6.6a2 2 0 0 0 2.8 2.8",
    "M2 2l12 12",
  ],
  sync: [
    "M2.75 7.25a5.25 5.25 0 0 1 9.6-2.5",
    "M13.25 8.75a5.25 5.25 0 0 1-9.6 2.5",
    "M12.75 1.75v3h-3",
    "M3.25 14.25v-3h3",
  ],
  eye: ["M1.5 8S4 3.5 8 3.5 14.5 8 14.5 8 12 12.5 8 12.5 1.5 8 1.5 8z", "c 8 8 2"],
  code: ["M5.5 4.5 2 8l3.5 3.5", "M10.5 4.5 14 8l-3.5 3.5", "M9 3l-2 10"],
  "layout-one": ["r 2 2.5 12 11 1.5"],
  "layout-columns": ["r 2 2.5 12 11 1.5", "M8 2.5v11"],
  "layout-rows": ["r 2 2.5 12 11 1.5", "M2 8h12"],
  "layout-three": ["r 2 2.5 12 11 1.5", "M6 2.5v11", "M10 2.5v11"],
  "layout-main-side": ["r 2 2.5 12 11 1.5", "M9.5 2.5v11"],
  "layout-grid": ["r 2 2.5 12 11 1.5", "M8 2.5v11", "M2 8h12"],
  coin: ["c 8 8 5.75", "c 8 8 3.25"],
  trophy: [
    "M5 2.5h6v3.5a3 3 0 0 1-6 0z",
    "M5 3.5H2.75v1a2.25 2.25 0 0 0 2.4 2.25",
    "M11 3.5h2.25v1a2.25 2.25 0 0 1-2.4 2.25",
    "M8 9v2.5",
    "M5.5 13.5h5",
    "M6.25 13.5l.5-2h2.5l.5 2",
  ],
  star: ["M8 1.75l1.9 3.95 4.3.55-3.15 3 .8 4.25L8 11.4l-3.85 2.1.8-4.25-3.15-3 4.3-.55z"],
  gift: [
    "r 2 5.5 12 3 1",
    "M3 8.5v5h10v-5",
    "M8 5.5v8",
    "M8 5.5C7 3 4.5 2.5 4.5 4s2 1.5 3.5 1.5",
    "M8 5.5c1-2.5 3.5-3 3.5-1.5S9.5 5.5 8 5.5",
  ],
  voucher: [
    "M2 4.5a1 1 0 0 1 1-1h10a1 1 0 0 1 1 1v2a1.5 1.5 0 0 0 0 3v2a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1v-2a1.5 1.5 0 0 0 0-3z",
    "M10 3.5v1.25",
    "M10 7.4v1.2",
    "M10 11.25v1.25",
  ],
  lock: ["r 3 7 10 7 1.5", "M5.25 7V5a2.75 2.75 0 0 1 5.5 0v2", "M8 9.75v1.5"],
  user: ["c 8 5.5 2.75", "M2.75 14a5.25 5.25 0 0 1 10.5 0"],
  info: ["c 8 8 5.75", "M8 7.25v4", "f 8 5 0.85"],
  sparkle: ["M8 2l1.3 3.7L13 7l-3.7 1.3L8 12l-1.3-3.7L3 7l3.7-1.3z", "M12.5 11.5v3", "M11 13h3"],
  chart: ["M2.5 13.5h11", "M4.5 11V8", "M8 11V4", "M11.5 11V6.5"],
  size: ["M2.5 10.5 10.5 2.5l3 3-8 8z", "M5 8l1.25 1.25", "M7 6l1.25 1.25", "M9 4l1.25 1.25"],
  shield: ["M8 1.75 13 3.5v4.25c0 3-2.1 5.4-5 6.5-2.9-1.1-5-3.5-5-6.5V3.5z"],
  users: [
    "c 6 5.5 2.25",
    "M1.75 13.5a4.25 4.25 0 0 1 8.5 0",
    "M10.5 3.4a2.25 2.25 0 0 1 0 4.2",
    "M12 9.6a4.25 4.25 0 0 1 2.25 3.9",
  ],
  server: [
    "r 2 2.5 12 4.5 1.25",
    "r 2 9 12 4.5 1.25",
    "M4.75 4.75h.01",
    "M4.75 11.25h.01",
    "M8 4.75h4",
    "M8 11.25h4",
  ],
} as const satisfies Record<string, readonly string[]>;

export type IconName = keyof typeof DRAWINGS;

export const ICON_NAMES = Object.keys(DRAWINGS) as IconName[];

function part(drawing: string, key: number) {
  const kind = drawing[0];
  if (kind === "M") return <path key={key} d={drawing} />;
  const args = drawing.slice(2);
  if (kind === "F") return <path key={key} d={args} fill="currentColor" stroke="none" />;
  const n = args.split(" ").map(Number);
  if (kind === "c") return <circle key={key} cx={n[0]} cy={n[1]} r={n[2]} />;
  if (kind === "f") return <circle key={key} cx={n[0]} cy={n[1]} r={n[2]} fill="currentColor" stroke="none" />;
  return <rect key={key} x={n[0]} y={n[1]} width={n[2]} height={n[3]} rx={n[4]} />;
}

export interface IconProps {
  name: IconName;
  size?: number;
  strokeWidth?: number;
  className?: string;
  style?: CSSProperties;
}

export function Icon({ name, size = 16, strokeWidth = 1.5, className, style }: IconProps) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 16 16"
      fill="none"
      stroke="currentColor"
      strokeWidth={strokeWidth}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
      className={className ? `ui-icon ${className}` : "ui-icon"}
      style={style}
    >
      {DRAWINGS[name].map(part)}
    </svg>
  );
}
