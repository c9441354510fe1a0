/// <reference types="vite/client" />
// "desktop" or "web": which of the two builds this bundle is.
declare const __HOLLYVANE_BUILD__: "desktop" | "web";
