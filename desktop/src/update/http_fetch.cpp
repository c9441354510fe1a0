/*
 * Downloads a URL into memory with libcurl, under limits on protocol, size and time. `fetch`
 * checks the address, sets up the transfer and blocks until it ends, while `on_write` collects the
 * body and reports progress through the caller's hooks. A Transfer on the stack carries the state
 * between them. HTTP error codes are not failures here: the caller gets the status along with the
 * body.
 */
#include "update/http_fetch.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace hollyvane::desktop::update {

namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

std::optional<std::string> url_part(CURLU* url, CURLUPart part) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, 0) != CURLUE_OK || !value) return std::nullopt;
  std::string out(value);
  curl_free(value);
  return out;
}

bool is_loopback(std::string host) {
  if (host == "localhost" || host == "[::1]") return true;
  // 127.0.0.0/8 in dotted decimal.
  if (!host.starts_with("127.")) return false;
  int parts = 0;
  std::size_t at = 0;
  while (at <= host.size()) {
    std::size_t end = host.find('.', at);
    if (end == std::string::npos) end = host.size();
    std::string part = host.substr(at, end - at);
    if (part.empty() || part.size() > 3 ||
        part.find_first_not_of("0123456789") != std::string::npos || std::stoi(part) > 255)
      return false;
    ++parts;
    at = end + 1;
  }
  return parts == 4;
}

struct Transfer {
  const FetchOptions* options = nullptr;
  FetchResult result;
  bool started = false;
  bool too_big = false;
};

// Runs from the first body chunk and again after the transfer, so `on_start` is also called for an
// empty body. The flag keeps it to one call, made only for status 200.
void start_once(CURL* curl, Transfer& t) {
  if (t.started) return;
  t.started = true;
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200 || !t.options->on_start) return;
  // libcurl reports -1 for an unknown length, which is passed on as no value.
  curl_off_t length = -1;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  t.options->on_start(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length))
                                  : std::nullopt);
}

struct Callback {
  CURL* curl;
  Transfer* transfer;
};

std::size_t on_write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* cb = static_cast<Callback*>(user);
  Transfer& t = *cb->transfer;
  const std::size_t n = size * count;
  start_once(cb->curl, t);
  // With 90 bytes held and a limit of 100, a chunk of 20 is refused whole. Returning 0 makes
  // libcurl abort with a general write error, so `too_big` records the real cause.
  if (t.result.body.size() + n > t.options->max_bytes) {
    t.too_big = true;
    return 0;
  }
  t.result.body.insert(t.result.body.end(), data, data + n);
  long status = 0;
  curl_easy_getinfo(cb->curl, CURLINFO_RESPONSE_CODE, &status);
  if (status == 200 && t.options->on_chunk) t.options->on_chunk(n);
  return n;
}

}  // namespace

// HTTPS is accepted for any host, plain HTTP only for this machine. Text that libcurl can't parse
// is refused.
bool allowed_url(const std::string& text) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return false;
  auto scheme = url_part(url.get(), CURLUPART_SCHEME);
  auto host = url_part(url.get(), CURLUPART_HOST);
  if (!scheme || !host) return false;
  if (*scheme == "https") return true;
  return *scheme == "http" && is_loopback(*host);
}

Result<FetchResult, std::string> fetch(const std::string& url, const FetchOptions& options) {
  static std::once_flag global;
  // Global setup runs once per process, even when several threads fetch at the same time.
  std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (!allowed_url(url))
    return Err("refusing to fetch " + url + ": updates travel over HTTPS only");

  std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) return Err(std::string("could not start a transfer (libcurl)"));
  Transfer transfer;
  transfer.options = &options;
  // libcurl keeps plain pointers to this and to the error buffer, so both must last through the
  // transfer.
  Callback callback{curl.get(), &transfer};
  char error[CURL_ERROR_SIZE] = {0};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https,http");
  // A redirect may not leave HTTPS, nor reach plain HTTP anywhere.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Hollyvane-updater");
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &callback);
  // Can stop a transfer by its announced length; `on_write` enforces the limit when no length was
  // announced.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 30000L);
  // A timeout of zero sets no overall limit, leaving the stall check to end a dead transfer.
  if (options.timeout.count() > 0) {
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
  }
  // Less than one byte a second for the whole stall window counts as stalled.
  const long stall_s = std::max<long>(1, static_cast<long>(options.stall.count() / 1000));
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, stall_s);

  CURLcode rc = curl_easy_perform(c);
  // Tested before the general error, which would otherwise report an oversized body as a write
  // failure.
  if (transfer.too_big || rc == CURLE_FILESIZE_EXCEEDED) {
    return Err("the download from " + url + " is larger than " + std::to_string(options.max_bytes) +
               " bytes");
  }
  if (rc != CURLE_OK) {
    std::string text = curl_easy_strerror(rc);
    if (error[0]) text += std::string(": ") + error;
    return Err(text);
  }
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &transfer.result.status);
  start_once(c, transfer);
  return std::move(transfer.result);
}

}  // namespace hollyvane::desktop::update
