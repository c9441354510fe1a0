// Which navigations stay in the web view, which addresses may go to the
// browser, and the opener's environment.
#include <gtest/gtest.h>

#include "nav/browser.hpp"
#include "nav/policy.hpp"

namespace hollyvane::desktop {
namespace {

// The third column is one additional origin that may stay, such as a development server's; when
// empty, only the rules decide.
TEST(StaysInApp, Table) {
  NavRules rules{"hollyvane", std::nullopt};
  NavRules with_http{"hollyvane", std::string("hollyvane.localhost")};
  struct Case {
    const char* url;
    const NavRules* rules;
    std::optional<std::string_view> extra;
    bool stays;
  };
  const Case cases[] = {
      {"hollyvane://localhost/index.html", &rules, {}, true},
      {"hollyvane://localhost/notes/abc?x=1#y", &rules, {}, true},
      {"blob:hollyvane://localhost/7f1c1b52", &rules, {}, true},
      {"data:text/html,hello", &rules, {}, true},
      {"about:blank", &rules, {}, true},
      {"https://example.com/", &rules, {}, false},
      {"http://localhost:5174/", &rules, {}, false},
      {"file:///etc/passwd", &rules, {}, false},
      {"mailto:someone@example.com", &rules, {}, false},
      {"hollyvane-ipc://localhost/config_get", &rules, {}, false},
      {"javascript:alert(1)", &rules, {}, false},
      {"not a url", &rules, {}, false},
      {"http://localhost:5174/notes", &rules, "http://localhost:5174", true},
      {"http://localhost:5175/", &rules, "http://localhost:5174", false},
      {"https://localhost:5174/", &rules, "http://localhost:5174", false},
      {"https://example.com:443/x", &rules, "https://example.com", true},
      {"http://hollyvane.localhost/x", &with_http, {}, true},
      {"https://hollyvane.localhost/", &with_http, {}, true},
      {"http://other.localhost/", &with_http, {}, false},
      {"ftp://hollyvane.localhost/", &with_http, {}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stays_in_app(c.url, *c.rules, c.extra), c.stays) << c.url;
  }
}

// Narrower than stays_in_app: about:blank, data: and blob: addresses may be shown in the web view,
// but they don't count as the app's pages, even when the blob carries the app's own origin.
TEST(IsAppPage, OnlyTheAppsOwnPagesMayBeGranted) {
  NavRules rules{"hollyvane", std::nullopt};
  NavRules with_http{"hollyvane", std::string("hollyvane.localhost")};
  EXPECT_TRUE(is_app_page("hollyvane://localhost/focus", rules));
  EXPECT_TRUE(is_app_page("http://hollyvane.localhost/focus", with_http));
  EXPECT_TRUE(is_app_page("http://localhost:5174/focus", rules, "http://localhost:5174"));
  EXPECT_FALSE(is_app_page("https://example.com/", rules));
  EXPECT_FALSE(is_app_page("about:blank", rules));
  EXPECT_FALSE(is_app_page("data:text/html,x", rules));
  EXPECT_FALSE(is_app_page("blob:hollyvane://localhost/7f1c", rules));
  EXPECT_FALSE(is_app_page("not a url", rules));
}

// Origins come out in one normal form so they can be compared as text: lower-case host, default
// port removed, other ports and IPv6 brackets kept. A data: address has no origin.
TEST(StaysInApp, Origins) {
  EXPECT_EQ(url_origin("https://Example.COM:443/a"), "https://example.com");
  EXPECT_EQ(url_origin("http://localhost:5174/"), "http://localhost:5174");
  EXPECT_EQ(url_origin("http://[::1]:8080/x"), "http://[::1]:8080");
  EXPECT_EQ(url_origin("hollyvane://localhost/index.html"), "hollyvane://localhost");
  EXPECT_EQ(url_origin("data:text/plain,x"), std::nullopt);
}

TEST(OpenInBrowser, AddressValidation) {
  const std::string base = "https://example.com/";
  // Exactly 8192 bytes, the longest address accepted: the base takes 20 and the filler 8172. The
  // table adds one more byte to cross the limit.
  std::string longest = base + std::string(8192 - base.size(), 'a');
  struct Case {
    std::string url;
    bool ok;
  };
  // Schemes are matched without regard to case, and something has to follow them. Spaces and
  // control characters are refused in their Unicode forms too: \xc2\x85 is the UTF-8 form of the
  // control character U+0085. A lone \xff is not valid UTF-8 and fails, while an ordinary accented
  // letter passes.
  const Case cases[] = {
      {"https://example.com/a?b=c#d", true},
      {"http://127.0.0.1:8787/", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"mailto:someone@example.com", true},
      {"mailto:", false},
      {"file:///etc/passwd", false},
      {"hollyvane://localhost/index.html", false},
      {"myapp://open", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"http:example.com", false},
      {"example.com", false},
      {"", false},
      {longest, true},
      {longest + "a", false},
      {"https://example.com/?q=a\u00a0b", false},
      {"https://example.com/?q=a\tb", false},
      {"https://example.com/ a", false},
      {"https://example.com/\u2028", false},
      {"https://example.com/\u3000", false},
      {"https://example.com/\x7f", false},
      {"https://example.com/\xc2\x85", false},
      {"https://example.com/\xff", false},
      {"https://example.com/caf\u00e9", true},
  };
  for (const Case& c : cases) {
    auto valid = validate_web_address(c.url);
    // The message is cut to 80 bytes so that a failure on the longest address stays readable.
    EXPECT_EQ(valid.ok(), c.ok) << c.url.substr(0, 80);
    if (!valid.ok()) {
      EXPECT_EQ(valid.error(), "not a web address");
    }
  }
}

TEST(OpenInBrowser, StartsTheOpenerWithTheAddressUnchanged) {
  std::vector<std::string> seen;
  // Stands in for starting a process and keeps the argument list, so no browser opens during the
  // test.
  Spawner record = [&](const std::vector<std::string>& argv,
                       const std::vector<std::string>&) -> Result<void, std::string> {
    seen = argv;
    return {};
  };
  ASSERT_TRUE(open_in_browser("https://example.com/%7Euser?a=b", record).ok());
  // The address is an argument of its own, and %7E must not turn into a tilde on the way.
  EXPECT_EQ(seen, (std::vector<std::string>{"xdg-open", "https://example.com/%7Euser?a=b"}));

  Spawner failing = [](const std::vector<std::string>&,
                       const std::vector<std::string>&) -> Result<void, std::string> {
    return Err(std::string("Permission denied"));
  };
  auto failed = open_in_browser("https://example.com/", failing);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "couldn't open the browser: Permission denied");
}

// A mail link reaches the mail program with its address and the header
// fields people write (to, cc, bcc, subject, body), never with a request to
// attach a file of this computer.
TEST(OpenInBrowser, MailLinksLoseEveryOtherField) {
  // Field names are compared decoded and without regard to case, but kept fields retain their
  // spelling: %61ttach reads as attach and goes, %73ubject reads as subject and stays as written.
  // Empty fields between two ampersands and the fragment go too, and the question mark goes when
  // no field is left.
  const std::pair<std::string, std::string> cases[] = {
      {"mailto:a@example.com?subject=Hi&attach=/etc/passwd&body=Text",
       "mailto:a@example.com?subject=Hi&body=Text"},
      {"mailto:a@example.com?attach=%2Fhome%2Fu%2F.ssh%2Fid_rsa", "mailto:a@example.com"},
      {"mailto:a@example.com?Attach=x&SUBJECT=y&Attachment=z", "mailto:a@example.com?SUBJECT=y"},
      {"mailto:a@example.com?%61ttach=x&%73ubject=ok", "mailto:a@example.com?%73ubject=ok"},
      {"mailto:a@example.com?to=b@example.com&cc=c@example.com&bcc=d@example.com&in-reply-to=x",
       "mailto:a@example.com?to=b@example.com&cc=c@example.com&bcc=d@example.com"},
      {"mailto:a@example.com?subject=a&&body=b&attach", "mailto:a@example.com?subject=a&body=b"},
      {"mailto:a@example.com?body=x#attach=y", "mailto:a@example.com?body=x"},
      {"MAILTO:a@example.com?attach=x", "MAILTO:a@example.com"},
      {"mailto:a@example.com", "mailto:a@example.com"},
      // Other addresses are passed on as they are.
      {"https://example.com/?attach=x#y", "https://example.com/?attach=x#y"},
  };
  for (const auto& [given, opened] : cases) {
    SCOPED_TRACE(given);
    std::vector<std::string> seen;
    Spawner record = [&](const std::vector<std::string>& argv,
                         const std::vector<std::string>&) -> Result<void, std::string> {
      seen = argv;
      return {};
    };
    ASSERT_TRUE(open_in_browser(given, record).ok());
    EXPECT_EQ(seen, (std::vector<std::string>{"xdg-open", opened}));
  }
}

TEST(OpenInBrowser, HookFailuresAreOneShortLine) {
  // Fails the test if called, which proves that a refused address never gets as far as the opener.
  Spawner never = [](const std::vector<std::string>&,
                     const std::vector<std::string>&) -> Result<void, std::string> {
    ADD_FAILURE() << "nothing should start";
    return {};
  };
  std::string url = "ftp://example.com/" + std::string(5000, 'x');
  ::testing::internal::CaptureStderr();
  to_browser(url, never);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "hollyvane: not opening " + url.substr(0, 200) + ": not a web address\n");

