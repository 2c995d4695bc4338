// Host messages: any sequence of (object, method, string) reaches a world whose scene holds one
// object per component kind the host answers (named as the game names them, fields at their
// defaults), plus whatever objects those create. Each message names one of these objects or any
// other bytes, one registered method name or any other bytes, and any string; some are delivered
// one by one, some queued and delivered by the frame loop, with frames in between.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "engine/built_objects.h"
#include "engine/json.h"
#include "fuzz_world.h"

namespace {

struct Targets {
  std::vector<std::string> objects;  // object names of the scene
  std::vector<std::string> methods;  // every registered method name
  jr::Json scene;                    // the scene file
};

const Targets& targets() {
  static const Targets t = [] {
    Targets out;
    std::set<std::string> methods;
    out.scene = jr::Json::object();
    out.scene["objects"] = jr::Json::array();
    for (const auto& kind : jr::fuzz::gameRegistry().kinds()) {
      for (const auto& m : kind->methods) methods.insert(m.name);
    }
    // The objects the host answers to, each with its kind, as the game's scenes hold them.
    const std::pair<const char*, const char*> answered[] = {
        {"QV_RewardManager", "QVRewardManager"}, {"QVADManager", "QVADManager"},   {"ShowADManager", "ShowADManager"},
        {"EmailManager", "EmailManager"}, {"MoreGameManager", "MoreGameManager"},
        {"PolicyManager", "PolicyManager"},      {"QV_BgmManager", "QV_BgmManager"}, {"BadWordTestManager", "BadWordTest"}};
    for (const auto& [name, kind] : answered) {
      if (!jr::fuzz::gameRegistry().find(kind)) continue;
      out.objects.push_back(name);
      out.scene["objects"].push_back({{"name", name}, {"components", jr::Json::array({{{"kind", kind}}})}});
    }
    out.methods.assign(methods.begin(), methods.end());
    return out;
  }();
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Targets& t = targets();
  FuzzedDataProvider in(data, size);
  jr::fuzz::FuzzWorld w;
  jr::BuiltObjects built = w->buildFile(t.scene, "host-fuzz.json", false);
  w->adopt(built);
  w->frame(0.02f);
  int messages = 0;
  while (in.remaining_bytes() > 0 && messages < 64) {
    ++messages;
    jr::HostMessage m;
    m.object = in.ConsumeBool() ? t.objects[in.ConsumeIntegralInRange<std::size_t>(0, t.objects.size() - 1)]
                                : in.ConsumeRandomLengthString(64);
    m.method = in.ConsumeBool() ? t.methods[in.ConsumeIntegralInRange<std::size_t>(0, t.methods.size() - 1)]
                                : in.ConsumeRandomLengthString(64);
    m.value = in.ConsumeRandomLengthString(4096);
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
      case 0:
        w->deliverHostMessage(m);
        break;
      case 1:
        w->hostMessages().post(std::move(m));
        break;
      case 2:
        w->hostMessages().post(std::move(m));
        w->frame(0.02f);
        break;
      default:
        w->deliverHostMessage(m);
        w->runFrames(in.ConsumeIntegralInRange<int>(1, 30), 0.1f);
        break;
    }
  }
  w->runFrames(3, 0.02f);
  return 0;
}
