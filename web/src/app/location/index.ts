// Which local data this page uses: the account's, the account-less older
// data, or new data; and removing it.
export * from "./current";
export * from "./localInfo";
export * from "./desktop";
export * from "./probe";
export * from "./choose";
export * from "./web";
