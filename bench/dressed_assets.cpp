/*
 * Rewrites scene JSON in place and builds an asset folder around the result. dressedAssets links
 * whatever needs no change and passes each scene file through dressScene, which walks the object
 * tree once, choosing models by component, name or shape and pictures for the UI. The walk only
 * records root floors and windmill landmarks; the new root objects are appended after it, because
 * growing the array being iterated would invalidate it. DressedAssets ties the folder's lifetime
 * to an object.
 */
#include "dressed_assets.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace jr::bench {

namespace {

namespace fs = std::filesystem;

// Returns the first component of that kind, or null. The pointer goes into the object's own array,
// so an add or removeComponent on the same object can leave it dangling.
Json* component(Json& o, const char* kind) {
  if (!o.contains("components")) return nullptr;
  for (Json& c : o["components"]) {
    if (c.value("kind", "") == kind) return &c;
  }
  return nullptr;
}

// Creates an empty object when the component has none, so callers can read or assign through the
// reference straight away.
Json& fields(Json& c) {
  if (!c.contains("fields")) c["fields"] = Json::object();
  return c["fields"];
}

// The append may move the whole array, so dressObject calls this last in a branch, after its final
// use of pointers from component().
void add(Json& o, Json c) {
  if (!o.contains("components")) o["components"] = Json::array();
  o["components"].push_back(std::move(c));
}

// Removes the first match only and returns at once, since erasing invalidates the iterator.
void removeComponent(Json& o, const char* kind) {
  Json& list = o["components"];
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->value("kind", "") == kind) {
      list.erase(it);
      return;
    }
  }
}

Json vec(float x, float y, float z) { return Json::array({x, y, z}); }

// Falls back when the value is not an array or is too short, so a partial vector still gives
// usable numbers.
float at(const Json& a, size_t i, float fallback) { return a.is_array() && a.size() > i ? a[i].get<float>() : fallback; }

bool named(const Json& o, const char* prefix) { return o.value("name", "").rfind(prefix, 0) == 0; }

// Visits a parent before its children and looks for children only after f has run, so children
// added by f are visited too. f must not add to or remove from the list being walked.
void walk(Json& objects, const std::function<void(Json&, Json*)>& f, Json* parent = nullptr) {
  for (Json& o : objects) {
    f(o, parent);
    if (o.contains("children")) walk(o["children"], f, &o);
  }
}

// Stone for the goal floors (their sand colour), grass for the others.
bool isGoalColour(const Json& r) {
  // A missing colour counts as white, whose red of 1 is 0.1 away from 0.9, so it yields grass.
  // Blue is not compared.
  const Json c = r.value("color", Json::array({1, 1, 1}));
  return std::fabs(at(c, 0, 1) - 0.9f) < 0.05f && std::fabs(at(c, 1, 1) - 0.78f) < 0.05f;
}

// Centre of a root floor and its extent along x and z, all that decorate needs.
struct Floor {
  float x, y, z, sx, sz;
};

