import type { SignupSettings } from "./account/signup.js";

/** Runtime settings that the test controls may change while the service runs. */
export interface LiveSettings {
  /** Cells per pull page. */
  pageSize: number;
  /** The address the service reports having moved to, or null. */
  movedTo: string | null;
  /** Whether new accounts are taken, and the waitlist's state. */
  signup: SignupSettings;
  /** Drive status per account, as tests set it; missing = not connected. */
  drive: Map<string, Record<string, unknown>>;
}
