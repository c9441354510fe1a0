// The command bridge's two transports into the command handler:
//   script messages "hollyvane" (JSON arguments, JSON answer), and
//   POST requests on the IPC scheme (raw bodies with headers, raw answers).
// Only the app's own page is answered (see bridge/guard.hpp).
#pragma once

#include <webkit2/webkit2.h>

#include "bridge/guard.hpp"
#include "commands/commands.hpp"

namespace hollyvane::desktop {

class BridgeTransport {
 public:
  explicit BridgeTransport(BridgeGuard guard) : guard_(std::move(guard)) {}

  // Registers the IPC scheme. The transport must outlive the web context.
  void register_scheme(WebKitWebContext* web_context);
  // Registers the script message handler on the web view's content manager.
  void register_messages(WebKitUserContentManager* content);
  // Connects the handler and the one web view whose calls are answered.
  // Until then every call is refused.
  void attach(Commands* commands, WebKitWebView* web_view) {
    commands_ = commands;
    web_view_ = web_view;
  }

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_message(WebKitUserContentManager* content, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);
  void handle_request(WebKitURISchemeRequest* request);
  void handle_message(JSCValue* value, WebKitScriptMessageReply* reply);

  BridgeGuard guard_;
  Commands* commands_ = nullptr;
  WebKitWebView* web_view_ = nullptr;
};

}  // namespace hollyvane::desktop
