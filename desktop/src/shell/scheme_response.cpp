#include "shell/scheme_response.hpp"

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
    default:
      return "Error";
  }
}
}  // namespace

void finish_request(WebKitURISchemeRequest* request, SchemeResponse response) {
  auto* body = new std::vector<std::uint8_t>(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(),
      [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, body);
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  auto out = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes))));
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

std::vector<std::uint8_t> read_request_body(WebKitURISchemeRequest* request) {
  auto stream = GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request));
  if (!stream) return {};
  // The body is usually in memory already: its size says how much to take,
  // so the bytes are read once into a buffer of the right size.
  gsize size_hint = 0;
  if (G_IS_SEEKABLE(stream.get()) && g_seekable_can_seek(G_SEEKABLE(stream.get()))) {
    goffset start = g_seekable_tell(G_SEEKABLE(stream.get()));
    if (g_seekable_seek(G_SEEKABLE(stream.get()), 0, G_SEEK_END, nullptr, nullptr)) {
      size_hint = static_cast<gsize>(g_seekable_tell(G_SEEKABLE(stream.get())) - start);
      g_seekable_seek(G_SEEKABLE(stream.get()), start, G_SEEK_SET, nullptr, nullptr);
    }
  }
  std::vector<std::uint8_t> out;
  out.reserve(size_hint + 1);
  std::uint8_t chunk[65536];
  for (;;) {
    gssize n = g_input_stream_read(stream.get(), chunk, sizeof chunk, nullptr, nullptr);
    if (n <= 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  return out;
}

}  // namespace hollyvane::desktop
