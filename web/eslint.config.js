// Lint for the web app: typescript-eslint's recommended rules, the React
// hooks rules, and the layer rules of src/ (see src/README.md). A layer
// imports only from the layers below it; a feature is reached only through
// its index.ts and imports only the features below it on the ladder
// (src/features/ladder.json); core/ and the features' models never import
// React.
import js from "@eslint/js";
import tseslint from "typescript-eslint";
import reactHooks from "eslint-plugin-react-hooks";
import { createNodeResolver, importX } from "eslint-plugin-import-x";
import { ladderZones, readLadder } from "./eslint.ladder.js";

/** Every feature folder, bottom of the ladder first; a folder left off it stops the lint. */
const FEATURES = readLadder(import.meta.dirname);

/** Files only tests and test pages use: they may reach test support and feature test helpers. */
const TEST_ONLY = [
  "src/**/*.test.ts",
  "src/**/*.test.tsx",
  "src/test/**",
  "src/**/testing/**",
  "src/**/testing.ts",
  "src/**/testSupport.ts",
  "src/**/harness/**",
];

const LAYER = "Layers import only downwards: lib ← ui, core ← bindings ← features ← app (see src/README.md).";
const DOOR = "Another feature is reached only through its index.ts.";

function layerZones({ tests }) {
  const zone = (target, from, message, except) => ({ target, from, message, ...(except ? { except } : {}) });
  const zones = [
    zone("./src/lib", ["./src/ui", "./src/core", "./src/bindings", "./src/features", "./src/app"], LAYER),
    zone("./src/ui", ["./src/core", "./src/bindings", "./src/features", "./src/app"], LAYER),
    zone("./src/core", ["./src/ui", "./src/bindings", "./src/features", "./src/app"], LAYER),
    zone("./src/bindings", ["./src/ui", "./src/features", "./src/app"], LAYER),
    zone("./src/features", ["./src/app"], LAYER),
    // Inside core, from the bottom up: platform and api, data, storage, stores, sync, then bodies and attachments.
    zone("./src/core/platform", "./src/core", "core/platform imports nothing else of core.", ["./platform"]),
    zone("./src/core/api", "./src/core", "core/api imports nothing else of core.", ["./api"]),
    zone("./src/core/data", "./src/core", "core/data imports nothing else of core.", ["./data"]),
    zone("./src/core/storage", "./src/core", "core/storage imports only core/data.", ["./storage", "./data"]),
    zone("./src/core/stores", "./src/core", "core/stores imports only data, storage and platform.", [
      "./stores",
      "./data",
      "./storage",
      "./platform",
    ]),
    zone("./src/core/sync", "./src/core", "core/sync imports only data, api, storage and stores.", [
      "./sync",
      "./data",
      "./api",
      "./storage",
      "./stores",
    ]),
    zone("./src/core/outbox", "./src/core", "core/outbox imports only platform, api, data, storage and stores.", [
      "./outbox",
      "./platform",
      "./api",
      "./data",
      "./storage",
      "./stores",
    ]),
  ];
  zones.push(...ladderZones(FEATURES));
  for (const name of FEATURES) {
    const door = tests ? ["./index.ts", "./testing"] : ["./index.ts"];
    zones.push(
      zone(
        ["./src/app", ...FEATURES.filter((other) => other !== name).map((other) => `./src/features/${other}`)],
        `./src/features/${name}`,
        DOOR,
        door,
      ),
      zone(
        `./src/features/${name}/model`,
        [`./src/features/${name}/components`, `./src/features/${name}/pages`],
        "A feature's model is plain logic: it never imports its components or pages.",
      ),
    );
  }
  if (!tests) zones.push(zone("./src", "./src/test", "Only tests and test pages import src/test."));
  return zones;
}

const NO_REACT = ["react", "react-dom", "react-dom/client", "react-router", "@testing-library/react"];

/** `no-restricted-imports` options: no React (core/, features' models), and sync state written only by sync. */
function restricted({ react, syncWriter }) {
  const options = {};
  if (react) {
    options.paths = NO_REACT.map((name) => ({
      name,
      message: "core/ and the features' models have no React: put React bindings in src/bindings/ or a feature's components.",
    }));
  }
  if (syncWriter) {
    options.patterns = [
      {
        group: ["**/core/sync/state"],
        importNames: ["changeSyncState"],
        message: "Only core/sync (and tests) write the sync state; read it with syncState and subscribeSyncState.",
      },
    ];
  }
  return ["error", options];
}

export default tseslint.config(
  { ignores: ["dist-desktop/**", "dist-web/**", "test-results/**", "node_modules/**", "public/**"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    rules: {
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_", caughtErrors: "none" }],
    },
  },
  {
    files: ["src/**/*.{ts,tsx}"],
    plugins: { "react-hooks": reactHooks, "import-x": importX },
    settings: {
      "import-x/resolver-next": [createNodeResolver({ extensions: [".ts", ".tsx", ".js", ".css"] })],
    },
    rules: {
      ...reactHooks.configs.flat.recommended.rules,
      "import-x/no-restricted-paths": ["error", { zones: layerZones({ tests: false }) }],
    },
  },
  {
    // Node-only tests hold no components; their use… names are Vitest fixtures, not hooks.
    files: ["src/**/*.test.ts", "src/test/**/*.ts"],
    rules: { "react-hooks/rules-of-hooks": "off" },
  },
  {
    files: TEST_ONLY,
    rules: { "import-x/no-restricted-paths": ["error", { zones: layerZones({ tests: true }) }] },
  },
  { files: ["src/**"], rules: { "no-restricted-imports": restricted({ syncWriter: true }) } },
  {
    files: ["src/core/**", "src/features/*/model/**"],
    rules: { "no-restricted-imports": restricted({ react: true, syncWriter: true }) },
  },
  { files: ["src/core/sync/**"], rules: { "no-restricted-imports": restricted({ react: true }) } },
  { files: TEST_ONLY, rules: { "no-restricted-imports": "off" } },
  {
    files: TEST_ONLY.map((pattern) => [pattern, "src/{core,features/*/model}/**"]),
    rules: { "no-restricted-imports": restricted({ react: true }) },
  },
);
