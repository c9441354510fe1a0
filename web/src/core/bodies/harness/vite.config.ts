// Builds the page that the note-body and attachment browser tests drive.
import { testPageConfig } from "../../../test/testPage";

export default testPageConfig(import.meta.dirname, "bodies", { plain: true });
