// The updater's state machine: events and the phases they apply in. Any
// other combination leaves the state as it is.
import type { Problem, Reason, Release, Stage, UpdateContext, UpdaterState } from "./types";

export type UpdaterEvent =
  | { readonly type: "context"; readonly ctx: UpdateContext }
  | { readonly type: "check" }
  | { readonly type: "none"; readonly at: number }
  | { readonly type: "found"; readonly release: Release; readonly at: number }
  | { readonly type: "progress"; readonly received: number; readonly total: number | null }
  | { readonly type: "downloaded" }
  | { readonly type: "failed"; readonly stage: Stage; readonly reason: Reason; readonly at: number }
  | { readonly type: "restart" }
  | { readonly type: "restart-cancelled" };

/** Updates apply when the shell names a feed and the program can replace itself. */
export function updatesApply(ctx: UpdateContext | null): boolean {
  return ctx !== null && ctx.endpoint !== null && ctx.install === "app";
}

function restingPhase(state: UpdaterState): UpdaterState["phase"] {
  return updatesApply(state.ctx) ? { name: "idle" } : { name: "off" };
}

export function transition(state: UpdaterState, event: UpdaterEvent): UpdaterState {
  const { phase } = state;
  switch (event.type) {
    case "context": {
      const next = { ...state, ctx: event.ctx };
      return { ...next, phase: restingPhase(next) };
    }
    case "check":
      return phase.name === "idle" ? { ...state, phase: { name: "checking" } } : state;
    case "none":
      return phase.name === "checking" ? { ...state, phase: { name: "idle" }, checkedAt: event.at, problem: null } : state;
    case "found":
      return phase.name === "checking"
        ? {
            ...state,
            phase: { name: "downloading", release: event.release, received: 0, total: null },
            checkedAt: event.at,
            problem: null,
          }
        : state;
    case "progress":
      return phase.name === "downloading" ? { ...state, phase: { ...phase, received: event.received, total: event.total } } : state;
    case "downloaded":
      return phase.name === "downloading" ? { ...state, phase: { name: "ready", release: phase.release } } : state;
    case "failed": {
      const problem: Problem = { stage: event.stage, reason: event.reason, at: event.at };
      return {
        ...state,
        phase: restingPhase(state),
        checkedAt: event.stage === "check" ? event.at : state.checkedAt,
        problem,
      };
    }
    case "restart":
      return phase.name === "ready" ? { ...state, phase: { name: "restarting", release: phase.release } } : state;
    case "restart-cancelled":
      return phase.name === "restarting" ? { ...state, phase: { name: "ready", release: phase.release } } : state;
  }
}
