#include "nav/browser.hpp"

#include <fcntl.h>
#include <glib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "text/unicode.hpp"

extern char** environ;

namespace hollyvane::desktop {

namespace {

const std::string kNotWebAddress = "not a web address";
constexpr std::size_t kMaxAddress = 8192;

struct UriFree {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Lower-case ASCII letters; other bytes as they are.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(g_ascii_tolower(c));
  return out;
}

// %XX escapes decoded; a broken escape is kept as it is.
std::string percent_decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && g_ascii_isxdigit(text[i + 1]) &&
        g_ascii_isxdigit(text[i + 2])) {
      out += static_cast<char>(g_ascii_xdigit_value(text[i + 1]) * 16 +
                               g_ascii_xdigit_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool is_mail_field(std::string_view field) {
  const std::string name = ascii_lower(percent_decoded(field.substr(0, field.find('='))));
  return name == "to" || name == "cc" || name == "bcc" || name == "subject" || name == "body";
}

}  // namespace

Result<void, std::string> validate_web_address(std::string_view url) {
  if (url.size() > kMaxAddress) return Err(kNotWebAddress);
  auto chars = decode_utf8(url);
  if (!chars) return Err(kNotWebAddress);
  for (char32_t c : *chars) {
    if (is_unicode_space(c) || is_control(c)) return Err(kNotWebAddress);
  }
  std::string text(url);
  std::unique_ptr<GUri, UriFree> uri(g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr));
  if (!uri) return Err(kNotWebAddress);
  std::string scheme = g_uri_get_scheme(uri.get());
  for (char& c : scheme)
    c = static_cast<char>(g_ascii_tolower(c));
  const char* host = g_uri_get_host(uri.get());
  const char* path = g_uri_get_path(uri.get());
  if ((scheme == "http" || scheme == "https") && host && *host) return {};
  if (scheme == "mailto" && path && *path) return {};
  return Err(kNotWebAddress);
}

std::vector<std::string> opener_environment(const std::vector<std::string>& environment) {
  std::optional<std::string> appdir;
  for (const std::string& entry : environment) {
    if (starts_with(entry, "APPDIR=")) appdir = entry.substr(7);
  }
  if (!appdir) return environment;
  while (!appdir->empty() && appdir->back() == '/')
    appdir->pop_back();

  std::vector<std::string> out;
  for (const std::string& entry : environment) {
    if (!is_valid_utf8(entry)) {  // not Unicode: passed on untouched
      out.push_back(entry);
      continue;
    }
    std::size_t eq = entry.find('=');
    std::string name = entry.substr(0, eq);
    if (name == "OWD" || name == "ARGV0" || name == "APPDIR" || name == "APPIMAGE" ||
        name == "GTK_THEME") {
      continue;
    }
    if (eq == std::string::npos) {
      out.push_back(entry);
      continue;
    }
    std::string value = entry.substr(eq + 1);
    if (value.find(*appdir) == std::string::npos) {
      out.push_back(entry);
      continue;
    }
    std::string kept;
    bool any = false;
    std::size_t start = 0;
    for (;;) {
      std::size_t colon = value.find(':', start);
      std::string part =
          value.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
      bool drop = part.empty() || part == *appdir || starts_with(part, *appdir + "/");
      if (!drop) {
        if (any) kept += ':';
        kept += part;
        any = true;
      }
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
    if (kept == value) {
      out.push_back(entry);
    } else if (any) {
      out.push_back(name + "=" + kept);
    }  // nothing left: the variable is removed
  }
  return out;
}

std::vector<std::string> current_environment() {
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e)
    out.emplace_back(*e);
  return out;
}

Result<void, std::string> spawn_detached(const std::vector<std::string>& argv,
                                         const std::vector<std::string>& env) {
  std::vector<char*> args, envp;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env)
    envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2}) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return Err(std::string(std::strerror(rc)));
  // Reap the opener when it ends, so no finished process is left behind.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

std::string mail_fields_only(std::string_view url) {
  if (ascii_lower(url.substr(0, 7)) != "mailto:") return std::string(url);
  url = url.substr(0, url.find('#'));
  const std::size_t question = url.find('?');
  std::string out(url.substr(0, question));
  if (question == std::string_view::npos) return out;
  std::string_view query = url.substr(question + 1);
  char separator = '?';
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view field = query.substr(0, amp);
    if (!field.empty() && is_mail_field(field)) {
      out += separator;
      out += field;
      separator = '&';
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return out;
}

Result<void, std::string> open_in_browser(std::string_view url, const Spawner& spawn) {
  HOLLYVANE_TRY(validate_web_address(url));
  auto started =
      spawn({"xdg-open", mail_fields_only(url)}, opener_environment(current_environment()));
  if (!started) return Err("couldn't open the browser: " + started.error());
  return {};
}

void to_browser(std::string_view url, const Spawner& spawn) {
  auto opened = open_in_browser(url, spawn);
  if (!opened) {
    std::string line =
        "hollyvane: not opening " + first_chars(url, 200) + ": " + opened.error() + "\n";
    std::fputs(line.c_str(), stderr);
  }
}

}  // namespace hollyvane::desktop
