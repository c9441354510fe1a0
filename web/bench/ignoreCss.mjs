// Lets Node load modules that import style sheets (the feature indexes do):
// a style sheet loads as an empty module.
import { register } from "node:module";

register(
  "data:text/javascript," +
    encodeURIComponent(`
export async function load(url, context, next) {
  if (url.endsWith(".css")) return { format: "module", source: "", shortCircuit: true };
  return next(url, context);
}`),
  import.meta.url,
);
