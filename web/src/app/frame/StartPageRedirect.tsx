// `/` opens the start page chosen in the settings, replacing itself so the
// history never holds `/`.
import { Navigate } from "react-router";
import { useSettings } from "../../bindings/settings";
import { general } from "../theme/general";
import { startPagePath } from "./startPage";

export function StartPageRedirect() {
  const [settings] = useSettings(general);
  return <Navigate replace to={startPagePath(settings.startPage)} />;
}
