// Lets Node benchmarks load the pure models that reach another feature
// through its index (which also exports that feature's pages): a style
// sheet loads as an empty module.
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
