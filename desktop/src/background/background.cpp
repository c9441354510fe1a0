/*
 * Turns colour text into RGB bytes and keeps that text in a small file between runs. Loading
 * passes the file's content through the same parser as any other text, so damaged content yields
 * no colour instead of an error. Saving writes the text without parsing it.
 */
#include "background/background.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "text/unicode.hpp"

namespace hollyvane::desktop {

namespace {
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<Rgb> parse_background(std::string_view text) {
  std::string_view t = trim_unicode_space(text);
  if (t.size() != 7 || t[0] != '#') return std::nullopt;
  std::uint8_t v[3];
  for (int i = 0; i < 3; ++i) {
    // Each pass reads one digit pair after the '#': i = 1 reads positions 3 and 4, and "1a" gives
    // 1 * 16 + 10 = 26.
    int hi = hex(t[1 + 2 * i]), lo = hex(t[2 + 2 * i]);
    if (hi < 0 || lo < 0) return std::nullopt;
    v[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return Rgb{v[0], v[1], v[2]};
}

std::optional<Rgb> saved_background(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  std::string s = text.str();
  if (!is_valid_utf8(s)) return std::nullopt;
  return parse_background(s);
}

Result<void, std::string> save_background(const std::filesystem::path& file,
                                          std::string_view text) {
  // O_TRUNC empties the old file at open, so a write that fails later has already lost the
  // previous colour.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Err(std::string(std::strerror(errno)));
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close may change errno, so the write's error is kept first.
      int e = errno;
      ::close(fd);
      return Err(std::string(std::strerror(e)));
    }
    // write may take only part of the text; the loop continues from there.
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return Err(std::string(std::strerror(errno)));
  return {};
}

std::string bad_colour_message(std::string_view text) {
  return "not a #rrggbb colour: " + std::string(text);
}

}  // namespace hollyvane::desktop