// The level's own objects: renderers become models, effects are added.
void dressObject(Json& o, Json* parent, std::vector<Floor>& floors, std::vector<Json>& landmarks) {
  Json* r = component(o, "Renderer");
  if (r && fields(*r).contains("model")) return;  // dressed already
  const std::string name = o.value("name", "");
  const Json pos = o.value("position", vec(0, 0, 0));

  if (component(o, "PlayerController") && r) {
    // Assigning the whole object drops the old shape, size and colour along with setting the
    // model.
    fields(*r) = {{"model", "character"}};
    if (Json* a = component(o, "Animator")) {
      // The idle state is listed twice: the entry with variant "success" matches the argument of
      // the SetVariant event added at the finish.
      fields(*a)["clips"] = Json::parse(R"([{"state": "待机", "clip": "idle"}, {"state": "跑步", "clip": "run"},
        {"state": "跳跃", "clip": "jump", "loop": false}, {"state": "待机", "clip": "win", "variant": "success"}])");
    }
    add(o, {{"kind", "ParticleEmitter"}, {"fields", {{"kind", "Puff"}, {"emitWhen", "Landed"}, {"color", vec(0.85f, 0.8f, 0.7f)}}}});
    return;
  }
  if (component(o, "SaveScript") && r) {
    // The flag waves at the checkpoint (it goes when the checkpoint is reached), the pole stays.
    fields(*r) = {{"model", "checkpoint"}, {"node", "FlagRig"}, {"clip", "wave"}, {"offset", vec(0, -1.6f, 0)}};
    if (!o.contains("children")) o["children"] = Json::array();
    // The child sits at the same -1.6 as the flag's offset, so both nodes of the model line up.
    // The walk reaches this child next and leaves it alone, as it already names a model.
    o["children"].push_back({{"name", "Marker"},
                             {"position", vec(0, -1.6f, 0)},
                             {"components", Json::array({{{"kind", "Renderer"}, {"fields", {{"model", "checkpoint"}, {"node", "Marker"}}}}})}});
    add(o, {{"kind", "ParticleEmitter"},
            {"fields", {{"kind", "Burst"}, {"emitWhen", "TriggerEntered"}, {"color", vec(0.3f, 0.9f, 0.45f)}, {"offset", vec(0, -0.4f, 0)}}}});
    return;
  }
  if (component(o, "TerminalScript") && r) {
    fields(*r) = {{"model", "gate"}, {"clip", "wave"}, {"offset", vec(0, -1.6f, 0)}};
    // The player cheers once the finish's delayed events have run.
    Json& links = fields(*component(o, "TerminalScript"))["_levelComplate"];
    // A missing entry has just been created as null by the lookup and fails the array test, so
    // nothing is appended to it.
    if (links.is_array() && !links.empty()) {
      links.back()["_eventList"].push_back({{"target", "Player"}, {"kind", "Animator"}, {"method", "SetVariant"}, {"arg", "success"}});
    }
    return;
  }
  if (!r) {
    if (name == "Fireworks") {
      add(o, {{"kind", "ParticleEmitter"},
              {"fields", {{"kind", "Fireworks"}, {"emitWhen", "Enabled"}, {"repeat", 0.45f}, {"spread", 3.f}, {"color", vec(1, 0.4f, 0.3f)}}}});
    }
    if (name == "Main Camera") add(o, {{"kind", "CameraClearance"}});
    return;
  }
  Json& f = fields(*r);
  const std::string shape = f.value("shape", "Box");
  const Json size = f.value("size", vec(1, 1, 1));
  const float sx = at(size, 0, 1), sy = at(size, 1, 1), sz = at(size, 2, 1);
  Json* box = component(o, "BoxCollider");
  // A collider without an isTrigger field counts as solid.
  const bool solid = box && !fields(*box).value("isTrigger", false);
  if (name == "Platform") {
    // Here size becomes a factor relative to 3 x 0.5 x 3: a 6 x 0.5 x 3 box gives (2, 1, 1).
    f = {{"model", "trap_platform"}, {"size", vec(sx / 3, sy / 0.5f, sz / 3)}};
  } else if (name == "Gate") {
    f = {{"model", "gate_door"}, {"size", vec(sx / 6, sy / 3, sz / 0.52f)}};
  } else if (named(o, "Blade")) {
    f = {{"model", "blade"}, {"size", vec(sx / 5, 1, 1)}};
  } else if (name == "Tower" || name == "Beacon") {
    // Shifts the model from the box's centre down to its bottom: a height of 8 gives an offset of
    // -4.
    f = {{"model", "tower"}, {"offset", vec(0, -sy / 2, 0)}};
  } else if (name == "Crane") {
    f = {{"model", "crane"}, {"offset", vec(0, -sy / 2, 0)}};
  } else if (name == "Carrier") {
    f = {{"model", "carrier"}};
  } else if (o.value("tag", "") == "Goods") {
    f = {{"model", "goods"}};
  } else if (named(o, "Crate")) {
    f = {{"model", "crate"}, {"size", size}};
  } else if (name == "Windmill") {
    // The rotator keeps turning; a windmill landmark with its own turning sails stands there.
    removeComponent(o, "Renderer");
    landmarks.push_back({{"name", "WindmillLook"},
                         {"position", vec(at(pos, 0, 0), 0, at(pos, 2, 0))},
                         {"components", Json::array({{{"kind", "Renderer"}, {"fields", {{"model", "windmill"}, {"clip", "spin"}}}}})}});
  } else if (name == "Showcase") {
    f = {{"model", "character"}, {"clip", "idle"}, {"size", vec(1.4f, 1.4f, 1.4f)}, {"offset", vec(0, -0.6f * sy, 0)}};
  } else if (named(o, "Spark") || name == "Sun") {
    removeComponent(o, "Renderer");
  } else if (shape == "Plane" && parent && component(*parent, "Belt")) {
    const float speed = fields(*component(*parent, "Belt")).value("MoveSpeed", 1.f);
    // Direction goes into the rotation and the scroll speed stays positive: a MoveSpeed of -2
    // gives scrollSpeed 2 and a half turn.
    f = {{"model", "belt"}, {"size", vec(sx, 1, sz)}, {"scrollSpeed", std::fabs(speed)}, {"offset", vec(0, -0.01f, 0)}};
    if (speed < 0) o["rotation"] = vec(0, 180, 0);
  } else if (shape == "Box" && solid && sy <= 1.01f && sx >= 2 && !component(o, "DeadScript")) {
    // The colour is read while the new fields are being built, before the assignment discards it.
    f = {{"model", isGoalColour(f) ? "block_stone" : "block_grass"}, {"size", size}};
    // Only root floors are recorded, because a child's position is relative to its parent while
    // decorations are placed at the root.
    if (!parent) floors.push_back({at(pos, 0, 0), at(pos, 1, 0), at(pos, 2, 0), sx, sz});
  }
}

