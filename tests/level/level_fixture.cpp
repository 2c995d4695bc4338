#include "game/game_statics.h"
#include "engine/built_objects.h"
#include "level/level_fixture.h"

#include <cstdio>

#include "engine/json.h"
#include "engine/physics/character_controller.h"
#include "engine/render.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "flow/level_manager.h"
#include "player/player_controller.h"

namespace jr::test {

void LevelTest::TearDown() {
  if (!HasFailure() || !tw) return;
  const auto& lines = world().log().lines();
  // The size is unsigned, so it is compared before subtracting: 75 lines give 15 and print the
  // last 60, 40 lines give 0 and print them all.
  const size_t from = lines.size() > 60 ? lines.size() - 60 : 0;
  std::string tail;
  for (size_t i = from; i < lines.size(); ++i) tail += "  " + lines[i] + "\n";
  std::printf("Last %zu log lines:\n%s", lines.size() - from, tail.c_str());
}

void LevelTest::makeWorld(WorldConfig config) {
  // The old world goes first, so whatever its destruction does to the statics is wiped before the
  // new world starts.
  tw.reset();
  resetGameStatics();
  config.fixedDeltaTime = kStep;
  tw = std::make_unique<TestWorld>(std::move(config));
  registerGameKinds(tw->registry);
  installPresentationSystems(*tw->world);
  auto h = std::make_unique<RecordingHost>();
  h->acceptAll(true);
  // The raw pointer is taken before the move; the world owns the host from then on.
  host = h.get();
  tw->world->setHost(std::move(h));
}

void LevelTest::makeWorldWithScenes(const std::vector<std::pair<std::string, std::string>>& scenes) {
  std::string list;
  for (const auto& [name, objects] : scenes) {
    dir.write("scenes/" + name + ".json", "{\"objects\": " + objects + "}");
    list += std::string(list.empty() ? "" : ",\n") + "{\"name\": \"" + name + "\", \"file\": \"scenes/" + name + ".json\"}";
  }
  dir.write("build.json", "{\"scenes\": [" + list + "]}");
  WorldConfig c = TestWorld::defaultConfig();
  c.assetRoot = dir.path();
  makeWorld(std::move(c));
}

std::string levelSceneObjects(int reliveChance, float aniTime, const std::string& more) {
  std::string objects = R"([
    {"name": "Canvas", "children": [
      {"name": "RelivePanel", "children": [
        {"name": "ReliveBtn", "components": [{"kind": "Button"}], "children": [
          {"name": "Label", "components": [{"kind": "Text"}]}]}]},
      {"name": "Success", "active": false, "children": [{"name": "Panel"}, {"name": "Words"}]}]},
    {"name": "LevelManager", "components": [{"kind": "LevelManager", "fields": {
      "RelivePanel": "Canvas/RelivePanel", "ReliveBtn": "Canvas/RelivePanel/ReliveBtn",
      "ReliveText": "Canvas/RelivePanel/ReliveBtn/Label", "SuccessObj": "Canvas/Success",
      "SuccessPanel": "Canvas/Success/Panel", "SuccessText": "Canvas/Success/Words",
      "ReliveChance": @CHANCE@, "AniTime": @ANITIME@, "SuccessAniCurve": [[0, 0, 1, 1], [1, 1, 1, 1]]}}]})";
  // Replaces the first occurrence only. The key must be present, because find would otherwise
  // return npos and replace throws on that.
  auto put = [&objects](const std::string& key, const std::string& value) {
    objects.replace(objects.find(key), key.size(), value);
  };
  put("@CHANCE@", std::to_string(reliveChance));
  put("@ANITIME@", formatFloat(aniTime));
  // The text above leaves its array open, so further objects join it here before the bracket
  // closes. An empty `more` must add no comma, since JSON allows none before the bracket.
  if (!more.empty()) objects += ",\n" + more;
  return objects + "]";
}

LevelRig LevelTest::levelRig(int reliveChance, float aniTime) {
  World& w = world();
  BuiltObjects built = w.buildFile(Json::parse("{\"objects\": " + levelSceneObjects(reliveChance, aniTime) + "}"),
                                   "test level", false);
  w.adopt(built);
  return findRig();
}

LevelRig LevelTest::findRig() {
  LevelRig rig;
  World& w = world();
  for (SceneObject* o : w.allObjects()) {
    // Only root objects of the active scene count, so a nested object or one in another scene with
    // the same name is passed over. Without a match the fields stay null.
    if (!o->transform().parent() && o->name() == "LevelManager" && o->scene().id == w.activeScene().id)
      rig.manager = o->getComponent<LevelManager>();
    if (!o->transform().parent() && o->name() == "Canvas" && o->scene().id == w.activeScene().id) {
      Transform& c = o->transform();
      rig.relivePanel = &c.find("RelivePanel")->object();
      rig.reliveButton = c.find("RelivePanel/ReliveBtn")->object().getComponent<Button>();
      rig.reliveText = c.find("RelivePanel/ReliveBtn/Label")->object().getComponent<Text>();
      rig.success = &c.find("Success")->object();
      rig.successPanel = &c.find("Success/Panel")->object();
      rig.successText = &c.find("Success/Words")->object();
    }
  }
  return rig;
}

SceneObject& LevelTest::box(const std::string& name, Vector3 position, Vector3 size, bool trigger) {
  SceneObject& o = world().createObject(name);
  o.transform().setPosition(position);
  auto* c = o.addComponent<BoxCollider>();
  c->setSize(size);
  c->isTrigger = trigger;
  return o;
}

SceneObject& LevelTest::playerBody(Vector3 position) {
  SceneObject& o = world().createObject("Player");
  o.transform().setPosition(position);
  auto* capsule = o.addComponent<CharacterController>();
  // The height is twice the radius, so the body reaches 0.25 from its position and fits well
  // inside the test volumes when placed at their centre.
  capsule->setHeight(0.5f);
  capsule->setRadius(0.25f);
  capsule->setCenter(Vector3::zero());
  o.addComponent<PlayerController>()->setEnabled(false);
  return o;
}

}  // namespace jr::test
