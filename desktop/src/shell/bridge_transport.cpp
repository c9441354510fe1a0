/*
 * Carries calls from the page to the command handler over two routes, and the answers back. Both
 * follow the same course: check the caller, take the command name and arguments, then hand them on
 * with a callback that answers later. The callback holds references to the WebKit objects it needs
 * and moves the final step to the main thread, so a command may answer from another thread. Until
 * attach has supplied the handler and the web view, both routes refuse.
 */
#include "shell/bridge_transport.hpp"

#include <cstring>
#include <memory>

#include "bridge/request_body.hpp"
#include "shell/bridge_script.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/main_thread.hpp"
#include "shell/scheme_response.hpp"

namespace hollyvane::desktop {

namespace {

const std::string kForbidden = "forbidden";

// Carries no Access-Control-Allow-Origin header, unlike the answers from to_response.
SchemeResponse text_response(int status, std::string_view text) {
  SchemeResponse response;
  response.status = status;
  response.content_type = "text/plain; charset=utf-8";
  response.body.assign(text.begin(), text.end());
  return response;
}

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
    case Reply::Kind::Error: {
      response.status = 500;
      response.content_type = "application/json";
      const std::string body = reply.error_json();
      response.body.assign(body.begin(), body.end());
      break;
    }
  }
  // The page's origin differs from the IPC scheme's, so without this header its fetch could not
  // read the answer. Errors need it too, or their code and message would be lost.
  response.headers.emplace_back("Access-Control-Allow-Origin", origin);
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

// The view points into the header's own storage and is valid only while the headers are.
std::optional<std::string_view> header(SoupMessageHeaders* headers, const char* name) {
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  if (!value) return std::nullopt;
  return std::string_view(value);
}

// Undoes the script's encodeURIComponent: "/files_get" gives "files_get". An invalid escape gives
// an empty name.
std::string unescaped_command(const char* path) {
  gchar* decoded = g_uri_unescape_string(path ? path : "", nullptr);
  std::string name = decoded ? decoded : "";
  g_free(decoded);
  if (!name.empty() && name[0] == '/') name.erase(0, 1);
  return name;
}

// A script message's reply, answered on the main thread.
struct ReplyRef {
  // Takes a reference of its own, because the answer may come after the signal handler has
  // returned. Share it through a shared_ptr: a plain copy would release the one reference twice.
  explicit ReplyRef(WebKitScriptMessageReply* r) : reply(webkit_script_message_reply_ref(r)) {}
  ~ReplyRef() { webkit_script_message_reply_unref(reply); }
  WebKitScriptMessageReply* reply;
};

}  // namespace

void BridgeTransport::register_scheme(WebKitWebContext* web_context) {
  webkit_web_context_register_uri_scheme(web_context, std::string(kIpcScheme).c_str(), on_request,
                                         this, nullptr);
}

void BridgeTransport::register_messages(WebKitUserContentManager* content) {
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kMessageHandler,
                                                                         nullptr);
  // The signal detail after "::" limits the callback to messages sent to this handler name.
  g_signal_connect(content,
                   (std::string("script-message-with-reply-received::") + kMessageHandler).c_str(),
                   G_CALLBACK(on_message), this);
}

void BridgeTransport::on_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<BridgeTransport*>(self)->handle_request(request);
}

gboolean BridgeTransport::on_message(WebKitUserContentManager*, JSCValue* value,
                                     WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<BridgeTransport*>(self)->handle_message(value, reply);
  // TRUE tells WebKit that the reply is taken care of, even when it is sent later.
  return TRUE;
}

