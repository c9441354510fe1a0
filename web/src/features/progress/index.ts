// Progress: ADHD mode's game. The rules (XP, coins, levels, quests, streak,
// boss) recomputed from synced records, rewards and redemptions, the
// feedback after a completion, the Progress page and the game overlay.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders. `register` adds the game's
// completion feedback to an engine; `startGameKeeper` runs with the ready state.
export * from "./model/settings";
export * from "./model/levels";
export { fnv1a32 } from "./model/hash";
export { countsForXp, taskCountsForXp, dropFor, type Award, type Drop } from "./model/awards";
export { gameData, spentMinutes, type GameData } from "./model/gameData";
export { completionOccurrences, type CompletionOccurrence } from "./model/occurrences";
export { weeklyRecap, type WeeklyRecap } from "./model/recap";
export { projectInScope, workedIntervals, workedMinutesOn, type WorkedInterval, type WorkedOptions } from "./model/worked";
export * from "./model/scope";
export { buildLedger, cachedLedger, ledgerDiff, type Ledger, type LedgerDiff, type Bonus } from "./model/ledger";
export { gameWeekStart, weekStartMessage } from "./model/weekStart";
export * from "./model/sessions";
export { readSessions, readRedemptions, SESSION_KINDS, type SessionKind, type SessionView, type RedemptionView } from "./model/records";
export * from "./model/rewards";
export * from "./model/texts";
export { xpSnapshot, xpDiff, noXpReason } from "./model/feedback";
export { turnAdhdOn, turnAdhdOff, resetProgress } from "./model/adhdMode";
export { lockQuests, setBoss } from "./model/writes";
export { bossCandidates, type BossCandidate } from "./model/boss";
export { weekStartDate } from "./model/streak";
export { confettiBurst, coinBurst } from "./components/bursts";
export { finishChime, levelChime } from "./components/chimes";
export { register as registerProgress } from "./register";
/** The ready state's keeper that locks each day's quests. */
export { startGameKeeper } from "./model/keeper";
export { GameOverlay } from "./components/GameOverlay";
export { useLedger, useGameData } from "./components/useLedger";
export { LevelBadge } from "./components/LevelBadge";
export { GameWidgetsOfferContext, switchAdhd, useSwitchAdhd, welcomeAdhd, type GameWidgetsOffer } from "./components/adhdSwitch";
export { adhdInSettings } from "./components/adhdInSettings";
export { ProjectPicker } from "./components/ProjectPicker";
export { AccountWide } from "./components/AccountWide";
export { useMetricsProject, type ScopeChoice } from "./components/useMetricsProject";
export const loadProgressPage = () => import("./pages/ProgressPage");
export { StoneStack } from "./components/StoneStack";
