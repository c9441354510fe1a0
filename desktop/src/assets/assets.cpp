/*
 * Serves files out of one packed blob: a request path is resolved to a table entry, the entry's
 * slice is decompressed, and content type and security policy are derived from paths. The lookups
 * return pointers into the caller's table, which must outlive them. Nothing is cached, so each
 * decode allocates and decompresses again.
 */
#include "assets/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>

namespace hollyvane::desktop {

const AssetEntry* find_asset(const AssetTable& table, std::string_view path) {
  // The binary search relies on the entries being sorted by path in plain byte order; an unsorted
  // table would make existing paths look absent.
  auto it = std::lower_bound(table.entries.begin(), table.entries.end(), path,
                             [](const AssetEntry& e, std::string_view p) { return e.path < p; });
  // lower_bound gives the first path not less than the wanted one, so equality still has to be
  // checked.
  if (it == table.entries.end() || it->path != path) return nullptr;
  return &*it;
}

const AssetEntry* resolve_asset(const AssetTable& table, std::string_view path) {
  std::string p(path);
  // Table lookups use a leading slash, so "about" is looked up as "/about".
  if (p.empty() || p[0] != '/') p.insert(p.begin(), '/');
  if (const AssetEntry* e = find_asset(table, p)) return e;
  if (const AssetEntry* e = find_asset(table, p + ".html")) return e;
  std::string dir = p;
  // Dropping the slash keeps "/docs/" from becoming "/docs//index.html"; for "/" it leaves an
  // empty string, which gives "/index.html".
  if (!dir.empty() && dir.back() == '/') dir.pop_back();
  if (const AssetEntry* e = find_asset(table, dir + "/index.html")) return e;
  return find_asset(table, "/index.html");
}

Result<std::vector<std::uint8_t>, std::string> decode_asset(const AssetTable& table,
                                                            const AssetEntry& entry) {
  // The offset is widened before the addition so that the sum is computed in size_t.
  if (static_cast<std::size_t>(entry.offset) + entry.size > table.blob.size()) {
    return Err(std::string("asset out of range"));
  }
  std::vector<std::uint8_t> out(entry.plain_size);
  // Goes in as the room available and comes back as the number of bytes written.
  std::size_t out_size = out.size();
  auto rc =
      BrotliDecoderDecompress(entry.size, table.blob.data() + entry.offset, &out_size, out.data());
  // Output shorter than the recorded size is refused too, not just a failed decode.
  if (rc != BROTLI_DECODER_RESULT_SUCCESS || out_size != entry.plain_size) {
    return Err(std::string("asset ") + std::string(entry.path) + " is damaged");
  }
  return out;
}

std::string_view content_type(std::string_view path) {
  auto slash = path.rfind('/');
  auto dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: in "/v1.2/readme" the dot is at 3 and the
  // slash at 5, so there is no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return "application/octet-stream";
  }
  std::string ext(path.substr(dot + 1));
  for (char& c : ext)
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {"html", "text/html"},       {"htm", "text/html"},
      {"js", "text/javascript"},   {"mjs", "text/javascript"},
      {"css", "text/css"},         {"json", "application/json"},
      {"map", "application/json"}, {"webmanifest", "application/manifest+json"},
      {"svg", "image/svg+xml"},    {"png", "image/png"},
      {"jpg", "image/jpeg"},       {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},        {"webp", "image/webp"},
      {"avif", "image/avif"},      {"ico", "image/x-icon"},
      {"woff", "font/woff"},       {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},         {"otf", "font/otf"},
      {"txt", "text/plain"},       {"wasm", "application/wasm"},
      {"mp3", "audio/mpeg"},       {"ogg", "audio/ogg"},
      {"wav", "audio/wav"},        {"mp4", "video/mp4"},
      {"webm", "video/webm"},      {"xml", "application/xml"},
  };
  for (auto& [e, type] : kTypes) {
    if (e == ext) return type;
  }
  return "application/octet-stream";
}

std::string csp_header(const std::vector<CspDirective>& directives,
                       std::span<const std::string> extra_scripts) {
  std::string out;
  for (const CspDirective& d : directives) {
    if (!out.empty()) out += "; ";
    out += d.name;
    if (!d.sources.empty()) out += " " + d.sources;
    // Hashes are added only to an existing script-src; a policy without that directive comes out
    // without them.
    if (d.name == "script-src") {
      for (const std::string& hash : extra_scripts)
        out += " " + hash;
    }
  }
  return out;
}

std::string page_csp(const AppContext& context, std::string_view page_path) {
  std::vector<std::string> hashes = context.assets.script_hashes;
  for (const auto& [page, extra] : context.assets.page_hashes) {
    // The page must match exactly, so pass the path of the resolved entry, not the raw request
    // path.
    if (page == page_path) hashes.insert(hashes.end(), extra.begin(), extra.end());
  }
  return csp_header(context.csp, hashes);
}

}  // namespace hollyvane::desktop
