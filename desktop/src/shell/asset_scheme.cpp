/*
 * Answers requests on the app's scheme from the embedded assets. Registration hands WebKit a
 * pointer to the context, and the callback gets it back with each request, finds the entry for the
 * path, decodes it and finishes the request once.
 */
#include "shell/asset_scheme.hpp"

#include <glib.h>

#include <string>

#include "assets/assets.hpp"
#include "shell/scheme_response.hpp"

namespace hollyvane::desktop {

namespace {

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const AppContext& context = *static_cast<const AppContext*>(data);
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  gchar* decoded = g_uri_unescape_string(raw_path ? raw_path : "/", nullptr);
  // A path with an invalid escape decodes to null and is treated as "/".
  std::string path = decoded ? decoded : "/";
  g_free(decoded);

  const AssetEntry* entry = resolve_asset(context.assets, path);
  SchemeResponse response;
  if (!entry) {
    response.status = 404;
    response.content_type = "text/plain; charset=utf-8";
    std::string text = "not found";
    response.body.assign(text.begin(), text.end());
    finish_request(request, std::move(response));
    return;
  }
  auto bytes = decode_asset(context.assets, *entry);
  if (!bytes) {
    // A failed decode ends the load with a GError instead of an HTTP status, so the page sees a
    // failed load and no partial content.
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_INVALID_DATA, bytes.error().c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  response.content_type = std::string(content_type(entry->path));
  response.headers.emplace_back("Content-Security-Policy", page_csp(context, entry->path));
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  response.body = std::move(bytes).value();
  finish_request(request, std::move(response));
}

}  // namespace

void register_asset_scheme(WebKitWebContext* web_context, const AppContext& context) {
  // The cast only fits the gpointer parameter, as serve reads the context as const. With no
  // destroy callback, WebKit never frees it.
  webkit_web_context_register_uri_scheme(web_context, kAppScheme, serve,
                                         const_cast<AppContext*>(&context), nullptr);
}

}  // namespace hollyvane::desktop
