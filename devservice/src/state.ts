/** Runtime settings that the test controls may change while the service runs. */
export interface LiveSettings {
  /** Cells per pull page. */
  pageSize: number;
  /** The address the service reports having moved to, or null. */
  movedTo: string | null;
}
