/*
 * Builds the JavaScript that gives the page its way to call the shell, with a random token written
 * into it. The script does nothing in a subframe or when the bridge object already exists. Its
 * invoke picks a route per call: bytes go as a POST request, and so does JSON when the command
 * answers bytes, the text is longer than 8192 characters or no message handler exists. Other JSON
 * goes as one script message of token, command and arguments, separated by line breaks.
 */
#include "shell/bridge_script.hpp"

#include <sys/random.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace hollyvane::desktop {

namespace {

// `TOKEN` is replaced by the launch's token. A Blob body would crash the web
// view's request reader, so Blobs are read into an ArrayBuffer first.
constexpr std::string_view kScript = R"js((function (token) {
  "use strict";
  if (window.top !== window || window.__HOLLYVANE__) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers.hollyvane;
  var endpoint = "hollyvane-ipc://localhost/";
  var answersBytes = { files_get: true };
  // Script messages are quickest for small arguments; large ones travel
  // faster as a request body.
  var largeArguments = 8192;

  function isBytes(value) {
    return value instanceof ArrayBuffer || ArrayBuffer.isView(value);
  }
  function message(error) {
    if (typeof error === "string") return error;
    return error && typeof error.message === "string" ? error.message : String(error);
  }
  // A failed call rejects with an Error that carries the shell's code and
  // message ({"code","message"} on the wire); any other failure, such as an
  // unreachable shell, has the code "failed".
  function failure(text) {
    var code = "failed";
    var shown = text;
    try {
      var answer = JSON.parse(text);
      if (answer && typeof answer.code === "string" && typeof answer.message === "string") {
        code = answer.code;
        shown = answer.message;
      }
    } catch (notJson) {}
    var error = new Error(shown);
    error.code = code;
    return error;
  }
  async function viaRequest(command, body, headers) {
    headers["x-hollyvane-bridge"] = token;
    // The length travels ahead of the body, so the shell can refuse a body
    // over its limit before reading it.
    headers["x-hollyvane-length"] = String(body.byteLength);
    var response;
    try {
      response = await fetch(endpoint + encodeURIComponent(command), {
        method: "POST",
        headers: headers,
        body: body,
        cache: "no-store",
      });
    } catch (error) {
      throw failure("could not reach Hollyvane: " + message(error));
    }
    if (!response.ok) throw failure(await response.text());
    var type = response.headers.get("Content-Type") || "";
    if (type.indexOf("application/octet-stream") === 0) return await response.arrayBuffer();
    var text = await response.text();
    return text === "" ? null : JSON.parse(text);
  }
  async function invoke(command, args, options) {
    command = String(command);
    if (typeof Blob !== "undefined" && args instanceof Blob) args = await args.arrayBuffer();
    if (isBytes(args)) {
      var headers = { "Content-Type": "application/octet-stream" };
      var extra = options && options.headers;
      if (extra) {
        if (typeof Headers !== "undefined" && extra instanceof Headers) {
          extra.forEach(function (value, name) { headers[name] = value; });
        } else {
          var entries = Array.isArray(extra) ? extra : Object.entries(extra);
          for (var i = 0; i < entries.length; i++) headers[entries[i][0]] = String(entries[i][1]);
        }
      }
      return viaRequest(command, args, headers);
    }
    var json = JSON.stringify(args === undefined ? {} : args);
    // A call whose answer may be raw bytes (options.bytes) travels as a request.
    var bytes = answersBytes[command] || (options && options.bytes === true);
    if (bytes || !handler || json.length > largeArguments) {
      return viaRequest(command, new TextEncoder().encode(json), { "Content-Type": "application/json" });
    }
    var text;
    try {
      text = await handler.postMessage(token + "\n" + command + "\n" + json);
    } catch (error) {
      throw failure(message(error));
    }
    return JSON.parse(text);
  }
  // Channels carry messages from the shell to the page (download progress):
  // the page passes a channel's id as an argument; the shell calls deliver.
  var channels = new Map();
  var nextChannel = 1;
  function channel(onMessage) {
    var id = nextChannel++;
    channels.set(id, onMessage);
    return Object.freeze({ id: id, close: function () { channels.delete(id); } });
  }
  function deliver(id, message) {
    var onMessage = channels.get(id);
    if (onMessage) onMessage(message);
  }
  Object.defineProperty(window, "__HOLLYVANE__", {
    value: Object.freeze({ invoke: invoke, channel: channel, deliver: deliver }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})("TOKEN");
)js";

}  // namespace

// Reads 32 bytes from the kernel's random source and writes each as two hexadecimal digits. The
// result holds only 0-9 and a-f, which both users of the token rely on: it needs no escaping
// inside a JavaScript string, and it cannot contain the line break that ends the token in a script
// message.
std::string new_bridge_token() {
  unsigned char bytes[32];
  std::size_t got = 0;
  // getrandom may return fewer bytes than asked for, so the loop asks for the rest: after 20
  // bytes, the next call starts at offset 20 and asks for 12.
  while (got < sizeof bytes) {
    ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    // Giving up is deliberate here: a token with unfilled bytes could be guessed, so there is no
    // fallback. The exception goes to the caller.
    if (n <= 0) throw std::runtime_error("no random bytes for the bridge token");
    got += static_cast<std::size_t>(n);
  }
  std::string out;
  // Two digits and the terminating null.
  char hex[3];
  for (unsigned char b : bytes) {
    // The padding keeps the length fixed: byte 5 becomes "05", not "5". The bytes are unsigned, so
    // 0xff prints as "ff" and is not sign-extended.
    std::snprintf(hex, sizeof hex, "%02x", b);
    out += hex;
  }
  return out;
}

// The token is inserted as it is, so it must not contain a quote, a backslash or a line break.
std::string bridge_script(std::string_view token) {
  std::string script(kScript);
  // The search includes the quotes, and the 7 characters replaced are the word and both quotes,
  // which are then put back around the token. If the placeholder were renamed in the script alone,
  // find would return npos and replace would throw std::out_of_range.
  script.replace(script.find("\"TOKEN\""), 7, "\"" + std::string(token) + "\"");
  return script;
}

}  // namespace hollyvane::desktop
