/*
 * Builds the scenes that the player tests step through: a world with its host and systems, then
 * boxes, the player, the camera rig and traps. GameWorld starts from the default test config,
 * swaps in the player tests' asset root and resets the game statics both before and after its
 * life, so that one test's state does not reach the next. The add functions create their objects
 * inside the world passed in and return references or pointers into it, so these must not be used
 * once that world is gone.
 */
#include "player_fixture.h"

#include "game/game_statics.h"

#include "player/camera_controller.h"

namespace jr::test {

std::filesystem::path playerAssets() { return JR_PLAYER_TEST_DIR; }

namespace {
WorldConfig playerConfig() {
  WorldConfig c = TestWorld::defaultConfig();
  c.assetRoot = playerAssets();
  return c;
}
}  // namespace

GameWorld::GameWorld() : tw(playerConfig()) {
  resetGameStatics();
  registerGameKinds(tw.registry);
  installPresentationSystems(*tw.world);
  auto recording = std::make_unique<RecordingHost>();
  recording->acceptAll();
  // Keep the raw pointer before the move below empties the unique_ptr; the world owns the host
  // from then on.
  host = recording.get();
  tw.world->setHost(std::move(recording));
}

GameWorld::~GameWorld() { resetGameStatics(); }

SceneObject& addBox(World& world, const std::string& name, Vector3 center, Vector3 size, Vector3 euler,
                    const std::string& tag) {
  SceneObject& o = world.createObject(name);
  o.setTag(tag);
  o.transform().setPosition(center);
  o.transform().setEulerAngles(euler);
  o.addComponent<BoxCollider>()->setSize(size);
  return o;
}

PlayerController& addPlayer(World& world, Vector3 position) {
  SceneObject& o = world.createObject("Player");
  o.transform().setPosition(position);
  auto* cc = o.addComponent<CharacterController>();
  cc->setHeight(2.f);
  cc->setRadius(0.5f);
  cc->setSkinWidth(0.08f);
  // Centre 1 with height 2 puts the capsule's bottom exactly at the object's origin (1 - 2/2 = 0),
  // so heights in the tests are heights of the feet.
  cc->setCenter({0.f, 1.f, 0.f});
  auto* animator = o.addComponent<Animator>();
  auto* mesh = o.addComponent<Renderer>();
  mesh->shape = RenderShape::Capsule;
  auto* player = o.addComponent<PlayerController>();
  player->_ani = animator;
  player->MeshRenderer = mesh;
  player->定位坐标 = Prefab{"Locator"};
  return *player;
}

Rig addRig(World& world, float yaw, float pitch) {
  Rig rig;
  rig.root = &world.createObject("Rig");
  rig.root->transform().setEulerAngles({0.f, yaw, 0.f});
  rig.pivot = &world.createObject("Pivot", &rig.root->transform());
  rig.pivot->transform().setLocalEulerAngles({pitch, 0.f, 0.f});
  rig.camera = &world.createObject("Main Camera", &rig.pivot->transform());
  rig.camera->setTag("MainCamera");
  // Local to the pivot, so its pitch swings the camera around as well as tilting it.
  rig.camera->transform().setLocalPosition({0.f, 2.f, -6.f});
  rig.camera->addComponent<Camera>();
  rig.root->addComponent<CameraController>();
  return rig;
}

MoveTrap& addTrap(World& world, Vector3 start, const std::vector<StopSpec>& stops, int movtType, Vector3 platformSize) {
  SceneObject& root = world.createObject("Trap");
  SceneObject& platform = world.createObject("Platform", &root.transform());
  platform.setTag("Moving trap");
  platform.transform().setPosition(start);
  platform.addComponent<BoxCollider>()->setSize(platformSize);
  SceneObject& points = world.createObject("Points", &root.transform());
  for (size_t i = 0; i < stops.size(); ++i) {
    SceneObject& marker = world.createObject("P" + std::to_string(i), &points.transform());
    marker.transform().setPosition(stops[i].position);
    marker.addComponent<Renderer>();
    marker.addComponent<BoxCollider>();
  }
  auto* trap = root.addComponent<MoveTrap>();
  trap->Reset();
  trap->PointListRoot = &points.transform();
  // The markers must exist by now, and the loop below relies on the list having one entry per
  // marker in creation order.
  trap->kind().findCommand("ResetList")->run(*trap);
  for (size_t i = 0; i < stops.size(); ++i) {
    trap->PlatformList[i].MoveSpeed = stops[i].speed;
    trap->PlatformList[i].StayTime = stops[i].stay;
  }
  trap->MovtType = movtType;
  return *trap;
}

int logCount(World& world, const std::string& line) { return world.log().count(line); }

}  // namespace jr::test
