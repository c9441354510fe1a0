// The ranking context a component uses: today, the stored What next options
// and the minutes one point takes.
import type { RecordEngine } from "../../../core/data/engine";
import { localDateOf } from "../../../lib/dates/calendar";
import { sizeTimes } from "../../metrics";
import { gameData } from "../../progress";
import type { RankingContext } from "../model/ranking";
import type { WhatNextOptions } from "../model/prefs";

export function rankingContext(engine: RecordEngine, options: WhatNextOptions): RankingContext {
  const now = engine.now();
  return { today: localDateOf(now), minutes: options.minutes, energy: options.energy, minutesPerPoint: sizeTimes(gameData(engine), now).minutesPerPoint };
}
