#pragma once
// The world: every live scene object, the scene list, time, the frame loop, routines, delayed
// calls, host traffic and the services components reach through it (log, store, resources,
// random numbers, subsystems).
//
// One frame (World::frame), in this order:
//   1. advance time (scaled by the time scale, cut to the maximum frame time);
//   2. deliver queued host messages;
//   3. finish a pending scene load: unload the old scene's objects, create the new scene's objects
//      (all onCreate/onEnable before any onStart), mark it loaded, then onSceneLoaded everywhere;
//   4. pending onStarts (also of components created since the last start stage);
//   5. subsystems' beginFrame (input edges, UI pointer dispatch);
//   6. zero or more physics steps (at most Time::kMaxStepsPerFrame; a longer backlog is skipped
//      with one line), each: onStep hooks, the physics update with trigger reports, then routines
//      waiting for the next step; inside a step deltaTime() is the fixed step;
//   7. onFrame hooks;
//   8. routines waiting for the next frame, for scaled seconds, for real seconds;
//   9. delayed calls that are due;
//  10. onLateFrame hooks;
//  11. subsystems' afterLateFrame (visibility reports);
//  12. end-of-frame destruction (onDisable, onDestroy), then the subsystems' endFrame.
// A hook may create, re-parent or destroy objects at any point: walks go over index-stable lists,
// additions are seen from the next walk, and destruction waits for step 12.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "common/result.h"
#include "engine/acting.h"
#include "engine/host_bridge.h"
#include "engine/json_fwd.h"
#include "engine/log.h"
#include "engine/prefab.h"
#include "engine/resources.h"
#include "engine/routine_scheduler.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/store.h"
#include "engine/time.h"
#include "engine/value.h"
#include "engine/world_system.h"

namespace jr {

class Random;
class Registry;
class LoadContext;
class SaveContext;
struct BuiltObjects;  // engine/built_objects.h

struct WorldConfig {
  std::filesystem::path assetRoot;  ///< folder holding build.json, scenes/, templates/, resources/, sounds/
  std::string storePath;            ///< database file of the persistent store; empty: in memory
  std::uint32_t seed = 1;           ///< random number seed
  float fixedDeltaTime = 0.02f;     ///< physics step in seconds
  int asyncLoadFrames = 3;          ///< frames an asynchronous load takes before it completes (0: at once)
  bool captureLog = false;          ///< keep log lines in memory (tests)
  /// Editing, not playing (the authoring tool): objects and components are made, activated and
  /// destroyed without any lifecycle hook; Reset() is the only game code that runs.
  bool editMode = false;
};

/// One entry of the build list (assets/build.json).
struct BuildEntry {
  std::string name;  ///< scene name, used by name loads
  std::string file;  ///< path relative to the asset root
};

/// Progress of an asynchronous scene load.
class AsyncSceneLoad {
 public:
  /// 0..1; reaches 0.9 when the scene is ready to be switched in and 1 when it is.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  /// Set when the load was refused (bad file or no such scene); then isDone() is true at once.
  const std::string& error() const { return error_; }

