// Builds the page that the keyboard and drag browser test drives.
import { testPageConfig } from "../../../test/testPage";

export default testPageConfig(import.meta.dirname, "keys-drag");
