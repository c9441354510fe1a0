// Turns desktop/config/ and the web app's desktop build into the application
// context compiled into the executable:
//   context_gen.cpp  build_context(): configuration, asset table, script hashes
//   assets.bin       every asset, brotli-compressed, then the window icon's pixels
//   assets.S         embeds assets.bin
//
//   hollyvane_context_generator --config FILE --dist DIR --fallback DIR --out DIR
//                               [--depfile FILE]
//
// When DIR (the web build) holds no index.html, the fallback page is embedded
// instead, so the executable still builds and runs. The depfile names every
// file and folder read, so the build runs this again when any of them changes.
// An output is only rewritten when its content changed, so an unchanged web
// build compiles and links nothing.
#include <brotli/encode.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sodium.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "hollyvane_context_generator: " << message << "\n";
  std::exit(1);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Leaves a file that already holds `text` alone: its modification time is
// what tells the build whether anything that uses it must be built again.
void write_file(const fs::path& path, const std::string& text) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (!error && size == text.size() && read_file(path) == text) return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) fail("cannot write " + path.string());
}

// A path as a depfile spells it: spaces, '#', backslashes and '$' escaped.
std::string depfile_path(const fs::path& path) {
  std::string out;
  for (char c : fs::absolute(path).lexically_normal().string()) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

// A C++ string literal; octal escapes always take three digits, so a digit
// that follows can never extend them.
std::string literal(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f && c != '?') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

std::string brotli(const std::string& plain) {
  size_t size = BrotliEncoderMaxCompressedSize(plain.size());
  if (size == 0) size = plain.size() + 1024;
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             plain.size(), reinterpret_cast<const uint8_t*>(plain.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    fail("brotli compression failed");
  }
  out.resize(size);
  return out;
}

// "'sha256-<base64>'", the form a content security policy takes.
std::string csp_hash(std::string_view bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return std::string("'sha256-") + b64 + "'";
}

std::string lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Hashes of the inline scripts of an HTML page (a script element without a
// src attribute).
std::vector<std::string> inline_script_hashes(const std::string& html) {
  std::vector<std::string> hashes;
  const std::string text = lower(html);
  size_t at = 0;
  while ((at = text.find("<script", at)) != std::string::npos) {
    size_t tag_end = text.find('>', at);
    if (tag_end == std::string::npos) break;
    std::string tag = text.substr(at, tag_end - at);
    size_t close = text.find("</script", tag_end);
    if (close == std::string::npos) break;
    bool has_src = tag.find(" src=") != std::string::npos ||
                   tag.find("\tsrc=") != std::string::npos ||
                   tag.find("\nsrc=") != std::string::npos;
    if (!has_src)
      hashes.push_back(csp_hash(std::string_view(html).substr(tag_end + 1, close - tag_end - 1)));
    at = close;
  }
  return hashes;
}

struct Asset {
  std::string path;
  uint32_t offset = 0;
  uint32_t size = 0;
  uint32_t plain_size = 0;
};

std::string csp_code(const Json& csp) {
  if (!csp.is_object()) fail("a content security policy must be an object");
  std::string out = "{";
  for (auto& [name, sources] : csp.items()) {
    if (!sources.is_string()) fail("CSP sources of " + name + " must be a string");
    out += "{" + literal(name) + ", " + literal(sources.get<std::string>()) + "}, ";
  }
  return out + "}";
}

std::string str(const Json& j, const char* key, const std::string& fallback = "") {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  if (!it->is_string()) fail(std::string(key) + " must be a string");
  return it->get<std::string>();
}

int num(const Json& j, const char* key, int fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number_integer()) fail(std::string(key) + " must be an integer");
  return it->get<int>();
}

bool flag(const Json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_boolean()) fail(std::string(key) + " must be true or false");
  return it->get<bool>();
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int i = 1; i + 1 < argc; i += 2)
    args[argv[i]] = argv[i + 1];
  for (const char* need : {"--config", "--dist", "--fallback", "--out"}) {
    if (!args.count(need)) fail(std::string("missing ") + need);
  }
  if (sodium_init() < 0) fail("libsodium did not start");

  const fs::path config_path = args["--config"];
  const fs::path config_dir = config_path.parent_path();
  const fs::path out_dir = args["--out"];
  fs::create_directories(out_dir);

  Json config;
  try {
    config = Json::parse(read_file(config_path));
  } catch (const std::exception& e) {
    fail(config_path.string() + ": " + e.what());
  }

  // What was read: the build runs this again when any of it changes. A
  // folder is there for the files added to or removed from it.
  std::vector<fs::path> read = {config_path};

  // The assets: the web build when it exists, else the fallback page.
  fs::path dist = args["--dist"];
  if (!fs::is_regular_file(dist / "index.html")) {
    std::cerr << "hollyvane_context_generator: no web build in " << dist.string()
              << "; embedding the fallback page\n";
    // The build appears in its parent folder, or in this folder when that is
    // there already. (A path that is missing would make every build run this.)
    read.push_back(fs::absolute(dist).lexically_normal().parent_path());
    if (fs::is_directory(dist)) read.push_back(dist);
    dist = args["--fallback"];
  }
  std::vector<fs::path> files;
  read.push_back(dist);
  for (auto& entry : fs::recursive_directory_iterator(dist)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
    if (entry.is_directory()) read.push_back(entry.path());
  }
  // In name order, so the same files give the same bytes whatever order the
  // folder lists them in.
  std::sort(files.begin(), files.end());
  read.insert(read.end(), files.begin(), files.end());

  std::string blob;
  std::vector<Asset> assets;
  std::vector<std::string> script_hashes;
  std::vector<std::pair<std::string, std::vector<std::string>>> page_hashes;
  for (const fs::path& file : files) {
    std::string key = "/" + fs::relative(file, dist).generic_string();
    std::string plain = read_file(file);
    std::string packed = brotli(plain);
    if (blob.size() + packed.size() > UINT32_MAX) fail("the assets exceed 4 GiB");
    assets.push_back({key, static_cast<uint32_t>(blob.size()), static_cast<uint32_t>(packed.size()),
                      static_cast<uint32_t>(plain.size())});
    blob += packed;
    std::string ext = lower(file.extension().string());
    if (ext == ".js" || ext == ".mjs") script_hashes.push_back(csp_hash(plain));
    if (ext == ".html") page_hashes.emplace_back(key, inline_script_hashes(plain));
  }
  std::sort(assets.begin(), assets.end(),
            [](const Asset& a, const Asset& b) { return a.path < b.path; });
  std::sort(script_hashes.begin(), script_hashes.end());
  std::sort(page_hashes.begin(), page_hashes.end());

  // The window icon, as raw RGBA pixels after the assets.
  std::string icon_name = str(config, "windowIcon");
  int icon_w = 0, icon_h = 0;
  size_t icon_offset = blob.size(), icon_size = 0;
  if (!icon_name.empty()) {
    GError* error = nullptr;
    read.push_back(config_dir / icon_name);
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file((config_dir / icon_name).c_str(), &error);
    if (!pixbuf) fail("window icon: " + std::string(error ? error->message : "unreadable"));
    GdkPixbuf* rgba = gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
    icon_w = gdk_pixbuf_get_width(rgba);
    icon_h = gdk_pixbuf_get_height(rgba);
    int stride = gdk_pixbuf_get_rowstride(rgba);
    const guchar* pixels = gdk_pixbuf_read_pixels(rgba);
    for (int y = 0; y < icon_h; ++y) {
      blob.append(reinterpret_cast<const char*>(pixels + static_cast<size_t>(y) * stride),
                  static_cast<size_t>(icon_w) * 4);
    }
    icon_size = static_cast<size_t>(icon_w) * icon_h * 4;
    g_object_unref(rgba);
    g_object_unref(pixbuf);
  }
  write_file(out_dir / "assets.bin", blob);

  std::ostringstream s;
  s << ".section .rodata\n"
    << ".global hollyvane_context_blob\n"
    << ".balign 16\n"
    << "hollyvane_context_blob:\n"
    << ".incbin " << literal(fs::absolute(out_dir / "assets.bin").string()) << "\n"
    << ".global hollyvane_context_blob_end\n"
    << "hollyvane_context_blob_end:\n"
    << ".byte 0\n"
    << ".section .note.GNU-stack,\"\",@progbits\n";
  write_file(out_dir / "assets.S", s.str());

  const Json app = config.value("app", Json::object());
  const Json security = app.value("security", Json::object());
  const Json package = config.value("package", Json::object());
  const Json build = config.value("build", Json::object());
  const Json windows = app.value("windows", Json::array());

  // A build may name another version (the updater's end-to-end test builds a
  // second, newer bundle of the same code).
  const std::string version = args.count("--version") && !args["--version"].empty()
                                  ? args["--version"]
                                  : str(config, "version");
  std::ostringstream c;
  c << "// Generated from " << config_path.filename().string() << " and " << dist.string()
    << ". Do not edit.\n"
    << "#include \"app/context.hpp\"\n\n"
    << "extern \"C\" const std::uint8_t hollyvane_context_blob[];\n"
    << "extern \"C\" const std::uint8_t hollyvane_context_blob_end[];\n\n"
    << "namespace hollyvane::desktop {\n"
    << "namespace {\n"
    << "constexpr AssetEntry kAssets[] = {\n";
  for (const Asset& a : assets) {
    c << "    {" << literal(a.path) << ", " << a.offset << "u, " << a.size << "u, " << a.plain_size
      << "u},\n";
  }
  if (assets.empty()) c << "    {\"\", 0u, 0u, 0u},\n";
  c << "};\n"
    << "}  // namespace\n\n"
    << "AppContext build_context() {\n"
    << "  AppContext c;\n"
    << "  c.product_name = " << literal(str(config, "productName")) << ";\n"
    << "  c.binary_name = " << literal(str(config, "mainBinaryName")) << ";\n"
    << "  c.version = " << literal(version) << ";\n"
    << "  c.identifier = " << literal(str(config, "identifier")) << ";\n"
    << "  c.legacy_identifier = " << literal(str(config, "legacyIdentifier")) << ";\n"
    << "  c.package_name = " << literal(str(package, "name")) << ";\n"
    << "  c.package_description = " << literal(str(package, "description")) << ";\n"
    << "  c.config_file_name = " << literal(config_path.filename().string()) << ";\n"
    << "  c.dev_url = " << literal(str(build, "devUrl")) << ";\n";
  for (const Json& w : windows) {
    c << "  {\n    WindowConfig w;\n"
      << "    w.label = " << literal(str(w, "label", "main")) << ";\n"
      << "    w.url = " << literal(str(w, "url", "index.html")) << ";\n"
      << "    w.title = " << literal(str(w, "title")) << ";\n"
      << "    w.width = " << num(w, "width", 800) << ";\n"
      << "    w.height = " << num(w, "height", 600) << ";\n"
      << "    w.min_width = " << num(w, "minWidth", 0) << ";\n"
      << "    w.min_height = " << num(w, "minHeight", 0) << ";\n"
      << "    w.center = " << (flag(w, "center", false) ? "true" : "false") << ";\n"
      << "    w.drag_drop = " << (flag(w, "dragDropEnabled", true) ? "true" : "false") << ";\n"
      << "    w.resizable = " << (flag(w, "resizable", true) ? "true" : "false") << ";\n"
      << "    w.decorated = " << (flag(w, "decorations", true) ? "true" : "false") << ";\n"
      << "    w.visible = " << (flag(w, "visible", true) ? "true" : "false") << ";\n"
      << "    w.always_on_top = " << (flag(w, "alwaysOnTop", false) ? "true" : "false") << ";\n"
      << "    c.windows.push_back(std::move(w));\n  }\n";
  }
  c << "  c.csp = " << csp_code(security.value("csp", Json::object())) << ";\n"
    << "  c.dev_csp = " << csp_code(security.value("devCsp", Json::object())) << ";\n";
  const Json plugins = config.value("plugins", Json::object());
  const Json updater = plugins.value("updater", Json::object());
  c << "  c.updater = nlohmann::json::parse(" << literal(updater.dump()) << ");\n";
  for (const Json& capability : config.value("capabilities", Json::array())) {
    const Json permissions = capability.value("permissions", Json::object());
    for (auto& [module, commands] : permissions.items()) {
      for (const Json& command : commands) {
        c << "  c.permissions.push_back("
          << literal("plugin:" + module + "|" + command.get<std::string>()) << ");\n";
      }
    }
  }
  for (const Json& icon : config.value("icons", Json::array())) {
    c << "  c.icons.push_back(" << literal(icon.get<std::string>()) << ");\n";
  }
  c << "  c.window_icon.width = " << icon_w << ";\n"
    << "  c.window_icon.height = " << icon_h << ";\n"
    << "  c.window_icon.rgba = std::span<const std::uint8_t>(hollyvane_context_blob + "
    << icon_offset << "u, " << icon_size << "u);\n"
    << "  c.assets.entries = std::span<const AssetEntry>(kAssets, " << assets.size() << "u);\n"
    << "  c.assets.blob = std::span<const std::uint8_t>(hollyvane_context_blob, " << icon_offset
    << "u);\n";
  for (const std::string& hash : script_hashes) {
    c << "  c.assets.script_hashes.push_back(" << literal(hash) << ");\n";
  }
  for (const auto& [page, hashes] : page_hashes) {
    c << "  c.assets.page_hashes.push_back({" << literal(page) << ", {";
    for (const std::string& hash : hashes)
      c << literal(hash) << ", ";
    c << "}});\n";
  }
  c << "  return c;\n}\n\n}  // namespace hollyvane::desktop\n";
  write_file(out_dir / "context_gen.cpp", c.str());

  if (args.count("--depfile")) {
    std::string deps = depfile_path(out_dir / "context_gen.cpp") + ":";
    for (const fs::path& path : read)
      deps += " \\\n  " + depfile_path(path);
    std::ofstream out(args["--depfile"], std::ios::binary | std::ios::trunc);
    out << deps << "\n";
    if (!out) fail("cannot write " + args["--depfile"]);
  }
  return 0;
}
