/*
 * Hooks into WebKit's download signals: the context announces a download, which then gets its own
 * handlers for choosing a destination and for logging a failure. The destination handler makes the
 * folder, picks a free name in it and hands the path to WebKit, or cancels when the folder can't
 * be made.
 */
#include "shell/downloads.hpp"

#include <glib.h>
#include <glib/gstdio.h>

#include <string>

#include "nav/downloads.hpp"

namespace hollyvane::desktop {

namespace {

// Falls back to Downloads under the home folder when the desktop has no download directory
// configured.
std::string downloads_folder() {
  const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (dir && *dir) return dir;
  return std::string(g_get_home_dir()) + "/Downloads";
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  std::string folder = downloads_folder();
  // An existing folder counts as success; a new one is readable by its owner only.
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    g_warning("hollyvane: can't create the downloads folder %s", folder.c_str());
    webkit_download_cancel(download);
    // TRUE tells WebKit the signal is handled, here and after a destination is set.
    return TRUE;
  }
  std::string path = free_download_path(
      folder, safe_download_name(suggested ? suggested : ""),
      [](const std::string& p) { return g_file_test(p.c_str(), G_FILE_TEST_EXISTS); });
  // A file that appears meanwhile makes the download fail rather than be overwritten.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, path.c_str());
  return TRUE;
}

void on_failed(WebKitDownload*, GError* error, gpointer) {
  g_warning("hollyvane: a download failed: %s", error ? error->message : "unknown error");
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
}

}  // namespace

void save_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace hollyvane::desktop
