// Charts drawn as SVG: every chart is a focusable group read value by value
// with the keyboard, with a hidden table of its values and a spoken summary.
import "./charts.css";

export { BarChart, type BarChartProps } from "./BarChart";
export { LineChart, type LineChartProps } from "./LineChart";
export { ChartCard, SectionCard, type ChartCardProps } from "./ChartCard";
export { abbreviate, formatValue, type ChartFormat, type FormatName } from "./format";
export { niceTicks, wantedTicks } from "./ticks";
export { fullLabel, shortDate, xTicks, type XType } from "./xLabels";
export { barSummary, lineSummary } from "./summary";
export type { Series } from "./series";
