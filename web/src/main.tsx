// The entry module: local keys left under the former product name move to
// the current prefix before anything reads them, then the application mounts.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { migrateFormerKeys } from "./storage/formerKeys";

migrateFormerKeys();

function App() {
  return <main style={{ font: "16px system-ui", padding: 32 }}>Hollyvane</main>;
}

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}
