// Releases made the way the release script makes them, at test time: a
// minisign key pair from Debian's `minisign` (never a committed private
// key), .tar.gz archives written with libarchive (so that a test can write
// entries no tar tool would), and signatures of any trusted comment.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testkit/temp_dir.hpp"

namespace hollyvane::desktop::testing {

inline std::string base64(const std::string& bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

inline int run(const std::string& command) {
  int rc = std::system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

inline std::string quoted(const std::filesystem::path& p) {
  return "'" + p.string() + "'";
}

// A minisign key pair in its own folder.
class SigningKey {
 public:
  SigningKey() {
    if (run("minisign -G -W -f -p " + quoted(dir_ / "key.pub") + " -s " + quoted(dir_ / "key.sec") +
            " >/dev/null 2>&1") != 0) {
      ADD_FAILURE() << "minisign -G failed";
    }
  }
  // The configuration's form: base64 of the public-key file.
  std::string pubkey() const { return base64(testkit::read_file(dir_ / "key.pub")); }

  // The feed's form of a signature of `bytes` with `comment` as its trusted
  // comment: base64 of the signature file. `legacy` signs the bytes
  // themselves ("Ed") instead of their hash ("ED").
  std::string sign(const std::string& bytes, const std::string& comment,
                   bool legacy = false) const {
    const auto file = dir_ / "payload";
    testkit::write_file(file, bytes);
    std::filesystem::remove(dir_ / "payload.minisig");
    std::string cmd = "minisign -S -s " + quoted(dir_ / "key.sec") + " -m " + quoted(file) +
                      " -t '" + comment + "'" + (legacy ? " -l" : "") + " >/dev/null 2>&1";
    if (run(cmd) != 0) ADD_FAILURE() << "minisign -S failed";
    return base64(testkit::read_file(dir_ / "payload.minisig"));
  }

 private:
  testkit::TempDir dir_;
};

struct TarEntry {
  std::string name;
  std::string content;  // a file's bytes
  unsigned type = AE_IFREG;
  unsigned mode = 0644;
  std::string link{};  // a symbolic link's target, or a hard link's
  bool hard = false;
};

inline std::string tar_gz(const std::vector<TarEntry>& entries) {
  archive* a = archive_write_new();
  archive_write_add_filter_gzip(a);
  archive_write_set_format_pax_restricted(a);
  std::vector<char> buffer(64 << 20);
  std::size_t used = 0;
  archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
  for (const TarEntry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    if (e.hard) {
      archive_entry_set_hardlink(entry, e.link.c_str());
      archive_entry_set_filetype(entry, AE_IFREG);
    } else {
      archive_entry_set_filetype(entry, e.type);
      if (e.type == AE_IFLNK) archive_entry_set_symlink(entry, e.link.c_str());
    }
    archive_entry_set_perm(entry, e.mode);
    archive_entry_set_size(
        entry, e.type == AE_IFREG && !e.hard ? static_cast<la_int64_t>(e.content.size()) : 0);
    archive_write_header(a, entry);
    if (e.type == AE_IFREG && !e.hard) archive_write_data(a, e.content.data(), e.content.size());
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
  return std::string(buffer.data(), used);
}

// A release folder holding a program that reports `version`.
inline std::vector<TarEntry> bundle_entries(const std::string& version) {
  return {{"Hollyvane.app/", "", AE_IFDIR, 0755},
          {"Hollyvane.app/Contents/", "", AE_IFDIR, 0755},
          {"Hollyvane.app/Contents/MacOS/", "", AE_IFDIR, 0755},
          {"Hollyvane.app/Contents/MacOS/hollyvane", "#!/bin/sh\necho " + version + "\n", AE_IFREG,
           0755},
          {"Hollyvane.app/Contents/Resources/", "", AE_IFDIR, 0755},
          {"Hollyvane.app/Contents/Resources/notes.txt", "version " + version, AE_IFREG, 0644},
          {"Hollyvane.app/Contents/Resources/current", "", AE_IFLNK, 0777, "notes.txt"}};
}

}  // namespace hollyvane::desktop::testing
