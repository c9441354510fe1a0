// The entry module: local keys left under the former product name move to
// the current prefix before anything reads them; then the appearance, the
// desktop's link interception, and the application.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./boot/App";
import { TopBoundary } from "./boot/TopBoundary";
import { installDesktopStores } from "./boot/adapters";
import { interceptLinks } from "./links/intercept";
import { noteArrival } from "./moved/arrival";
import { desktopInvoke } from "./platform";
import { migrateFormerKeys } from "./storage/formerKeys";
import { applyStoredGeneral } from "./theme/apply";
// Registers the engine's write hooks before the first write.
import "./tasks";
import "./styles/index.css";

migrateFormerKeys();

const shell = desktopInvoke();
if (shell) installDesktopStores(shell);
else noteArrival();

applyStoredGeneral();

if (shell) interceptLinks(window);

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <TopBoundary>
        <App />
      </TopBoundary>
    </StrictMode>,
  );
}
