// The bridge object injected into the app's page before any of its scripts
// run. Its presence is how the page knows it runs on the desktop.
//
//   window.__HOLLYVANE__.invoke(command, args?, options?) → Promise
//     args: a plain object (sent as JSON), or an ArrayBuffer / typed array /
//           Blob (sent as the raw body, with options.headers)
//     resolves with the command's JSON answer, or an ArrayBuffer for raw bytes;
//     rejects with the command's error text (a string).
//
// Calls travel as POST requests on the IPC scheme; a Blob body would crash the
// web view's request reader, so it is read into an ArrayBuffer first.
#pragma once

#include <string_view>

namespace hollyvane::desktop {

inline constexpr std::string_view kIpcScheme = "hollyvane-ipc";

inline constexpr std::string_view kBridgeScript = R"js((function () {
  "use strict";
  if (window.top !== window || window.__HOLLYVANE__) return;
  var endpoint = "hollyvane-ipc://localhost/";
  function isBytes(value) {
    return value instanceof ArrayBuffer || ArrayBuffer.isView(value);
  }
  async function invoke(command, args, options) {
    var headers = {};
    var body;
    if (typeof Blob !== "undefined" && args instanceof Blob) args = await args.arrayBuffer();
    if (isBytes(args)) {
      body = args;
      headers["Content-Type"] = "application/octet-stream";
    } else {
      body = JSON.stringify(args === undefined ? {} : args);
      headers["Content-Type"] = "application/json";
    }
    var extra = options && options.headers;
    if (extra) {
      if (typeof Headers !== "undefined" && extra instanceof Headers) {
        extra.forEach(function (value, name) { headers[name] = value; });
      } else {
        var entries = Array.isArray(extra) ? extra : Object.entries(extra);
        for (var i = 0; i < entries.length; i++) headers[entries[i][0]] = String(entries[i][1]);
      }
    }
    var response;
    try {
      response = await fetch(endpoint + encodeURIComponent(String(command)), {
        method: "POST",
        headers: headers,
        body: body,
        cache: "no-store",
      });
    } catch (error) {
      throw "could not reach Hollyvane: " + (error && error.message ? error.message : String(error));
    }
    if (!response.ok) throw await response.text();
    var type = response.headers.get("Content-Type") || "";
    if (type.indexOf("application/octet-stream") === 0) return await response.arrayBuffer();
    var text = await response.text();
    return text === "" ? null : JSON.parse(text);
  }
  Object.defineProperty(window, "__HOLLYVANE__", {
    value: Object.freeze({ invoke: invoke }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
)js";

}  // namespace hollyvane::desktop
