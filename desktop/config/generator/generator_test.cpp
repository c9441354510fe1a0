// The context generator as the build runs it: what it lists in its depfile, and
// that it leaves outputs whose content is unchanged alone (their times decide
// whether the executable is compiled and linked again).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "testkit/temp_dir.hpp"

namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The paths a depfile names, after its target (none of ours holds a space).
std::set<std::string> depfile_inputs(const std::string& text) {
  std::istringstream words(text.substr(text.find(':') + 1));
  std::set<std::string> inputs;
  for (std::string word; words >> word;)
    if (word != "\\") inputs.insert(word);
  return inputs;
}

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class ContextGenerator : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp_.path().empty());
    write(dist_ / "index.html", "<!doctype html><script>boot()</script>");
    write(dist_ / "assets" / "app.js", "console.log(1)");
  }

  // Runs the generator over the real configuration and this test's web build.
  void run() {
    const std::string command = std::string(HOLLYVANE_CONTEXT_GENERATOR) + " --config '" +
                                HOLLYVANE_CONFIG_DIR + "/hollyvane.conf.json' --dist '" +
                                dist_.string() + "' --fallback '" + HOLLYVANE_CONFIG_DIR +
                                "/fallback' --out '" + out_.string() + "' --depfile '" +
                                depfile_.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Dates every output an hour back, so a rewrite shows.
  void age_outputs() {
    for (const char* name : kOutputs)
      fs::last_write_time(out_ / name, fs::last_write_time(out_ / name) - std::chrono::hours(1));
  }

  bool rewritten(const char* name) {
    return fs::last_write_time(out_ / name) >
           fs::file_time_type::clock::now() - std::chrono::minutes(1);
  }

  static constexpr const char* kOutputs[] = {"context_gen.cpp", "assets.S", "assets.bin"};
  hollyvane::testkit::TempDir tmp_;
  fs::path dist_ = tmp_.path() / "web" / "dist-desktop";
  fs::path out_ = tmp_.path() / "generated";
  fs::path depfile_ = tmp_.path() / "context_gen.d";
};

TEST_F(ContextGenerator, LeavesUnchangedOutputsAloneAndRewritesChangedOnes) {
  run();
  const std::string blob = read(out_ / "assets.bin");
  age_outputs();

  run();
  for (const char* name : kOutputs)
    EXPECT_FALSE(rewritten(name)) << name;
  EXPECT_EQ(read(out_ / "assets.bin"), blob);

  write(dist_ / "assets" / "app.js", "console.log(2)");
  run();
  EXPECT_TRUE(rewritten("assets.bin"));
  EXPECT_NE(read(out_ / "assets.bin"), blob);
  // Same names and sizes: the table and the embedding stay as they were.
  EXPECT_FALSE(rewritten("assets.S"));
}

TEST_F(ContextGenerator, DepfileNamesEveryFileAndFolderItRead) {
  run();
  const std::string deps = read(depfile_);
  EXPECT_EQ(deps.rfind((out_ / "context_gen.cpp").string() + ":", 0), 0u) << deps;
  const std::set<std::string> inputs = depfile_inputs(deps);
  for (const fs::path& path :
       {dist_, dist_ / "assets", dist_ / "index.html", dist_ / "assets" / "app.js",
        fs::path(HOLLYVANE_CONFIG_DIR) / "hollyvane.conf.json"}) {
    EXPECT_TRUE(inputs.count(path.lexically_normal().string())) << path << " in\n" << deps;
  }
}

TEST_F(ContextGenerator, WithoutAWebBuildWatchesWhereItWillAppear) {
  fs::remove_all(dist_);
  run();
  const std::string deps = read(depfile_);
  const std::set<std::string> inputs = depfile_inputs(deps);
  // The folder that will hold the build, and the fallback page embedded meanwhile; never
  // the missing build itself, which would make every build run the generator.
  EXPECT_TRUE(inputs.count(dist_.parent_path().string())) << deps;
  EXPECT_TRUE(inputs.count(
      (fs::path(HOLLYVANE_CONFIG_DIR) / "fallback" / "index.html").lexically_normal().string()))
      << deps;
  EXPECT_EQ(deps.find(dist_.string()), std::string::npos) << deps;
}

}  // namespace
