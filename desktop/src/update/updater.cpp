/*
 * Carries an update through three calls: check reads the feed, download fetches the build it
 * names, and install puts that build in place. The Release made by parse_feed takes the url,
 * signature and version from the first call to the others. Both download and install check the
 * signature over the bytes they hold, so the second doesn't rely on what happened to the archive
 * in between.
 */
#include "update/updater.hpp"

#include "text/unicode.hpp"
#include "update/http_fetch.hpp"
#include "update/install.hpp"
#include "update/minisign.hpp"
#include "update/version.hpp"

namespace hollyvane::desktop::update {

namespace {

std::string invalid_feed(const std::string& why) {
  return std::string(kNoValidFeed) + ": " + why;
}

// A missing field and one of another type look the same to the caller.
std::optional<std::string> text_field(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The feed itself is unsigned, so its version is held against the signed trusted comment.
// Otherwise a feed could offer an older signed build under a newer number.
Result<void, std::string> check_signature(const UpdaterSettings& settings, const Release& release,
                                          std::span<const std::uint8_t> bytes) {
  return verify_release(
      settings.pubkey, release.signature, bytes,
      settings.require_signed_version ? std::optional(release.version) : std::nullopt);
}

}  // namespace

UpdaterSettings settings_from(const nlohmann::json& updater, const std::string& current_version) {
  UpdaterSettings out;
  out.current_version = current_version;
  if (!updater.is_object()) return out;
  if (auto key = text_field(updater, "pubkey")) out.pubkey = trim_unicode_space(*key);
  auto endpoints = updater.find("endpoints");
  // Without a key the endpoint stays empty, and check then reports that updates are not
  // configured. The array is tested for being empty before its first element is read.
  if (!out.pubkey.empty() && endpoints != updater.end() && endpoints->is_array() &&
      !endpoints->empty() && (*endpoints)[0].is_string() &&
      !(*endpoints)[0].get_ref<const std::string&>().empty()) {
    out.endpoint = (*endpoints)[0].get<std::string>();
  }
  // A missing value, null, 0 or the string "false" all keep the rule on.
  auto required = updater.find("requireSignedVersion");
  // Only an explicit false lifts the rule.
  out.require_signed_version =
      !(required != updater.end() && required->is_boolean() && !required->get<bool>());
  return out;
}

Result<std::optional<Release>, std::string> parse_feed(std::string_view text,
                                                       const std::string& current,
                                                       const std::string& target) {
  // The false turns exceptions off: bad JSON comes back as a discarded value instead.
  nlohmann::json feed = nlohmann::json::parse(text, nullptr, false);
  if (feed.is_discarded() || !feed.is_object()) return Err(invalid_feed("not a JSON object"));
  auto version_text = text_field(feed, "version");
  if (!version_text) return Err(invalid_feed("no version"));
  auto offered = parse_version(*version_text);
  if (!offered) return Err(invalid_feed("the version " + *version_text + " is not a version"));
  auto running = parse_version(current);
  // An equal or older version is a success without a release. It is decided before the platforms
  // are looked at, so a feed without this target is no error for a program that is up to date. If
  // the running version can't be parsed, the offered one counts as newer.
  if (running && offered->compare(*running) <= 0) return std::optional<Release>();

  auto platforms = feed.find("platforms");
  // contains has to come before the brackets, which would add a null member to the feed for a
  // missing key.
  if (platforms == feed.end() || !platforms->is_object() || !platforms->contains(target) ||
      !(*platforms)[target].is_object()) {
    return Err(invalid_feed("no release for " + target));
  }
  // A reference into feed, so its fields must be copied out before feed is moved into the release
  // below.
  const nlohmann::json& build = (*platforms)[target];
  auto url = text_field(build, "url");
  auto signature = text_field(build, "signature");
  if (!url || url->empty() || !signature || signature->empty()) {
    return Err(invalid_feed("the release for " + target + " lacks its url or signature"));
  }
  Release release;
  release.version = *version_text;
  // "v1.5.0" becomes "1.5.0", the form that the signature's "version:1.5.0" is compared with.
  if (release.version[0] == 'v' || release.version[0] == 'V') release.version.erase(0, 1);
  release.current_version = current;
  release.notes = text_field(feed, "notes").value_or("");
  release.date = text_field(feed, "pub_date");
  release.url = *url;
  release.signature = *signature;
  release.raw = std::move(feed);
  return std::optional<Release>(std::move(release));
}

Result<std::optional<Release>, std::string> check(const UpdaterSettings& settings) {
  if (!settings.endpoint) return Err(std::string("updates are not configured for this build"));
  // max_bytes keeps its default of 1 MiB, which bounds the feed's size.
  FetchOptions options;
  options.timeout = settings.check_timeout;
  options.stall = settings.check_timeout;
  HOLLYVANE_TRY_ASSIGN(FetchResult answer, fetch(*settings.endpoint, options));
  // An error page would otherwise be parsed as a feed and reported as bad JSON.
  if (answer.status != 200) {
    return Err(invalid_feed("the server answered " + std::to_string(answer.status)));
  }
  const std::string_view text(reinterpret_cast<const char*>(answer.body.data()),
                              answer.body.size());
  return parse_feed(text, settings.current_version, settings.target);
}

Result<std::vector<std::uint8_t>, std::string> download(const UpdaterSettings& settings,
                                                        const Release& release,
                                                        const DownloadEvents& events) {
  // No limit is set on the whole request: a large download on a slow line may go on as long as
  // bytes keep arriving within the stall time.
  FetchOptions options;
  options.stall = settings.stall;
  options.max_bytes = settings.max_download;
  options.on_start = events.started;
  // Progress is reported before the signature is checked, so a full count doesn't yet mean that
  // the download is accepted.
  options.on_chunk = events.progress;
  HOLLYVANE_TRY_ASSIGN(FetchResult answer, fetch(release.url, options));
  if (answer.status != 200) {
    return Err("the download failed: the server answered " + std::to_string(answer.status));
  }
  HOLLYVANE_TRY(check_signature(settings, release, answer.body));
  // The move is spelled out because body is a member of a local, which a plain return would copy.
  return std::move(answer.body);
}

Result<void, std::string> install(const UpdaterSettings& settings, const Release& release,
                                  std::span<const std::uint8_t> archive,
                                  const std::optional<std::string>& exe_path,
                                  const std::string& binary_name) {
  // An unknown path and one outside a bundle end in the same error, before time is spent on the
  // signature.
  auto bundle = exe_path ? bundle_of(*exe_path) : std::nullopt;
  if (!bundle)
    return Err(std::string("this build doesn't update itself (it runs outside Hollyvane.app)"));
  HOLLYVANE_TRY(check_signature(settings, release, archive));
  return install_bundle(*bundle, archive, binary_name);
}

}  // namespace hollyvane::desktop::update
