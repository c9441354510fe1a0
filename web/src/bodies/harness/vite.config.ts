// Builds the page that the note-body and attachment browser tests drive, into
// its own folder; the shipped builds never include it.
import { defineConfig } from "vite";
import { resolve } from "node:path";

const here = import.meta.dirname;

export default defineConfig({
  root: here,
  publicDir: false,
  define: { __HOLLYVANE_BUILD__: JSON.stringify("web") },
  logLevel: "warn",
  build: {
    outDir: resolve(here, "../../../test-results/bodies-dist"),
    emptyOutDir: true,
    modulePreload: { polyfill: false },
  },
});
