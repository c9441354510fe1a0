// Placeholder entry until the stand-in is built.
console.log("devservice: not built yet");
