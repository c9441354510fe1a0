// The shell-module commands the page calls: the updater's check, download
// and install, the process restart and the resource table's close. Their
// names hold "plugin:<module>|<command>"; each needs its permission in the
// application context.
#include <chrono>
#include <mutex>

#include "commands/runner.hpp"
#include "update/updater.hpp"

namespace hollyvane::desktop::detail {

namespace {

using update::Release;

struct Archive {
  std::shared_ptr<const Release> release;
  std::vector<std::uint8_t> bytes;
};

update::UpdaterSettings settings(const CommandDeps& deps) {
  update::UpdaterSettings out = update::settings_from(deps.updater, deps.version);
  if (deps.updater_timeout) {
    out.check_timeout = *deps.updater_timeout;
    out.stall = *deps.updater_timeout;
  }
  return out;
}

Result<std::uint32_t, Failure> rid_arg(const Args& args, std::string_view key) {
  HOLLYVANE_TRY_ASSIGN(auto value, args.optional_u64(key));
  if (!value || *value == 0 || *value > 0xffffffffu)
    return Err(args.invalid(key, "must be a resource id"));
  return static_cast<std::uint32_t>(*value);
}

Result<std::shared_ptr<const Release>, Failure> release_arg(Call& call) {
  HOLLYVANE_TRY_ASSIGN(std::uint32_t rid, rid_arg(call.args, "rid"));
  auto release = call.deps.resources->get<const Release>(rid);
  if (!release) return Err(Failure{ErrorCode::NotFound, "no release is held under that id"});
  return release;
}

nlohmann::json release_json(std::uint32_t rid, const Release& r) {
  return {
      {"rid", rid},           {"currentVersion", r.current_version},
      {"version", r.version}, {"date", r.date ? nlohmann::json(*r.date) : nlohmann::json(nullptr)},
      {"body", r.notes},      {"rawJson", r.raw}};
}

// Progress for the page's channel, at most one event every 50 ms: a large
// download would otherwise send thousands of them.
class ProgressChannel {
 public:
  ProgressChannel(WindowSurface& window, std::optional<std::uint64_t> channel)
      : window_(window), channel_(channel) {}

  update::DownloadEvents events() {
    return {
        [this](std::optional<std::uint64_t> length) {
          send({{"event", "Started"},
                {"data",
                 {{"contentLength", length ? nlohmann::json(*length) : nlohmann::json(nullptr)}}}});
        },
        [this](std::size_t chunk) {
          pending_ += chunk;
          auto now = std::chrono::steady_clock::now();
          if (now - last_ >= std::chrono::milliseconds(50)) flush(now);
        }};
  }

  void finish() {
    flush(std::chrono::steady_clock::now());
    send({{"event", "Finished"}});
  }

 private:
  void flush(std::chrono::steady_clock::time_point now) {
    if (pending_ == 0) return;
    send({{"event", "Progress"}, {"data", {{"chunkLength", pending_}}}});
    pending_ = 0;
    last_ = now;
  }
  void send(const nlohmann::json& message) {
    if (channel_) window_.deliver(*channel_, message.dump());
  }

  WindowSurface& window_;
  std::optional<std::uint64_t> channel_;
  std::uint64_t pending_ = 0;
  std::chrono::steady_clock::time_point last_{};
};

Result<std::uint32_t, Failure> download_into_table(Call& call,
                                                   std::shared_ptr<const Release> release) {
  HOLLYVANE_TRY_ASSIGN(auto channel, call.args.optional_u64("onEvent"));
  ProgressChannel progress(call.deps.window, channel);
  auto bytes = update::download(settings(call.deps), *release, progress.events());
  if (!bytes) return Err(failed(bytes.error()));
  progress.finish();
  auto archive = std::make_shared<const Archive>(Archive{release, std::move(bytes).value()});
  return call.deps.resources->add(std::move(archive));
}

Answer install_archive(Call& call, const Archive& archive) {
  auto installed = update::install(settings(call.deps), *archive.release, archive.bytes,
                                   call.deps.exe_path, call.deps.binary_name);
  if (!installed) return Err(failed(installed.error()));
  return Reply::null();
}

}  // namespace

Outcome updater_check(Call& call) {
  auto found = update::check(settings(call.deps));
  if (!found) return Err(failed(found.error()));
  if (!*found) return Reply::null();
  auto release = std::make_shared<const Release>(std::move(**found));
  const std::uint32_t rid = call.deps.resources->add(release);
  return Reply::json(release_json(rid, *release).dump());
}

Outcome updater_download(Call& call) {
  HOLLYVANE_TRY_ASSIGN(auto release, release_arg(call));
  HOLLYVANE_TRY_ASSIGN(std::uint32_t rid, download_into_table(call, release));
  return Reply::json(nlohmann::json{{"rid", rid}}.dump());
}

Outcome updater_install(Call& call) {
  HOLLYVANE_TRY_ASSIGN(auto release, release_arg(call));
  HOLLYVANE_TRY_ASSIGN(std::uint32_t bytes_rid, rid_arg(call.args, "bytesRid"));
  auto archive = call.deps.resources->get<const Archive>(bytes_rid);
  if (!archive || archive->release != release) {
    return Err(Failure{ErrorCode::NotFound, "no download of that release is held under that id"});
  }
  return install_archive(call, *archive);
}

Outcome updater_download_and_install(Call& call) {
  HOLLYVANE_TRY_ASSIGN(auto release, release_arg(call));
  HOLLYVANE_TRY_ASSIGN(std::uint32_t rid, download_into_table(call, release));
  auto archive = call.deps.resources->get<const Archive>(rid);
  call.deps.resources->close(rid);
  return install_archive(call, *archive);
}

Outcome process_restart(Call& call) {
  if (!call.deps.restart) return Err(failed("this shell cannot restart itself"));
  call.deps.restart();
  return Reply::null();
}

Outcome resources_close(Call& call) {
  HOLLYVANE_TRY_ASSIGN(std::uint32_t rid, rid_arg(call.args, "rid"));
  call.deps.resources->close(rid);
  return Reply::null();
}

}  // namespace hollyvane::desktop::detail
