export { openExternal, interceptLinks } from "./intercept";
export { outsideAddress, outsideLinkOf } from "./outside";
