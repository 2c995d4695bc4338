#pragma once
// A fresh world with the host folder's kinds registered and its statics reset, plus helpers to
// install a recording host, read new log lines and write scene files.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/host_bridge.h"
#include "engine/ui/ui_kinds.h"
#include "engine/world.h"
#include "host/host_kinds.h"
#include "support/test_world.h"

namespace jr::test {

struct HostFixture : ::testing::Test {
  HostFixture() {
    resetHostStatics();
    start(TestWorld::defaultConfig());
  }
  ~HostFixture() override {
    tw_.reset();
    resetHostStatics();
  }

  /// Replaces the world by a new one made with `config` (the statics stay as they are).
  void start(WorldConfig config) {
    tw_.reset();
    tw_ = std::make_unique<TestWorld>(std::move(config));
    register_engine_ui_kinds(tw_->registry);
    register_host_kinds(tw_->registry);
    seen_ = 0;
  }
  /// A configuration like the default one reading its assets from `assets`.
  static WorldConfig configWithAssets(const std::filesystem::path& assets) {
    WorldConfig c = TestWorld::defaultConfig();
    c.assetRoot = assets;
    return c;
  }

  World& world() { return *tw_->world; }
  Registry& registry() { return tw_->registry; }

  /// Makes a RecordingHost the world's host; with `accept` it has every method.
  RecordingHost& recordingHost(bool accept = true) {
    auto h = std::make_unique<RecordingHost>();
    h->acceptAll(accept);
    RecordingHost& ref = *h;
    world().setHost(std::move(h));
    return ref;
  }

  /// Log lines written since the last call (or since the world was made).
  std::vector<std::string> newLines() {
    const auto& all = world().log().lines();
    std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return out;
  }

  void frame(float dt = 1.f / 60.f) { world().frame(dt); }

  /// Writes a scene file `name`.json with the given objects array and loads it (at the next frame).
  void loadScene(const std::string& name, const std::string& objectsJson) {
    const auto file = dir.write("scenes/" + name + ".json", "{\"objects\": " + objectsJson + "}");
    ASSERT_TRUE(world().loadSceneFile(file, name));
    frame();
  }

  TempDir dir;

 private:
  std::unique_ptr<TestWorld> tw_;
  size_t seen_ = 0;
};

}  // namespace jr::test
