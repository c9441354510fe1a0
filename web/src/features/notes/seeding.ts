// The notes feature's part in a ready app: the default templates are seeded
// once the engine has synced, made on the service with the page's own calls.
import { noteFromTemplateCall } from "../../core/bodies/noteMaker";
import type { RecordEngine } from "../../core/data/engine";
import { watchTemplateSeeding, type SeedBodies } from "./model/templates/seed";

/** Starts seeding the default templates whenever they are missing; returns the stop. */
export function startTemplateSeeding(engine: RecordEngine, bodies: SeedBodies): () => void {
  return watchTemplateSeeding(engine, noteFromTemplateCall(engine), bodies);
}
