// Browser suites run here once they exist.
console.log("browser tests: none yet");
