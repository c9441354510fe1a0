// Writes src/ui/styles/palette.css from the palette module: `npm run palette`
// after changing the default appearance's colours.
import { writeFileSync } from "node:fs";
import { resolve } from "node:path";
import { defaultColoursCss } from "../src/lib/theme/defaultsCss";

writeFileSync(resolve(import.meta.dirname, "../src/ui/styles/palette.css"), defaultColoursCss());
