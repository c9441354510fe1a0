// The outboxes: error reports the app makes about itself, and the user's
// feedback, both kept on the device until the service takes them.
export * from "./scrub";
export * from "./describe";
export { ErrorReporter, REPORT_LIMITS, type ReportKind, type StoredReport, type ReporterDeps, type SendResult } from "./errorReporter";
export { errorReporter, reportError, installErrorHandlers, bindErrorReporter, currentPlatform, currentRoute } from "./reporting";
export * from "./feedbackOutbox";
