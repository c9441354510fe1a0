// Boot's dependencies in the running page.
import { apiConfig } from "../../core/api/config";
import { serviceApi } from "../../core/api/service";
import { accountProbe } from "../location/probe";
import { desktopInvoke } from "../../core/platform";
import { carryOverOnce } from "../../core/stores/carryOver";
import { readCellsAhead } from "../../core/stores/open";
import { openAttachmentFiles, openNoteBodies } from "./adapters";
import { ME_LIMIT_MS, type BootDeps } from "./boot";
import { openEngine } from "./openEngine";

export function pageBootDeps(): BootDeps {
  return {
    shell: desktopInvoke(),
    api: apiConfig,
    carryOver: carryOverOnce,
    me: () => serviceApi.me(),
    meLimitMs: ME_LIMIT_MS,
    probe: accountProbe(),
    readAhead: readCellsAhead,
    openEngine,
    openBodies: openNoteBodies,
    openAttachments: openAttachmentFiles,
  };
}
