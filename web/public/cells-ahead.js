// Begins reading the last account's cells before the application's code
// loads: reading them is most of a start, and the code takes a while to
// arrive and run. The app notes which database its last start opened; the
// read is handed to its engine only once the service confirms the same
// account and the same databases, and is dropped unread otherwise. A missing
// database is never created here, and a newer app's upgrade is never held
// up. Any failure leaves the app to read the cells itself.
(function () {
  try {
    var hint = JSON.parse(localStorage.getItem("hollyvane.cellsAhead") || "null");
    var last = localStorage.getItem("hollyvane.lastAccount");
    if (!hint || typeof hint.name !== "string" || typeof hint.account !== "string" || hint.account !== last) return;
    if (typeof indexedDB === "undefined" || typeof Promise === "undefined") return;
    var name = hint.name;
    if (performance.mark) performance.mark("hollyvane:cells ahead:start");
    var read = new Promise(function (resolve) {
      var request = indexedDB.open(name);
      request.onupgradeneeded = function () {
        // No such database: aborting leaves none behind.
        request.transaction.abort();
      };
      request.onerror = function () {
        resolve(null);
      };
      request.onblocked = function () {
        resolve(null);
      };
      request.onsuccess = function () {
        var db = request.result;
        db.onversionchange = function () {
          db.close();
        };
        try {
          if (!db.objectStoreNames.contains("cells")) {
            db.close();
            resolve(null);
            return;
          }
          var version = db.version;
          var all = db.transaction("cells", "readonly").objectStore("cells").getAll();
          all.onsuccess = function () {
            db.close();
            if (performance.mark) performance.mark("hollyvane:cells ahead:read");
            resolve({ version: version, rows: all.result });
          };
          all.onerror = function () {
            db.close();
            resolve(null);
          };
        } catch (e) {
          db.close();
          resolve(null);
        }
      };
    });
    window.hollyvaneCellsAhead = { name: name, read: read };
  } catch (e) {
    /* nothing read ahead; the app reads the cells itself */
  }
})();
