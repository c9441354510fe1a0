/*
 * Turns a SchemeResponse into WebKit's own response object and finishes the request with it. The
 * body is handed over without copying and freed through `release_body` once its last reader lets
 * go.
 */
#include "shell/scheme_response.hpp"

#include <malloc.h>

#include "shell/gobject_ptr.hpp"

namespace hollyvane::desktop {

namespace {
const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    // Other codes share this phrase, among them the 500 of a failed command.
    default:
      return "Error";
  }
}
}  // namespace

void release_body(std::vector<std::uint8_t>* body) {
  // The size has to be read before the vector is deleted. Bodies of 1,048,576 bytes or more
  // trigger the trim.
  const bool large = body->size() >= kTrimAfter;
  delete body;
  if (large) malloc_trim(0);
}

void finish_request(WebKitURISchemeRequest* request, SchemeResponse response) {
  // The vector goes to the heap because WebKit may read the stream after this function returns;
  // GBytes points into it and deletes it with its last reference.
  auto* body = new std::vector<std::uint8_t>(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(),
      [](gpointer p) { release_body(static_cast<std::vector<std::uint8_t>*>(p)); }, body);
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  auto out = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes))));
  // The stream keeps its own reference, so the bytes outlive this one.
  g_bytes_unref(bytes);
  webkit_uri_scheme_response_set_status(out.get(), static_cast<guint>(response.status),
                                        reason(response.status));
  if (!response.content_type.empty()) {
    webkit_uri_scheme_response_set_content_type(out.get(), response.content_type.c_str());
  }
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // The page reads Content-Type from the headers, not from the response's
  // own type, so it goes in both.
  if (!response.content_type.empty()) {
    soup_message_headers_replace(headers, "Content-Type", response.content_type.c_str());
  }
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(out.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, out.get());
}

}  // namespace hollyvane::desktop
