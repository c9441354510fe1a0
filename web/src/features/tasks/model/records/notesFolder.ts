// The notes-folder choice of the project dialogs: none, a folder, or a new
// root folder named after the project, made when the dialog saves.

export const CREATE_FOLDER = "create";

/** null: none; CREATE_FOLDER: make one named after the project; else a folder id. */
export type FolderPick = string | null;

/** "Create folder “<name>”" is offered for a name that is not blank and that no folder has (trimmed, any case). */
export function offersCreateFolder(name: string, folders: readonly { name: string }[]): boolean {
  const wanted = name.trim().toLocaleLowerCase();
  return wanted !== "" && !folders.some((f) => f.name.trim().toLocaleLowerCase() === wanted);
}
