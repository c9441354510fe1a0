// Builds the page that the frame's browser test drives, into its own folder;
// the shipped builds never include it.
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import { resolve } from "node:path";

const here = import.meta.dirname;

export default defineConfig({
  root: here,
  publicDir: resolve(here, "../../../public"),
  plugins: [react()],
  define: { __HOLLYVANE_BUILD__: JSON.stringify("web") },
  logLevel: "warn",
  build: {
    outDir: resolve(here, "../../../test-results/frame-dist"),
    emptyOutDir: true,
    modulePreload: { polyfill: false },
  },
});
