// The application context: everything the shell is built with, compiled into
// the executable from desktop/config/ (product, windows, content security
// policy, updater settings, permissions, icons and the embedded web app).
// Nothing in it changes at run time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace hollyvane::desktop {

struct WindowConfig {
  std::string label;
  std::string url;  // a path of the embedded assets, such as "index.html"
  std::string title;
  int width = 800;
  int height = 600;
  int min_width = 0;
  int min_height = 0;
  bool center = false;
  bool drag_drop = true;  // native file drops; off means the page gets web drag events
  bool resizable = true;
  bool decorated = true;
  bool visible = true;
  bool always_on_top = false;
};

// One directive of a content security policy: its name and its sources,
// separated by single spaces, as written in the configuration.
struct CspDirective {
  std::string name;
  std::string sources;
};

// One embedded file: its URL path and where its brotli bytes lie in the blob.
struct AssetEntry {
  std::string_view path;  // "/index.html", "/assets/index-1a2b3c.js"
  std::uint32_t offset = 0;
  std::uint32_t size = 0;        // compressed
  std::uint32_t plain_size = 0;  // decompressed
};

struct AssetTable {
  std::span<const AssetEntry> entries;  // sorted by path, bytewise
  std::span<const std::uint8_t> blob;
  // "'sha256-…'" of every embedded script.
  std::vector<std::string> script_hashes;
  // Extra hashes of a page's inline scripts, by page path.
  std::vector<std::pair<std::string, std::vector<std::string>>> page_hashes;
};

struct Icon {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

struct AppContext {
  std::string product_name;  // window title, menus, messages
  std::string binary_name;
  std::string version;
  std::string identifier;         // names the data folders
  std::string legacy_identifier;  // the former product's identifier
  std::string package_name;
  std::string package_description;
  // The configuration file the context was made from; setup errors name it.
  std::string config_file_name;
  std::string dev_url;  // the development server, loaded in development mode
  std::vector<WindowConfig> windows;
  std::vector<CspDirective> csp;
  std::vector<CspDirective> dev_csp;
  nlohmann::json updater = nlohmann::json::object();  // endpoints, pubkey, requireSignedVersion
  // Shell-module commands the main window may call, such as "plugin:updater|check".
  std::vector<std::string> permissions;
  std::vector<std::string> icons;
  Icon window_icon;
  AssetTable assets;
};

// Generated at build time from desktop/config/ and the web app's desktop
// build. Large straight-line code: run it on a thread with a big stack.
AppContext build_context();

}  // namespace hollyvane::desktop
