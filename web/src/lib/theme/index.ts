// Colour maths: colours and contrast, the palettes and accents, the full set
// of computed interface colours, project colours, and the paint (root
// attributes, custom properties, the boot script's cache) for an appearance.
export * from "./colour";
export * from "./palettes";
export * from "./compute";
export * from "./appearance";
export * from "./paint";
export * from "./projectColours";
