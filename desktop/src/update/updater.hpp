// The shell's updater: the release feed, a download checked against the
// configured minisign key, and the swap of the application bundle. The feed
// is JSON: {"version", "notes", "pub_date", "platforms": {"linux-x86_64":
// {"url", "signature"}}}, `signature` being the base64 of a minisign
// signature file. Blocking calls: run them on the pool.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hollyvane/result.hpp"

namespace hollyvane::desktop::update {

inline constexpr const char* kTarget = "linux-x86_64";
// The feed's failures start with this, so that the page can tell "no usable
// release here" from the rest.
inline constexpr const char* kNoValidFeed = "Could not fetch a valid release JSON from the remote";

struct UpdaterSettings {
  std::optional<std::string> endpoint;  // the feed; none when updates are off
  std::string pubkey;                   // base64 of a minisign public-key file
  bool require_signed_version = true;
  std::string current_version;
  std::string target = kTarget;
  std::chrono::milliseconds check_timeout{30000};
  std::chrono::milliseconds stall{30000};  // a download with no byte for this long fails
  std::uint64_t max_download = std::uint64_t(1) << 30;
};

// The updater section of the application context: the first endpoint, the
// key and whether the signature must name the version.
UpdaterSettings settings_from(const nlohmann::json& updater, const std::string& current_version);

struct Release {
  std::string version;
  std::string current_version;
  std::string notes;
  std::optional<std::string> date;
  std::string url;
  std::string signature;
  nlohmann::json raw;  // the feed as it came
};

// The release the feed offers, or none when it is not newer than `current`.
Result<std::optional<Release>, std::string> parse_feed(std::string_view text,
                                                       const std::string& current,
                                                       const std::string& target);

Result<std::optional<Release>, std::string> check(const UpdaterSettings& settings);

struct DownloadEvents {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<void(std::size_t chunk_length)> progress;
};

// The release's archive, kept only when its signature checks out.
Result<std::vector<std::uint8_t>, std::string> download(const UpdaterSettings& settings,
                                                        const Release& release,
                                                        const DownloadEvents& events);

// Checks the signature again, then replaces the bundle that `exe_path` (the
// executable's path recorded at start-up) lies in.
Result<void, std::string> install(const UpdaterSettings& settings, const Release& release,
                                  std::span<const std::uint8_t> archive,
                                  const std::optional<std::string>& exe_path,
                                  const std::string& binary_name);

}  // namespace hollyvane::desktop::update
