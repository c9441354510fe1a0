// Pairing a desktop with an account, and its configuration.
export * from "./loopback";
export * from "./normalize";
export * from "./config";
export * from "./pair";
export * from "./signOut";
