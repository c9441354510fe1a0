// Lint for the stand-in: ESLint's and typescript-eslint's recommended rules over
// the sources, the tests and the configs. `npm run lint` prints file:line per finding.
import js from "@eslint/js";
import { defineConfig } from "eslint/config";
import tseslint from "typescript-eslint";

export default defineConfig(
  { ignores: ["dist/", "data/"] },
  js.configs.recommended,
  tseslint.configs.recommended,
);
