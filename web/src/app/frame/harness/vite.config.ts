// Builds the page that the frame's browser test drives.
import { testPageConfig } from "../../../test/testPage";

export default testPageConfig(import.meta.dirname, "frame");
