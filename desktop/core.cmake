# The window-less part of the desktop: commands, state, policies, assets and
# the updater. One list, built by the app and, instrumented, by the fuzzers.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0 gio-2.0)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlidec libbrotlienc)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(fmt REQUIRED)

set(HOLLYVANE_DESKTOP_SRC ${CMAKE_CURRENT_LIST_DIR}/src)

# Adds the static library `name` built from the window-less sources.
function(hollyvane_desktop_core name)
  set(src ${HOLLYVANE_DESKTOP_SRC})
  add_library(${name} STATIC
    ${src}/app/folders.cpp
    ${src}/assets/assets.cpp
    ${src}/background/background.cpp
    ${src}/bridge/guard.cpp
    ${src}/bridge/request_body.cpp
    ${src}/commands/args.cpp
    ${src}/commands/bridge.cpp
    ${src}/commands/chunk_headers.cpp
    ${src}/commands/commands.cpp
    ${src}/commands/files_commands.cpp
    ${src}/commands/local_data_commands.cpp
    ${src}/commands/plugin_commands.cpp
    ${src}/commands/runner.cpp
    ${src}/commands/shell_commands.cpp
    ${src}/commands/preload.cpp
    ${src}/commands/state.cpp
    ${src}/commands/store_commands.cpp
    ${src}/migrate/run.cpp
    ${src}/nav/browser.cpp
    ${src}/nav/downloads.cpp
    ${src}/nav/policy.cpp
    ${src}/runtime/thread_pool.cpp
    ${src}/text/unicode.cpp
    ${src}/update/http_fetch.cpp
    ${src}/update/install.cpp
    ${src}/update/minisign.cpp
    ${src}/update/unpack.cpp
    ${src}/update/update_context.cpp
    ${src}/update/updater.cpp
    ${src}/update/version.cpp)
  target_include_directories(${name} PUBLIC ${src})
  target_link_libraries(${name} PUBLIC
    hollyvane::store nlohmann_json::nlohmann_json fmt::fmt PkgConfig::GLIB PkgConfig::BROTLI
    PkgConfig::CURL PkgConfig::LIBARCHIVE PkgConfig::SODIUM)
endfunction()
