// Device-wide local-storage keys of the appearance (not per account).
import { DEVICE_KEYS, deviceKey } from "../../core/storage/keys";

export const GENERAL_KEY = deviceKey(DEVICE_KEYS.general);
export const PAINT_KEY = deviceKey(DEVICE_KEYS.paint);
