// The bridge object injected into the app's own pages before any of their
// scripts run. Its presence is how the page knows it runs on the desktop.
//
//   window.__HOLLYVANE__.invoke(command, args?, options?) → Promise
//     args: a plain object (sent as JSON), or an ArrayBuffer / typed array /
//           Blob (sent as the raw body, with options.headers)
//     resolves with the command's JSON answer, or an ArrayBuffer for raw bytes;
//     rejects with the command's error text (a string).
//
// JSON calls travel as script messages (the quickest way into the shell);
// raw bodies, and commands that answer raw bytes, as POST requests on the IPC
// scheme. Both carry the launch's bridge token, which only this script knows.
#pragma once

#include <string>
#include <string_view>

namespace hollyvane::desktop {

inline constexpr std::string_view kIpcScheme = "hollyvane-ipc";
inline constexpr const char* kMessageHandler = "hollyvane";
inline constexpr const char* kTokenHeader = "x-hollyvane-bridge";
// The body's length in bytes, as the page declares it (fetch sets no
// Content-Length on these requests).
inline constexpr const char* kLengthHeader = "x-hollyvane-length";

// A fresh random token for this launch (64 hexadecimal digits).
std::string new_bridge_token();

// The script, with the launch's token in it.
std::string bridge_script(std::string_view token);

}  // namespace hollyvane::desktop
