// Entry of the kit gallery. The query picks the appearance:
// ?theme=dark&palette=sepia&accent=blue&cvd=standard&glare=1; apply=0 leaves
// the page as the boot script painted it.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { applyGeneral, bootPaint, readGeneralValues, type GeneralSettings } from "../../app/theme";
import { toast, Toaster } from "../../ui";
import { Gallery } from "./Gallery";

const params = new URLSearchParams(location.search);

function settingsFromQuery(): GeneralSettings {
  const raw: Record<string, unknown> = {};
  for (const key of ["theme", "palette", "accent", "cvd", "lineSpacing", "dateFormat", "timeFormat"]) {
    const v = params.get(key);
    if (v !== null) raw[key] = v;
  }
  if (params.get("glare") === "1") raw.reduceGlare = true;
  const scale = params.get("fontScale");
  if (scale !== null) raw.fontScale = Number(scale);
  return readGeneralValues(raw);
}

const settings = settingsFromQuery();
if (params.get("apply") !== "0") applyGeneral(settings);

// Hooks for the browser tests.
Object.assign(window, { gallery: { applyGeneral, bootPaint, readGeneralValues, toast, settings } });

const root = document.getElementById("root");
if (root)
  createRoot(root).render(
    <StrictMode>
      <Gallery />
      <Toaster />
    </StrictMode>,
  );
