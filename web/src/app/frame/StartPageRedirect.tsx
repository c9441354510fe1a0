// `/` opens the start page chosen in the settings, replacing itself so the
// history never holds `/`.
import { Navigate } from "react-router";
import { general } from "../theme/general";
import { startPagePath } from "./startPage";

export function StartPageRedirect() {
  const [settings] = general.use();
  return <Navigate replace to={startPagePath(settings.startPage)} />;
}