// The order matters: caller, method, command name, declared length and only then the body, so a
// refused call costs no reading.
void BridgeTransport::handle_request(WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  bool ours =
      commands_ && web_view_ && webkit_uri_scheme_request_get_web_view(request) == web_view_;
  // A preflight carries no token; it only learns which origin may ask.
  if (ours && method && std::strcmp(method, "OPTIONS") == 0 &&
      header(headers, "Origin") == std::optional<std::string_view>(guard_.app_origin())) {
    SchemeResponse response;
    // An empty success that the browser may reuse for 600 seconds. The wildcard admits the token
    // header and whatever extra headers a raw call brings.
    response.status = 204;
    response.headers = {{"Access-Control-Allow-Origin", guard_.app_origin()},
                        {"Access-Control-Allow-Methods", "POST"},
                        {"Access-Control-Allow-Headers", "*"},
                        {"Access-Control-Max-Age", "600"}};
    finish_request(request, std::move(response));
    return;
  }
  if (!ours || !guard_.allows_request(header(headers, "Origin"), header(headers, kTokenHeader))) {
    finish_request(request, text_response(403, kForbidden));
    return;
  }
  if (!method || std::strcmp(method, "POST") != 0) {
    finish_request(request,
                   to_response(Reply::error(failed("the command bridge takes POST requests")),
                               guard_.app_origin()));
    return;
  }

  auto held = GObjectPtr<WebKitURISchemeRequest>::ref(request);
  std::string origin = guard_.app_origin();
  // Captures copies and a counted reference, not this, so it stays usable after handle_request
  // returns.
  Respond respond = [held, origin](Reply reply) {
    // A std::function must be copyable, so the response sits behind a shared_ptr and is moved out
    // when the request is finished.
    auto response = std::make_shared<SchemeResponse>(to_response(std::move(reply), origin));
    run_on_main([held, response] { finish_request(held.get(), std::move(*response)); });
  };

  std::string name = unescaped_command(webkit_uri_scheme_request_get_path(request));
  if (!Commands::is_command(name)) {
    respond(unknown_command(name));
    return;
  }
  auto content_type = header(headers, "Content-Type");
  // Compares the first 16 characters, the length of "application/json", so "application/json;
  // charset=utf-8" also counts as JSON. Without a content type, the call is treated as raw.
  const bool json =
      content_type && g_ascii_strncasecmp(content_type->data(), "application/json", 16) == 0;
  std::vector<Header> raw_headers;
  if (!json) {
    SoupMessageHeadersIter it;
    soup_message_headers_iter_init(&it, headers);
    const char *header_name, *header_value;
    while (soup_message_headers_iter_next(&it, &header_name, &header_value)) {
      raw_headers.push_back({header_name, header_value});
    }
  }
  // What the call declares is checked before its body is read, and the body
  // is read only up to the most the call may send.
  auto stream = GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request));
  auto length = header(headers, "Content-Length");
  // The page's declared length counts only when there is no Content-Length.
  if (!length) length = header(headers, kLengthHeader);
  auto body = take_body(name, stream.get(), json, std::move(raw_headers), length);
  if (!body) {
    respond(Reply::error(std::move(body).error()));
    return;
  }
  // A false result means the command was not taken, so the request is answered here and does not
  // stay open.
  if (!commands_->handle(name, std::move(body).value(), respond)) respond(unknown_command(name));
}

void BridgeTransport::handle_message(JSCValue* value, WebKitScriptMessageReply* reply) {
  if (!jsc_value_is_string(value)) {
    webkit_script_message_reply_return_error_message(reply, kForbidden.c_str());
    return;
  }
  gchar* raw = jsc_value_to_string(value);
  std::string text = raw ? raw : "";
  g_free(raw);
  auto message = split_bridge_message(text);
  // The address comes from the web view itself, not from anything the message says.
  const char* page = web_view_ ? webkit_web_view_get_uri(web_view_) : nullptr;
  if (!commands_ || !message ||
      !guard_.allows_message(page ? std::optional<std::string_view>(page) : std::nullopt,
                             message->token)) {
    // This text is not JSON, so the script's failure function gives the page an Error with the
    // code "failed" and the message "forbidden".
    webkit_script_message_reply_return_error_message(reply, kForbidden.c_str());
    return;
  }

  auto held = std::make_shared<ReplyRef>(reply);
  // The context is kept because the answer's JavaScript value is created in it later, on the main
  // thread.
  auto context = GObjectPtr<JSCContext>::ref(jsc_value_get_context(value));
  Respond respond = [held, context](Reply answer) {
    auto shared = std::make_shared<Reply>(std::move(answer));
    run_on_main([held, context, shared] {
      if (shared->kind == Reply::Kind::Json) {
        // The JSON goes back as a string, which the script parses.
        auto result =
            GObjectPtr<JSCValue>::adopt(jsc_value_new_string(context.get(), shared->text.c_str()));
        webkit_script_message_reply_return_value(held->reply, result.get());
      } else {
        // Raw bytes travel as requests; this transport carries JSON only.
        Reply failure = shared->kind == Reply::Kind::Error
                            ? std::move(*shared)
                            : Reply::error(failed("this command answers bytes"));
        // The error travels as JSON text in the rejection, from which the script recovers code and
        // message.
        webkit_script_message_reply_return_error_message(held->reply, failure.error_json().c_str());
      }
    });
  };
  std::string name(message->command);
  // The name was not checked beforehand on this route, so an unknown command shows up only as a
  // false result here.
  if (!commands_->handle(name, Body(JsonBody{std::string(message->args)}), respond)) {
    respond(unknown_command(name));
  }
}

}  // namespace hollyvane::desktop
