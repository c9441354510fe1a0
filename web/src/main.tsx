// The entry module: local keys left under the former product name move to
// the current prefix before anything reads them; then the appearance, the
// desktop's link interception, and the application.
// The document's style sheet comes first, so every component's own styles
// follow it.
import "./ui/styles/index.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./app/boot/App";
import { TopBoundary } from "./app/boot/TopBoundary";
import { installDesktopStores } from "./app/boot/adapters";
import { interceptLinks } from "./app/links/intercept";
import { noteArrival } from "./app/moved/arrival";
import { desktopInvoke } from "./core/platform";
import { installErrorHandlers, reportError } from "./core/outbox";
import { setPageCrashReporter } from "./app/frame";
import { migrateFormerKeys } from "./core/storage/formerKeys";
import { applyStoredGeneral } from "./app/theme/apply";
import { markStep } from "./lib/timing";

// Every module is loaded and run by now.
markStep("page:modules");
migrateFormerKeys();
installErrorHandlers();
setPageCrashReporter((error, detail) => reportError("crash", error, detail));

const shell = desktopInvoke();
if (shell) installDesktopStores(shell);
else noteArrival();

applyStoredGeneral();

if (shell) interceptLinks(window);

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <TopBoundary onCrash={(error, componentStack) => reportError("crash", error, { componentStack })}>
        <App />
      </TopBoundary>
    </StrictMode>,
  );
}
