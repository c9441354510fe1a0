// The navigation policy and the hand-over to the system's opener: whatever
// the address, the web view keeps only the app's own schemes, the opener
// gets only a web or mail address, and a mail address only its mail fields.
#include <glib.h>

#include <memory>
#include <string>
#include <vector>

#include "check.hpp"
#include "nav/browser.hpp"
#include "nav/policy.hpp"
#include "text/unicode.hpp"

using namespace hollyvane::desktop;
namespace fuzz = hollyvane::store::fuzz;

namespace {

// Lets unique_ptr drop the reference that g_uri_parse hands over, on whichever path scheme_of
// returns.
struct UriFree {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};

std::string scheme_of(std::string_view url) {
  std::string text(url);
  std::unique_ptr<GUri, UriFree> uri(g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr));
  if (!uri) return {};
  std::string scheme = g_uri_get_scheme(uri.get());
  for (char& c : scheme)
    c = static_cast<char>(g_ascii_tolower(c));
  return scheme;
}

// The name is unescaped before it is compared, so "%74o=x" counts as "to". If the escapes do not
// decode, the raw name is compared instead; a field without "=" is taken whole as a name.
bool mail_field_name(std::string_view field) {
  std::string name(field.substr(0, field.find('=')));
  gchar* decoded = g_uri_unescape_string(name.c_str(), nullptr);
  if (decoded) {
    name = decoded;
    g_free(decoded);
  }
  for (char& c : name)
    c = static_cast<char>(g_ascii_tolower(c));
  return name == "to" || name == "cc" || name == "bcc" || name == "subject" || name == "body";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view url = fuzz::text_of(data, size);

  NavRules rules{"hollyvane", std::nullopt};
  if (stays_in_app(url, rules)) {
    const std::string scheme = scheme_of(url);
    fuzz::check(scheme == "blob" || scheme == "data" || scheme == "about" || scheme == "hollyvane",
                "only the app's own schemes stay");
  }
  if (auto origin = url_origin(url)) {
    fuzz::check(origin->find("://") != std::string::npos, "an origin has a scheme and a host");
  }

  // Kept for later: it decides whether the mail checks apply and what the opener must answer.
  const bool valid = validate_web_address(url).ok();
  if (valid) {
    fuzz::check(url.size() <= 8192, "an address of at most 8192 bytes");
    auto chars = decode_utf8(url);
    fuzz::check(chars.has_value(), "an address of UTF-8");
    // The size limit counts bytes, but this test needs code points, since a space outside ASCII
    // takes several bytes.
    for (char32_t c : *chars)
      fuzz::check(!is_unicode_space(c) && !is_control(c), "no space or control character");
    const std::string scheme = scheme_of(url);
    fuzz::check(scheme == "http" || scheme == "https" || scheme == "mailto",
                "a web or mail scheme");
  }

  const std::string mail = mail_fields_only(url);
  // Seven characters is the length of "mailto:". Comparing text rather than a parsed scheme also
  // recognises mail addresses that fail validation; for those only the repeat check below applies.
  std::string prefix(url.substr(0, 7));
  for (char& c : prefix)
    c = static_cast<char>(g_ascii_tolower(c));
  fuzz::check(mail_fields_only(mail) == mail, "taking the mail fields twice changes nothing");
  if (valid && scheme_of(url) == "mailto") {
    fuzz::check(validate_web_address(mail).ok(), "a mail address stays an address");
    fuzz::check(mail.find('#') == std::string::npos, "no fragment");
    const std::size_t question = mail.find('?');
    if (question != std::string::npos) {
      std::string_view query = std::string_view(mail).substr(question + 1);
      // "to=a&cc=b" is checked as "to=a", then "cc=b". The last piece has no "&" and ends the
      // loop. An empty piece has an empty name and fails, so a bare "?" or a trailing "&" may not
      // be left over.
      while (true) {
        const std::size_t amp = query.find('&');
        fuzz::check(mail_field_name(query.substr(0, amp)), "only mail fields");
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
      }
    }
  } else if (prefix != "mailto:") {
    fuzz::check(mail == url, "other addresses pass unchanged");
  }

  std::vector<std::string> started;
  Spawner record = [&](const std::vector<std::string>& argv,
                       const std::vector<std::string>&) -> hollyvane::Result<void, std::string> {
    started = argv;
    return {};
  };
  const bool opened = open_in_browser(url, record).ok();
  fuzz::check(opened == valid, "opened exactly when valid");
  if (opened) {
    // One comparison serves both kinds of address: for a valid web address, mail was shown above
    // to equal url.
    fuzz::check(started == std::vector<std::string>{"xdg-open", mail},
                "the opener gets the address with its mail fields only");
  }
  return 0;
}
