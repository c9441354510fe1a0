// Note bodies: collaborative documents per note, saved at once and synced
// with the service.
export * from "../../lib/base64";
export * from "./docSync";
export * from "./slots";
export * from "./stateVectors";
export * from "./transport";
export * from "./watch";
export * from "./open";
export * from "../../bindings/bodiesContext";
