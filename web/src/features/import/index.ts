// Import: reading other apps' exports on this device. So far the archive
// layer (ZIP, gzip, tar); the engine, the readers and the dialog build on it.
// This index is the feature's only public door.
export { readZipDirectory, normalisePath, type ZipEntry } from "./model/archive/zip";
export { ImportError } from "./model/archive/importError";
export { gunzip } from "./model/archive/decompress";
export { readTar } from "./model/archive/tar";
export { crc32 } from "./model/archive/crc32";
export { inflateRaw } from "./model/archive/inflate";
export { openImportFiles, isJunkPath, extension, baseName, dirName, type ImportFile, type PickedFile } from "./model/archive/openFiles";
