// Builds the page that the note editor's browser tests and benchmarks drive.
import { testPageConfig } from "../../../test/testPage";

export default testPageConfig(import.meta.dirname, "editor");
