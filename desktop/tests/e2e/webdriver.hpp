// A small WebDriver client for driving the real executable through
// WebKitWebDriver (Debian's webkit2gtk-driver), on 127.0.0.1 only.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hollyvane::desktop::testing {

// WebKitWebDriver on a free local port, with the environment the app it
// starts will inherit. Stopped when destroyed.
class WebDriverServer {
 public:
  explicit WebDriverServer(const std::map<std::string, std::string>& env_overrides);
  ~WebDriverServer();
  WebDriverServer(const WebDriverServer&) = delete;
  WebDriverServer& operator=(const WebDriverServer&) = delete;

  const std::string& base_url() const { return base_; }

 private:
  pid_t pid_ = -1;
  std::string base_;
};

struct HttpAnswer {
  long status = 0;
  nlohmann::json body;
};

HttpAnswer http(const std::string& method, const std::string& url,
                const std::optional<nlohmann::json>& body = std::nullopt, long timeout_s = 120);

// One WebDriver session: one run of the app, ended when destroyed.
class Session {
 public:
  Session(const WebDriverServer& server, const std::string& binary, std::vector<std::string> args);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs a script in the page and returns its value.
  nlohmann::json execute(const std::string& script,
                         const nlohmann::json& args = nlohmann::json::array());
  // Runs a script whose last argument is a callback; returns what it was called with.
  nlohmann::json execute_async(const std::string& script,
                               const nlohmann::json& args = nlohmann::json::array());
  // Awaits the promise an async function body returns: {"ok": value} or {"err": text}.
  nlohmann::json await(const std::string& body,
                       const nlohmann::json& args = nlohmann::json::array());

  std::string url();
  void navigate(const std::string& url);
  std::vector<std::string> window_handles();
  // A PNG of the visible page.
  std::vector<unsigned char> screenshot();
  void set_script_timeout(long ms);

 private:
  nlohmann::json command(const std::string& method, const std::string& path,
                         const std::optional<nlohmann::json>& body = std::nullopt);

  std::string base_;
};

}  // namespace hollyvane::desktop::testing
