// Account: the account section of Settings (devices, pairing, sign-out,
// deletion). This index is the feature's only public door; the app hands the
// section its sign-out and forgetting through `AccountActionsContext`.
export { accountInSettings } from "./components/accountInSettings";
export { AccountActionsContext, type AccountActions } from "./components/accountActions";
export {
  buildLocalExport,
  exportFileName,
  type ExportCell,
  type ExportFile,
  type ExportNote,
  type ExportSource,
} from "./model/localExport";
export type { OtherAccountData } from "./model/otherAccount";
export type { OtherAccountAccess } from "./components/accountActions";