 private:
  friend class World;
  float progress_ = 0;
  bool done_ = false;
  std::string error_;
};

class World {
 public:
  World(Registry& registry, WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Services.
  Registry& registry() const { return registry_; }
  Log& log() { return log_; }
  Store& store() { return *store_; }
  const Resources& resources() const { return resources_; }
  Random& random() { return *random_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  const WorldConfig& config() const { return config_; }
  const std::filesystem::path& assetRoot() const { return config_.assetRoot; }
  /// The host bridge (by default: no host).
  HostBridge& host() { return *host_; }
  /// Replaces the host bridge (none: no host); the host watcher, if any, watches the new one.
  void setHost(std::unique_ptr<HostBridge> host);
  /// Tells `watcher` of every call through the host bridge and of every host message delivered
  /// (see HostWatcher); none stops that. The watcher must outlive its watch.
  void watchHost(HostWatcher* watcher);
  HostWatcher* hostWatcher() const { return hostWatcher_; }
  /// Host messages posted from any thread; delivered at the start of the next frame.
  HostMessageQueue& hostMessages() { return hostMessages_; }
  RoutineScheduler& routines() { return scheduler_; }

  /// The subsystem of type T, created on first use (T(World&)).
  template <class T>
  T& system() {
    static_assert(std::is_base_of_v<WorldSystem, T>);
    if (T* s = findSystem<T>()) return *s;
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    systemIndex_[typeid(T)] = owned.get();
    systems_.push_back(std::move(owned));
    return ref;
  }
  template <class T>
  T* findSystem() const {
    auto it = systemIndex_.find(typeid(T));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Objects.
  /// A new empty, active object in the active scene (or under `parent`, keeping world pose).
  SceneObject& createObject(std::string name, Transform* parent = nullptr);
  /// Copies the template at a world position and rotation; its hooks run at once. nullptr (and a
  /// log line naming the fault) when the template is missing or broken.
  SceneObject* instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
  /// Destroys the object with its children at the end of this frame.
  void destroy(SceneObject& object);
  /// Destroys one component at the end of this frame.
  void destroy(Component& component);
  /// The object (with its hierarchy, from its root) survives scene loads from now on.
  void keepAcrossLoads(SceneObject& object);
  /// An active object by name, or by path "Root/Child". nullptr if none.
  SceneObject* find(std::string_view nameOrPath) const;
  /// Every object the world knows (inactive included, destroyed ones not), in creation order.
  std::vector<SceneObject*> allObjects() const;
  size_t objectCount() const { return liveObjects_; }
  /// Every component of type T on live objects (inactive ones too when asked), in object order.
  template <class T>
  std::vector<T*> findAll(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
      if (!o || o->destroyPending() || (!includeInactive && !o->activeInHierarchy())) continue;
      for (auto* c : o->getComponents<T>()) out.push_back(c);
    }
    return out;
  }
  /// Whether the object is in a loaded scene (the kept scene counts as loaded).
  bool inLoadedScene(const SceneObject& object) const;

  // Scenes.
  /// The build list from assetRoot/build.json (empty when the file is missing).
  const std::vector<BuildEntry>& buildList() const { return buildList_; }
  Scene activeScene() const { return active_; }
  const Scene& sceneById(std::uint64_t id) const;
  /// Loads the scene at a build index; it replaces the current scene at the start of the next
  /// frame. A missing index or a bad file is logged and refused (false): the current scene stays.
  bool loadScene(int buildIndex);
  bool loadScene(std::string_view name);
  /// Asynchronous form: completes over `asyncLoadFrames` frames (progress up to 0.9), then the
  /// scene switches in at the start of a frame and the handle reads done with progress 1.
  std::shared_ptr<AsyncSceneLoad> loadSceneAsync(int buildIndex);
  /// Whether a requested scene load is waiting to switch in at the start of a coming frame.
  bool loadPending() const { return pending_ != nullptr; }
  /// Loads a scene file directly (tests, the authoring tool); same rules as loadScene.
  bool loadSceneFile(const std::filesystem::path& file, std::string name = {}, int buildIndex = -1);
  // The calls taking or giving JSON are used with engine/json.h, engine/built_objects.h and
  // engine/load_context.h (LoadError); world.h itself only names those types.
  /// Builds a file's objects without adding them to the world; throws LoadError.
  BuiltObjects buildFile(const Json& file, const std::string& fileName, bool isTemplate);
  /// Reads and parses a JSON file; throws LoadError with line and column on a syntax error.
  static Json readJson(const std::filesystem::path& file, const std::string& shownName);
  /// Adds built objects to the active scene and runs their hooks (the authoring tool's loader).
  void adopt(BuiltObjects& built);
  /// Writes objects (and their children) in the scene file format.
  Json saveObjects(const std::vector<SceneObject*>& roots) const;
  /// The root objects of a scene, in order.
  std::vector<SceneObject*> rootsOf(std::uint64_t sceneId) const;

  /// The parsed template `name`, checked when first asked for (a template that holds itself,
  /// directly or through others, is refused with the chain of names); the refusal otherwise.
  Result<const Json*> templateJson(const std::string& name);

  /// Reads a scene file's "settings" entry `key` (e.g. the sky); registered by subsystems.
  using SettingHandler = std::function<void(const Json& value, LoadContext& ctx)>;
  void addSceneSetting(std::string key, SettingHandler apply, std::function<Json()> save = {});

  // Frames.
  /// Runs one frame of `dt` real seconds (see the order above).
  void frame(float dt);
  void runFrames(int count, float dt) {
    for (int i = 0; i < count; ++i) frame(dt);
  }
  /// Runs frames of `dt` until `seconds` of real time have passed.
  void runFor(double seconds, float dt);

  // Messages.
  /// Calls `method` on every component of `object` that has it (with `argument`, or without one
  /// when the method takes none). Logs when no component has it.
  void sendMessage(SceneObject& object, std::string_view method, const Value& argument = {});
  /// Delivers one host message now (normally done by the frame loop): to every component of the
  /// active object of that name with a registered method of that name, with the string (or
  /// without it when the method takes none, or takes both forms and the string is empty).
  /// A message nobody takes is logged with one line; during the frame loop's delivery, all such
  /// messages of one frame share one line (the first one's, with the count of the others).
  void deliverHostMessage(const HostMessage& message);

  /// The innermost component whose code the engine runs now (see acting.h); none between hooks.
  const ActingFrame* acting() const { return acting_; }
  /// Where ActingAs guards put their frames.
  const ActingFrame*& actingTop() { return acting_; }

  /// Grows whenever any transform of this world changes (a cheap "did anything move?" test).
  std::uint64_t transformChanges() const { return transformChanges_; }
  /// True while the world is being destroyed: objects go without their hooks, and no report (a
  /// trigger exit, a re-parenting) is sent to what is going away.
  bool tearingDown() const { return tearingDown_; }

 private:
  // What objects, transforms and components tell the world; reached through their own calls
  // (SceneObject::setActive, Component::setEnabled, Component::invokeLater, ...).
  friend class SceneObject;
  friend class Transform;
  friend class Component;
  void noteTransformChange() { ++transformChanges_; }
  void componentAdded(Component& c);
  void setEnabled(Component& c, bool on);
  void refreshActive(SceneObject& object);
  void invokeLater(Component& c, std::string_view method, float seconds);
  void cancelInvoke(Component& c, std::string_view method);
  bool isInvoking(const Component& c, std::string_view method) const;

  struct HookList {
    std::vector<Component*> items;
    size_t holes = 0;
  };
  struct DelayedCall {
    Ref<Component> target;
    std::string method;
    double wakeAt = 0;
    std::uint64_t frame = 0;
  };
  struct PendingLoad {
    std::unique_ptr<BuiltObjects> built;
    std::string name;
    int buildIndex = -1;
    std::shared_ptr<AsyncSceneLoad> handle;
    int framesLeft = 0;
    int framesTotal = 0;
  };

  struct IgnoredMessages {
    std::string first;  // log line of the first message ignored
    size_t count = 0;   // messages ignored in all
  };
  // Logs an ignored host message now, or collects it while the frame loop delivers the queue.
  void ignoreHostMessage(std::string line);
  // Stage 2 of the frame: delivers every queued host message, one log line for those ignored.
  void deliverQueuedHostMessages();
  void loadBuildList();
  // `relative` inside `folder`, links resolved; refused when absolute or when it leads outside.
  Result<std::filesystem::path> assetFile(const std::filesystem::path& folder, const std::filesystem::path& relative) const;
  // The scene file of a build entry, kept inside the asset folder; a refusal is logged.
  Result<std::filesystem::path> sceneFileOf(const BuildEntry& entry);
  bool requestLoad(const std::filesystem::path& file, std::string name, int buildIndex,
                   std::shared_ptr<AsyncSceneLoad> handle);
  void finishPendingLoad();
  void commitLoad(PendingLoad& load);
  void unloadScenes();
  void adoptInto(BuiltObjects& built, std::uint64_t sceneId);
  void activateTree(SceneObject& root);
  void setTreeActive(SceneObject& object, bool parentActive);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void runStarts();
  void runHook(HookList& list, int slot, void (Component::*hook)());
  void addToLists(Component& c);
  void removeFromLists(Component& c);
  static void compact(HookList& list, int slot);
  void runDelayedCalls();
  // The frame ran Time::kMaxStepsPerFrame steps and more are due: skips them, with one line
  // while it lasts.
  void dropBacklog();
  // Says once that a time scale asked for was out of range, and what is used instead.
  void reportTimeScale();
  void processDestroy();
  void destroyNow(SceneObject& object);
  void destroyComponentNow(Component& c);
  void compactObjects();
  SceneObject* buildObject(const Json& j, LoadContext& ctx, BuiltObjects& out, Transform* parent);
  void buildComponent(SceneObject& obj, const Json& j, LoadContext& ctx);
  Json saveObject(const SceneObject& o, SaveContext& ctx) const;

  Registry& registry_;
  WorldConfig config_;
  Log log_;
  std::unique_ptr<Store> store_;
  Resources resources_;
  std::unique_ptr<Random> random_;  // engine/random.h
  Time time_;
  RoutineScheduler scheduler_;
  std::unique_ptr<HostBridge> host_;
  HostWatcher* hostWatcher_ = nullptr;
  HostMessageQueue hostMessages_;
  const ActingFrame* acting_ = nullptr;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::unordered_map<std::type_index, WorldSystem*> systemIndex_;

  std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order; empty where destroyed (compacted)
  size_t liveObjects_ = 0;
  bool objectsHoles_ = false;
  HookList frameList_, stepList_, lateList_;
  std::vector<Ref<Component>> starts_;
  std::vector<SceneObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  std::vector<DelayedCall> delayed_;

  std::vector<BuildEntry> buildList_;
  Scene active_;
  Scene kept_;
  std::uint64_t nextSceneId_ = kKeptSceneId + 1;
  std::unique_ptr<PendingLoad> pending_;
  // The parsed templates and the scene setting handlers (engine/world_scene_files.h).
  struct SceneFiles;
  std::unique_ptr<SceneFiles> files_;
  std::vector<std::string> templatesInCheck_;  // templates being checked, outermost first
  std::vector<std::string> instantiating_;     // templates whose copies' hooks are running
  bool tearingDown_ = false;
  bool droppingSteps_ = false;  // the last frame dropped physics steps
  IgnoredMessages* ignoredInDrain_ = nullptr;  // set while the frame loop delivers queued messages
  std::uint64_t transformChanges_ = 0;
};

}  // namespace jr
