// Import: reading other apps' exports on this device: the archive layer
// (ZIP, gzip, tar), the bundle a source reader gives, the readers, the
// engine that plans and writes an import, the import dialog and the
// Import page of the settings.
// This index is the feature's only public door.
export { readZipDirectory, normalisePath, type ZipEntry } from "./model/archive/zip";
export { ImportError } from "./model/archive/importError";
export { gunzip } from "./model/archive/decompress";
export { readTar } from "./model/archive/tar";
export { crc32 } from "./model/archive/crc32";
export { inflateRaw } from "./model/archive/inflate";
export { openImportFiles, isJunkPath, extension, baseName, dirName, type ImportFile, type PickedFile } from "./model/archive/openFiles";
export * from "./model/bundle";
export { importSources, importSourceOf, TAKEOUT_ADDRESS, VAULT_ZIP_HELP, type ImportSource } from "./model/sources";
export { readImportSource, importReaders, type ImportContext, type ReadContext, type ImportReader } from "./model/read/source";
export { importPlan, defaultImportTarget, effectiveBundle, duplicateCount, type ImportTarget, type ImportPlan, type ImportDuplicates, type ProjectTarget, type FolderTarget } from "./model/engine/plan";
export { runImport, undoImport, ImportRunError, type ImportResult, type ImportProgress, type RunOptions } from "./model/engine/run";
export { pastImports, IMPORT_TYPE, type PastImport, type ImportCounts } from "./model/engine/existing";
export { removeImport, type Removal } from "./model/engine/removal";
export { willAddSummary, pastImportSummary, addsAnything, counted } from "./model/engine/texts";
export { openImportDialog, closeImportDialog, importDialogRequest, type ImportDialogRequest } from "./model/dialogRequest";
/** The import wizard; the frame mounts it while a request exists. */
export const loadImportDialog = () => import("./components/ImportDialog");
/** The Import section of Settings (loads with the settings). */
export { importInSettings } from "./components/importInSettings";
export { importPalette } from "./components/palette";
