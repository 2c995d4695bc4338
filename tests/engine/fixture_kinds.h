#pragma once
// Component kinds the engine tests load from scene files.

#include <string>
#include <vector>

#include "common/curve.h"
#include "common/event.h"
#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace jr::test {

/// Writes "<object>:<hook>" for each hook into a journal shared by all probes of a world.
class Journal : public Component {
 public:
  // Not owned. While it is null the hooks write nothing; once set, the vector must outlive the
  // components, since their destroy hook still writes to it.
  static std::vector<std::string>* sink;
  void note(const std::string& what) {
    if (sink) sink->push_back(object().name() + ":" + what);
  }
  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onStart() override { note("start"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void onSceneLoaded(int index) override { note("loaded " + std::to_string(index)); }
};

// The order must match EnumNames below: 辣 has the value 1 and takes its name from names[1].
enum class Flavour { Plain, 辣 };

/// Every field type the scene files use, plus callable methods.
class Gadget : public Component {
 public:
  // A record nested in a list field; its defaults apply to what a new Stop is not given, such as a
  // speed of 3.
  struct Stop {
    Ref<Transform> marker;
    float speed = 3;
    static void reflect(RecordBuilder<Stop>& r) {
      r.field("marker", &Stop::marker);
      r.field("speed", &Stop::speed);
    }
  };
  int count = 1;
  float speed = 5;
  bool flag = false;
  std::string label = "gadget";
  Vector3 offset;
  Flavour flavour = Flavour::Plain;
  AnimationCurve curve;
  Ref<SceneObject> other;
  Ref<Transform> pivot;
  Ref<Gadget> peer;
  std::vector<Stop> stops;
  Event0 onPing;
  EventInt onValue;
  Prefab spawn;
  float 速度 = 1;

  std::vector<std::string> calls;
  void Ping() { calls.push_back("Ping"); }
  // Changes the field as well as the list, so a test can check both that the call arrived and that
  // its argument did.
  void SetCount(int v) {
    count = v;
    calls.push_back("SetCount " + std::to_string(v));
  }
  void Say(std::string s) { calls.push_back("Say " + s); }

  static void reflect(KindBuilder<Gadget>& k) {
    k.field("count", &Gadget::count)
        .field("speed", &Gadget::speed)
        .field("flag", &Gadget::flag)
        .field("label", &Gadget::label)
        .field("offset", &Gadget::offset)
        .field("flavour", &Gadget::flavour)
        .field("curve", &Gadget::curve)
        .field("other", &Gadget::other)
        .field("pivot", &Gadget::pivot)
        .field("peer", &Gadget::peer)
        .field("stops", &Gadget::stops)
        .field("onPing", &Gadget::onPing)
        .field("onValue", &Gadget::onValue)
        .field("spawn", &Gadget::spawn)
        .field("速度", &Gadget::速度);
    k.method("Ping", &Gadget::Ping).method("SetCount", &Gadget::SetCount).method("Say", &Gadget::Say);
  }
};

/// Copies the template `next` (set by code, so no file names it) as soon as it is created, as a
/// careless spawner would.
class Spawner : public Component {
 public:
  static inline Prefab next;
  void onCreate() override { world().instantiate(next, transform().position(), Quaternion::identity()); }
  static void reflect(KindBuilder<Spawner>&) {}
};

void registerFixtureKinds(Registry& registry);

}  // namespace jr::test

namespace jr {
template <>
struct EnumNames<test::Flavour> {
  static constexpr std::array<std::string_view, 2> names{"Plain", "辣"};
};
}  // namespace jr
