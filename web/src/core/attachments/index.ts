// Attachments: files named by their hash, kept locally, uploaded in
// resumable chunks and shown through safe object URLs. Their React binding
// is in src/bindings.
export * from "./sha256";
export * from "./hash";
export * from "./files";
export * from "./refs";
export * from "./transport";
export * from "./uploadQueue";
export * from "./urls";
export * from "./manager";
export * from "./open";
