// Builds the kit gallery, a page used only by the browser tests.
import { testPageConfig } from "../testPage";

export default testPageConfig(import.meta.dirname, "gallery");
