// The embedded web app: lookup of a request path in the asset table, brotli
// decoding on request, content types and the content security policy the
// pages are served with.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/context.hpp"
#include "hollyvane/result.hpp"

namespace hollyvane::desktop {

// The entry of exactly this path, if any.
const AssetEntry* find_asset(const AssetTable& table, std::string_view path);

// The entry for a request path, in this order: the path; the path + ".html";
// the path + "/index.html"; else "/index.html" (so every route of the
// single-page app gets the app's page). Null only when the table has no
// "/index.html".
const AssetEntry* resolve_asset(const AssetTable& table, std::string_view path);

// The entry's bytes, decompressed.
Result<std::vector<std::uint8_t>, std::string> decode_asset(const AssetTable& table,
                                                            const AssetEntry& entry);

// The content type of a path, by its extension.
std::string_view content_type(std::string_view path);

// Directives joined with "; ", each its name, a space and its sources.
// `extra_scripts` are appended to script-src.
std::string csp_header(const std::vector<CspDirective>& directives,
                       std::span<const std::string> extra_scripts = {});

// The policy a page of the embedded assets is served with: the configured
// policy with the hashes of every embedded script and of the page's own
// inline scripts added to script-src.
std::string page_csp(const AppContext& context, std::string_view page_path);

}  // namespace hollyvane::desktop
