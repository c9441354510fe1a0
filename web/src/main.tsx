import { StrictMode } from "react";
import { createRoot } from "react-dom/client";

function App() {
  return <main style={{ font: "16px system-ui", padding: 32 }}>Hollyvane</main>;
}

const root = document.getElementById("root");
if (root) createRoot(root).render(<StrictMode><App /></StrictMode>);
