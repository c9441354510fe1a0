/*
 * Turns a suggested file name into a path for saving. The two functions are independent steps: a
 * caller cleans the name first, then passes the result with a folder to the search for an untaken
 * path.
 */
#include "nav/downloads.hpp"

namespace hollyvane::desktop {

std::string safe_download_name(std::string_view suggested) {
  // Only the part after the last separator: a name never picks a folder.
  std::size_t cut = suggested.find_last_of("/\\");
  std::string_view base = cut == std::string_view::npos ? suggested : suggested.substr(cut + 1);
  std::string out;
  out.reserve(base.size());
  for (char c : base) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) continue;
    out.push_back(c);
  }
  // Strips leading dots and spaces, so "/tmp/..report.pdf. " ends up as "report.pdf" and ".."
  // becomes empty.
  std::size_t start = out.find_first_not_of(". ");
  out = start == std::string::npos ? std::string() : out.substr(start);
  while (!out.empty() && (out.back() == ' ' || out.back() == '.'))
    out.pop_back();
  return out.empty() ? std::string("download") : out;
}

std::string free_download_path(const std::string& folder, const std::string& name,
                               const std::function<bool(const std::string&)>& exists) {
  std::string first = folder + "/" + name;
  if (!exists(first)) return first;
  std::size_t dot = name.rfind('.');
  // A dot at index 0 starts no extension. "archive.tar.gz" splits at its last dot, giving
  // "archive.tar (2).gz".
  bool has_ext = dot != std::string::npos && dot > 0;
  std::string stem = has_ext ? name.substr(0, dot) : name;
  std::string ext = has_ext ? name.substr(dot) : std::string();
  for (int n = 2;; ++n) {
    std::string path = folder + "/" + stem + " (" + std::to_string(n) + ")" + ext;
    if (!exists(path)) return path;
  }
}

}  // namespace hollyvane::desktop
