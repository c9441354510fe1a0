// The service's API as the page uses it.
export * from "./config";
export * from "./errors";
export * from "./request";
export * from "./service";
export * from "./signup";
export * from "./googleScopes";
