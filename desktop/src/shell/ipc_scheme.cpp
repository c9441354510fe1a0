/*
 * Answers the page's command calls as a WebKit URI scheme handler. A request is first checked for
 * origin, web view and method, then its path becomes the command name and its body either JSON
 * text or raw bytes with headers. The command handler gets a respond callback, which turns the
 * reply into a response and finishes the request on the main thread, possibly after the handler
 * has returned.
 */
#include "shell/ipc_scheme.hpp"

#include <cstring>

#include "shell/bridge_script.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/main_thread.hpp"
#include "shell/scheme_response.hpp"

namespace hollyvane::desktop {

namespace {

SchemeResponse text_response(int status, std::string_view text) {
  SchemeResponse response;
  response.status = status;
  response.content_type = "text/plain; charset=utf-8";
  response.body.assign(text.begin(), text.end());
  return response;
}

void allow_origin(SchemeResponse& response, const std::string& origin) {
  response.headers.emplace_back("Access-Control-Allow-Origin", origin);
  response.headers.emplace_back("Cache-Control", "no-store");
}

// Error text becomes a 500 response. That case replaces the whole response, so the origin headers
// are added after the switch; added before it, they would be lost.
SchemeResponse to_response(Reply reply, const std::string& origin) {
  SchemeResponse response;
  switch (reply.kind) {
    case Reply::Kind::Json:
      response.content_type = "application/json";
      response.body.assign(reply.text.begin(), reply.text.end());
      break;
    case Reply::Kind::Bytes:
      response.content_type = "application/octet-stream";
      response.body = std::move(reply.bytes);
      break;
    case Reply::Kind::Error:
      response = text_response(500, reply.text);
      break;
  }
  allow_origin(response, origin);
  return response;
}

// Compares only the first 16 characters, ignoring case, so "application/json; charset=utf-8"
// counts too. A missing type is not JSON.
bool is_json(const char* content_type) {
  return content_type && g_ascii_strncasecmp(content_type, "application/json", 16) == 0;
}

}  // namespace

// An exact comparison with no normalising: a trailing slash or another port is a mismatch, and so
// is a missing header.
bool bridge_origin_allowed(const char* origin_header, const std::string& app_origin) {
  return origin_header && app_origin == origin_header;
}

void IpcEndpoint::register_on(WebKitWebContext* web_context) {
  webkit_web_context_register_uri_scheme(web_context, std::string(kIpcScheme).c_str(), on_request,
                                         this, nullptr);
}

void IpcEndpoint::on_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<IpcEndpoint*>(self)->handle(request);
}

void IpcEndpoint::handle(WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  const char* method = webkit_uri_scheme_request_get_http_method(request);

  // Only the app's own page in the app's own web view reaches the commands.
  if (!bridge_origin_allowed(origin, app_origin_) || !web_view_ ||
      webkit_uri_scheme_request_get_web_view(request) != web_view_ || !commands_) {
    // Sent without the allow-origin header, unlike the later answers, so a page of another origin
    // can't read it.
    finish_request(request, text_response(403, "forbidden"));
    return;
  }
  // The CORS preflight that the browser engine sends before the real call; its answer may be
  // reused for 600 seconds.
  if (method && std::strcmp(method, "OPTIONS") == 0) {
    SchemeResponse response;
    response.status = 204;
    allow_origin(response, app_origin_);
    response.headers.emplace_back("Access-Control-Allow-Methods", "POST");
    response.headers.emplace_back("Access-Control-Allow-Headers", "*");
    response.headers.emplace_back("Access-Control-Max-Age", "600");
    finish_request(request, std::move(response));
    return;
  }
  if (!method || std::strcmp(method, "POST") != 0) {
    auto response = text_response(405, "the command bridge takes POST requests");
    allow_origin(response, app_origin_);
    finish_request(request, std::move(response));
    return;
  }

  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  // "/notes%2Flist" gives the name "notes/list". A malformed escape decodes to null and leaves an
  // empty name.
  gchar* decoded = g_uri_unescape_string(raw_path ? raw_path : "", nullptr);
  std::string name = decoded ? decoded : "";
  g_free(decoded);
  if (!name.empty() && name[0] == '/') name.erase(0, 1);

  const char* content_type =
      headers ? soup_message_headers_get_one(headers, "Content-Type") : nullptr;
  std::vector<std::uint8_t> bytes = read_request_body(request);
  Body body;
  if (is_json(content_type)) {
    body = JsonBody{std::string(bytes.begin(), bytes.end())};
  } else {
    RawBody raw;
    raw.bytes = std::move(bytes);
    // A raw body takes the request's headers with it, while a JSON body goes without them.
    if (headers) {
      SoupMessageHeadersIter it;
      soup_message_headers_iter_init(&it, headers);
      const char* header_name;
      const char* header_value;
      while (soup_message_headers_iter_next(&it, &header_name, &header_value)) {
        raw.headers.push_back({header_name, header_value});
      }
    }
    body = std::move(raw);
  }

  // The extra reference keeps the request alive until the answer comes. The callback captures a
  // copy of the origin instead of `this`, so it doesn't depend on the endpoint.
  auto held = GObjectPtr<WebKitURISchemeRequest>::ref(request);
  std::string app_origin = app_origin_;
  Respond respond = [held, app_origin](Reply reply) {
    // Shared so that the const closure can still move the body out, and copying the closure
    // doesn't copy the body.
    auto response = std::make_shared<SchemeResponse>(to_response(std::move(reply), app_origin));
    run_on_main([held, response] { finish_request(held.get(), std::move(*response)); });
  };
  if (!commands_->handle(name, std::move(body), respond)) {
    respond(Reply::error("command " + name + " not found"));
  }
}

}  // namespace hollyvane::desktop