// Trees, bushes, rocks and signs beside the floors, the same for the same scene.
void decorate(Json& objects, const std::vector<Floor>& floors) {
  const char* kinds[] = {"tree", "pine", "bush", "rock", "pine", "tree", "sign", "bush"};
  int n = 0;
  for (const Floor& f : floors) {
    // Rows start 2 in from the edge and repeat every 6: a depth of 12 gives rows at -4 and 2, so
    // four decorations. A depth of 2 or less gives none.
    for (float dz = -f.sz / 2 + 2; dz < f.sz / 2; dz += 6) {
      for (int side = -1; side <= 1; side += 2) {
        const char* kind = kinds[n % 8];
        // Distance from the floor's centre line: for a width of 4, the first tree stands at 2 +
        // 3.5 = 5.5, and a sign with n = 6 at 2 + 1.2 = 3.2.
        const float off = f.sx / 2 + (std::string(kind) == "sign" ? 1.2f : 3.5f) + static_cast<float>(n % 3) * 0.8f;
        objects.push_back({{"name", "Deco" + std::to_string(n)},
                           {"position", vec(f.x + static_cast<float>(side) * off, f.y + 0.5f, f.z + dz)},
                           {"rotation", vec(0, static_cast<float>((n * 53) % 360), 0)},
                           {"components", Json::array({{{"kind", "Renderer"}, {"fields", {{"model", kind}}}}})}});
        ++n;
      }
    }
  }
}

// The touch controls and buttons take their pictures.
void dressUi(Json& o) {
  const std::string name = o.value("name", "");
  Json* image = component(o, "Image");
  if (!image || fields(*image).contains("sprite")) return;
  Json& f = fields(*image);
  if (name == "Joystick") {
    f["sprite"] = "joystick_base";
    f["color"] = Json::array({1, 1, 1, 1});
  } else if (name == "Knob") {
    f["sprite"] = "joystick_knob";
    f["color"] = Json::array({1, 1, 1, 1});
  } else if (name == "JumpButton") {
    f["sprite"] = "button_round";
    f["color"] = Json::array({0.96f, 0.5f, 0.16f, 0.9f});
  } else if (component(o, "Button")) {
    // Tested after the names, so a JumpButton keeps its round picture even if it has a Button
    // component.
    f["sprite"] = "button";
    f["pressedSprite"] = "button_pressed";
    f["border"] = Json::array({28, 32, 28, 34});
  } else if (name == "Box" || name == "Panel") {
    f["sprite"] = "panel";
    f["border"] = Json::array({32, 32, 32, 32});
  }
}

}  // namespace

void dressScene(Json& scene) {
  if (!scene.contains("objects")) return;
  std::vector<Floor> floors;
  std::vector<Json> landmarks;
  walk(scene["objects"], [&](Json& o, Json* parent) {
    dressObject(o, parent, floors, landmarks);
    dressUi(o);
  });
  for (Json& l : landmarks) scene["objects"].push_back(std::move(l));
  // Floors that already named a model were not recorded, so they get no second set of decorations.
  decorate(scene["objects"], floors);
}

fs::path dressedAssets(const fs::path& assets, const fs::path& into) {
  fs::remove_all(into);
  fs::create_directories(into / "scenes");
  for (const auto& e : fs::directory_iterator(assets)) {
    // The target is made absolute because a relative link would be resolved from the folder
    // holding the link.
    if (e.path().filename() != "scenes") fs::create_symlink(fs::absolute(e.path()), into / e.path().filename());
  }
  for (const auto& e : fs::directory_iterator(assets / "scenes")) {
    if (e.path().extension() != ".json") {
      fs::create_symlink(fs::absolute(e.path()), into / "scenes" / e.path().filename());
      continue;
    }
    std::ifstream in(e.path(), std::ios::binary);
    Json scene = Json::parse(in);
    dressScene(scene);
    std::ofstream(into / "scenes" / e.path().filename(), std::ios::binary) << scene.dump(1);
  }
  return into;
}

// The process id keeps concurrent runs apart. Within one process, objects alive together need
// different names, since building a folder first wipes whatever has the same path.
DressedAssets::DressedAssets(const fs::path& assets, const std::string& name)
    : root_(dressedAssets(assets, fs::temp_directory_path() / (name + "_" + std::to_string(::getpid())))) {}

DressedAssets::~DressedAssets() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor. Links are
  // removed themselves, not the assets they point to.
  fs::remove_all(root_, ignored);
}

}  // namespace jr::bench
