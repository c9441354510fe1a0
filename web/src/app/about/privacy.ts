// The `privacy` settings group: whether error reports go to the service.
import { boolField, settingsSection } from "../../core/data/settings";

export interface PrivacySettings {
  errorReports: boolean;
}

export const privacySettings = settingsSection<PrivacySettings>("privacy", { errorReports: true }, { errorReports: ["error_reports", boolField] });
