// The command bridge's transport: POST requests of the page's bridge object
// to the IPC scheme. Only the app's own origin is answered; every call goes to
// the command handler, and its answer back as JSON, raw bytes or error text.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "commands/commands.hpp"

namespace hollyvane::desktop {

// Whether a request's Origin header is the app's own origin.
bool bridge_origin_allowed(const char* origin_header, const std::string& app_origin);

class IpcEndpoint {
 public:
  explicit IpcEndpoint(std::string app_origin) : app_origin_(std::move(app_origin)) {}

  // Registers the IPC scheme on the web context. The endpoint must outlive it.
  void register_on(WebKitWebContext* web_context);
  // Connects the endpoint to the command handler and the one web view whose
  // requests it answers. Until then every call fails.
  void attach(Commands* commands, WebKitWebView* web_view) {
    commands_ = commands;
    web_view_ = web_view;
  }

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  void handle(WebKitURISchemeRequest* request);

  std::string app_origin_;
  Commands* commands_ = nullptr;
  WebKitWebView* web_view_ = nullptr;
};

}  // namespace hollyvane::desktop
