import { defineConfig, type Plugin } from "vite";
import react from "@vitejs/plugin-react";
import { APPEARANCE_DEFAULTS } from "./src/lib/theme/appearance";
import { colorsFor } from "./src/lib/theme/paint";

// The default appearance's background, light and dark, from the palette module.
const LIGHT_BG = colorsFor(APPEARANCE_DEFAULTS, false).bg;
const DARK_BG = colorsFor(APPEARANCE_DEFAULTS, true).bg;

// Two builds from one source. The desktop build is embedded into the
// executable; the web build is served by the service and carries the
// manifest and home-screen tags a browser install needs.
function webOnlyTags(mode: string): Plugin {
  return {
    name: "hollyvane-web-tags",
    generateBundle() {
      if (mode !== "web") return;
      this.emitFile({
        type: "asset",
        fileName: "manifest.webmanifest",
        source: JSON.stringify(
          {
            name: "Hollyvane",
            short_name: "Hollyvane",
            description: "Hollyvane: notes, tasks and calendar, in one calm place.",
            start_url: "/",
            scope: "/",
            display: "standalone",
            background_color: LIGHT_BG,
            theme_color: LIGHT_BG,
            icons: [
              { src: "/brand/icon-192.png", sizes: "192x192", type: "image/png" },
              { src: "/brand/icon-512.png", sizes: "512x512", type: "image/png" },
              { src: "/brand/favicon.svg", sizes: "any", type: "image/svg+xml" },
            ],
          },
          null,
          2,
        ),
      });
    },
    transformIndexHtml() {
      if (mode !== "web") return [];
      return [
        { tag: "link", attrs: { rel: "manifest", href: "/manifest.webmanifest" }, injectTo: "head" },
        { tag: "meta", attrs: { name: "theme-color", content: LIGHT_BG, media: "(prefers-color-scheme: light)" }, injectTo: "head" },
        { tag: "meta", attrs: { name: "theme-color", content: DARK_BG, media: "(prefers-color-scheme: dark)" }, injectTo: "head" },
        { tag: "meta", attrs: { name: "apple-mobile-web-app-capable", content: "yes" }, injectTo: "head" },
        { tag: "meta", attrs: { name: "mobile-web-app-capable", content: "yes" }, injectTo: "head" },
        { tag: "link", attrs: { rel: "apple-touch-icon", href: "/brand/icon-180.png" }, injectTo: "head" },
      ];
    },
  };
}

export default defineConfig(({ mode }) => ({
  plugins: [react(), webOnlyTags(mode)],
  define: {
    __HOLLYVANE_BUILD__: JSON.stringify(mode === "web" ? "web" : "desktop"),
  },
  build: {
    outDir: mode === "web" ? "dist-web" : "dist-desktop",
    emptyOutDir: true,
    // Module preloads are written as tags (not a runtime polyfill script),
    // so the page keeps no inline script and the policy needs no extra hash.
    modulePreload: { polyfill: false },
    rollupOptions: {
      input: { index: "index.html", privacy: "privacy.html" },
    },
  },
  server: { port: 5174, strictPort: true },
}));
