/*
 * Drives an app through a WebKitWebDriver child process, with JSON over HTTP. The server object
 * starts the driver on a local port and waits until it answers. A session then posts to the
 * server's base address and keeps its own, with the session id appended, as the prefix for later
 * commands. Those go through command(), which checks the status and unwraps the value, and from
 * there through http(), which does the libcurl work and throws when a transfer fails. A session
 * has to be destroyed before its server, because its destructor still sends a request to the
 * driver.
 */
#include "e2e/webdriver.hpp"

#include <curl/curl.h>
#include <glib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace hollyvane::desktop::testing {

namespace {

int free_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 makes the kernel pick an unused port at bind time; getsockname then reads back which
  // one it chose.
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// libcurl may deliver one response in several pieces, so each is appended. Returning anything
// other than the number of bytes offered would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

}  // namespace

HttpAnswer http(const std::string& method, const std::string& url,
                const std::optional<nlohmann::json>& body, long timeout_s) {
  CURL* curl = curl_easy_init();
  // CURLOPT_POSTFIELDS keeps only a pointer, so payload has to live until the transfer is over.
  std::string response, payload = body ? body->dump() : std::string();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // The asterisk turns proxies off for all hosts, so proxy variables in the environment can't
  // divert requests meant for the local driver.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeout_s);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
  if (body) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(payload.size()));
  }
  HttpAnswer answer;
  CURLcode rc = curl_easy_perform(curl);
  if (rc == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  // Thrown only after the header list and the handle are freed, so a failed transfer leaks
  // neither.
  if (rc != CURLE_OK)
    throw std::runtime_error(std::string("WebDriver request failed: ") + curl_easy_strerror(rc));
  // With exceptions off, text that isn't JSON gives a discarded value instead of a throw, so
  // callers can still look at the status.
  answer.body =
      response.empty() ? nlohmann::json() : nlohmann::json::parse(response, nullptr, false);
  return answer;
}

WebDriverServer::WebDriverServer(const std::map<std::string, std::string>& env_overrides) {
  int port = free_port();
  std::vector<std::string> env;
  // Overridden names are left out of the copy first, so the child doesn't get two entries for one
  // name.
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    if (!env_overrides.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  for (const auto& [name, value] : env_overrides)
    env.push_back(name + "=" + value);
  std::vector<char*> envp;
  // These pointers lead into the strings of env, which must not change or go away before the
  // spawn.
  for (auto& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string port_arg = "--port=" + std::to_string(port);
  char* argv[] = {const_cast<char*>("WebKitWebDriver"), port_arg.data(),
                  const_cast<char*>("--host=local"), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only descriptor 1 is redirected: the driver's standard output is dropped, while its standard
  // error still shows up with the test's.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
  int rc = posix_spawnp(&pid_, "WebKitWebDriver", &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("could not start WebKitWebDriver");
  base_ = "http://127.0.0.1:" + std::to_string(port);
  // The driver needs time before it listens, so refused connections are swallowed and retried: up
  // to 100 tries, 100 ms apart, about 10 seconds of waiting plus the time spent in the requests.
  for (int i = 0; i < 100; ++i) {
    try {
      if (http("GET", base_ + "/status", std::nullopt, 2).status == 200) return;
    } catch (const std::exception&) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  throw std::runtime_error("WebKitWebDriver did not answer");
}

WebDriverServer::~WebDriverServer() {
  // A pid of -1 passed to kill would signal every process the user may signal. The wait after it
  // reaps the child and blocks until the driver has exited.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status;
    ::waitpid(pid_, &status, 0);
  }
}

Session::Session(const WebDriverServer& server, const std::string& binary,
                 std::vector<std::string> args) {
  nlohmann::json caps = {
      {"capabilities",
       {{"alwaysMatch", {{"webkitgtk:browserOptions", {{"binary", binary}, {"args", args}}}}}}}};
  HttpAnswer answer = http("POST", server.base_url() + "/session", caps);
  if (answer.status != 200) throw std::runtime_error("no session: " + answer.body.dump());
  base_ = server.base_url() + "/session/" + answer.body["value"]["sessionId"].get<std::string>();
}

Session::~Session() {
  // An exception leaving a destructor would end the test program, so a failed DELETE is ignored.
  try {
    http("DELETE", base_, std::nullopt, 30);
  } catch (...) {
  }
}

nlohmann::json Session::command(const std::string& method, const std::string& path,
                                const std::optional<nlohmann::json>& body) {
  HttpAnswer answer = http(method, base_ + path, body);
  // The driver's error answer goes into the exception text, cut to 2000 bytes because it may be
  // long.
  if (answer.status != 200) {
    throw std::runtime_error(method + " " + path + " failed (" + std::to_string(answer.status) +
                             "): " + answer.body.dump().substr(0, 2000));
  }
  return answer.body["value"];
}

nlohmann::json Session::execute(const std::string& script, const nlohmann::json& args) {
  return command("POST", "/execute/sync", nlohmann::json{{"script", script}, {"args", args}});
}

nlohmann::json Session::execute_async(const std::string& script, const nlohmann::json& args) {
  return command("POST", "/execute/async", nlohmann::json{{"script", script}, {"args", args}});
}

// Wraps the body in an async function that sees args and invoke, and reports through the callback
// the driver adds as last argument. A rejection comes back as a value, not as a C++ exception:
// "return 2;" gives {"ok": 2}, and throwing new Error("x") gives {"err": "x"}. An undefined result
// becomes null, since JSON would otherwise drop the ok key.
nlohmann::json Session::await(const std::string& body, const nlohmann::json& args) {
  std::string script =
      "const done = arguments[arguments.length - 1];\n"
      "const args = Array.prototype.slice.call(arguments, 0, arguments.length - 1);\n"
      "const invoke = (...a) => window.__HOLLYVANE__.invoke(...a);\n"
      "(async () => {\n" +
      body +
      "\n})().then((ok) => done({ ok: ok === undefined ? null : ok }),\n"
      "  (err) => done({ err: typeof err === 'string' ? err : String(err && err.message || err) "
      "}));";
  return execute_async(script, args);
}

std::string Session::url() {
  return command("GET", "/url").get<std::string>();
}

void Session::navigate(const std::string& url) {
  command("POST", "/url", nlohmann::json{{"url", url}});
}

std::vector<std::string> Session::window_handles() {
  return command("GET", "/window/handles").get<std::vector<std::string>>();
}

std::vector<unsigned char> Session::screenshot() {
  std::string b64 = command("GET", "/screenshot").get<std::string>();
  gsize len = 0;
  // The decoded buffer belongs to the caller, so it is copied into the vector and released with
  // g_free.
  guchar* bytes = g_base64_decode(b64.c_str(), &len);
  std::vector<unsigned char> out(bytes, bytes + len);
  g_free(bytes);
  return out;
}

// In milliseconds, unlike the seconds of http(). Commands use the default limit of 120 seconds
// there, so a script timeout above 120000 has no effect: the request gives up first.
void Session::set_script_timeout(long ms) {
  command("POST", "/timeouts", nlohmann::json{{"script", ms}});
}

}  // namespace hollyvane::desktop::testing