  // Cut by characters, not bytes.
  std::string wide = "file:///" + std::string(300, 'a');
  // The two-byte letter replaces one byte at index 190, inside the 200 characters that are shown.
  // Those take 201 bytes; a cut by bytes would give 200.
  wide.replace(190, 1, "\u00e9");
  ::testing::internal::CaptureStderr();
  to_browser(wide, never);
  err = ::testing::internal::GetCapturedStderr();
  auto shown = err.substr(std::string("hollyvane: not opening ").size());
  EXPECT_EQ(shown.substr(0, shown.find(": not a web address")).size(),
            201u);  // 199 one-byte + one two-byte
}

TEST(OpenerEnvironment, CleanedOnlyUnderAppDir) {
  // Without APPDIR even GTK_THEME stays, as it may be the user's own choice.
  std::vector<std::string> plain = {"PATH=/usr/bin", "GTK_THEME=Adwaita", "HOME=/home/u"};
  EXPECT_EQ(opener_environment(plain), plain);

  // Lists lose their entries under APPDIR: PATH shrinks to /usr/bin, its empty entry gone as well,
  // and LD_LIBRARY_PATH, with nothing left, disappears. The slash ending APPDIR makes no
  // difference, and only whole path components match, so /tmp/.mount_hvx/lib stays. ODD stays byte
  // for byte, because its value doesn't begin with the APPDIR path and needn't be valid UTF-8.
  std::vector<std::string> packed = {
      "APPDIR=/tmp/.mount_hv/",
      "APPIMAGE=/home/u/Hollyvane.AppImage",
      "OWD=/home/u",
      "ARGV0=Hollyvane.AppImage",
      "GTK_THEME=Adwaita:dark",
      "PATH=/tmp/.mount_hv/usr/bin:/usr/bin::/tmp/.mount_hv",
      "LD_LIBRARY_PATH=/tmp/.mount_hv/usr/lib",
      "XDG_DATA_DIRS=/usr/share:/tmp/.mount_hv/usr/share",
      "PYTHONPATH=/tmp/.mount_hvx/lib:/tmp/.mount_hv/lib",
      "GREETING=hello",
      "ODD=\xff/tmp/.mount_hv",
  };
  std::vector<std::string> expected = {
      "PATH=/usr/bin",  "XDG_DATA_DIRS=/usr/share", "PYTHONPATH=/tmp/.mount_hvx/lib",
      "GREETING=hello", "ODD=\xff/tmp/.mount_hv",
  };
  EXPECT_EQ(opener_environment(packed), expected);
}

}  // namespace
}  // namespace hollyvane::desktop
