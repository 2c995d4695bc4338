// Scene files, templates and the build list.

#include <algorithm>

#include "common/files.h"
#include "engine/built_objects.h"
#include "engine/codec.h"
#include "engine/json.h"
#include "engine/load_context.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "engine/world_scene_files.h"

namespace jr {

namespace {

// Deepest nesting of children a scene or template may have (the shipped scenes reach 5): every
// walk over a hierarchy (activation, destruction, writing back, layout) goes down it recursively.
constexpr int kMaxObjectDepth = 64;

// Longest chain of templates that hold templates, checked when a template is first used.
constexpr size_t kMaxTemplateNesting = 16;

// "A -> B -> A", for messages about chains of templates.
std::string chain(const std::vector<std::string>& names, const std::string& last) {
  // Each name in the stack is followed by an arrow and `last` closes the line: names {A, B} with
  // last A give "A -> B -> A". An empty stack gives just `last`.
  std::string out;
  for (const std::string& n : names) out += n + " -> ";
  return out + last;
}

// Keeps a name on a stack of names for as long as it lives.
class OnStack {
 public:
  // Guards on one stack must be nested scopes: the destructor pops whatever is on top, which is
  // this guard's own name only if the guards made after it are already gone.
  OnStack(std::vector<std::string>& stack, std::string name) : stack_(stack) { stack_.push_back(std::move(name)); }
  // Runs on every way out of the scope, a thrown LoadError included, so a failed check or copy
  // does not leave its name behind and block the next attempt.
  ~OnStack() { stack_.pop_back(); }
  // A copy would pop a second name that it never pushed.
  OnStack(const OnStack&) = delete;
  OnStack& operator=(const OnStack&) = delete;

 private:
  std::vector<std::string>& stack_;
};

// Number of ancestors of an object about to be built under `parent`.
int depthUnder(const Transform* parent) {
  // A null parent gives 0, so a root has depth 0. The caller refuses depth 64, which makes 64
  // levels (depths 0 to 63) the most that can be built.
  int depth = 0;
  for (const Transform* t = parent; t; t = t->parent()) ++depth;
  return depth;
}

// The name becomes part of a file path (templates/<name>.json), so separators, ".." and NUL are
// refused before any path is made. The ".." test looks anywhere in the name, so "a..b" is refused
// too.
bool validName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Must match the keys buildObject reads: a key missing here is refused as unknown before
// buildObject gets to read it.
const char* kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "rect", "components", "children"};

}  // namespace

// An unreadable file and a syntax error both leave as LoadError, so callers need a single catch.
// `shownName` is only for messages; `file` is what gets opened.
Json World::readJson(const std::filesystem::path& file, const std::string& shownName) {
  Result<std::string> text = readRegularFile(file);
  if (!text) throw LoadError(shownName, "", text.error());
  return parseJsonText(*text, shownName);
}

Result<std::filesystem::path> World::assetFile(const std::filesystem::path& folder, const std::filesystem::path& relative) const {
  // Tested before joining, because `folder / relative` with an absolute right side drops `folder`
  // altogether.
  if (relative.is_absolute()) return fail("an absolute path; asset files are named inside " + folder.string());
  return insideFolder(folder, folder / relative);
}

// All or nothing: one bad entry throws out of the loop, and the catch empties the list again, so
// build indices never refer to a half-read list.
void World::loadBuildList() {
  buildList_.clear();
  if (config_.assetRoot.empty()) return;
  const auto file = config_.assetRoot / "build.json";
  std::error_code ec;
  // symlink_status does not follow links, so a build.json that is a dangling link counts as
  // present and goes on to be reported as unreadable. Only a file that is really absent leaves the
  // list empty without a line.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return;
  try {
    Json j = readJson(file, "build.json");
    LoadContext ctx(*this, "build.json");
    // ctx.fail does not return; the code after each such check relies on the shape having been
    // tested.
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) ctx.fail("expected {\"scenes\": [...]}");
    LoadScope s(ctx, "scenes");
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
      // The scopes add "scenes" and the index to the place ctx reports, and take them off again
      // when they end.
      LoadScope si(ctx, i);
      const Json& e = j["scenes"][i];
      BuildEntry entry;
      if (e.is_string()) {
        entry.file = e.get<std::string>();
      } else if (e.is_object() && e.contains("file") && e["file"].is_string()) {
        entry.file = e["file"].get<std::string>();
        if (e.contains("name")) {
          if (!e["name"].is_string()) ctx.fail("\"name\" must be a string");
          entry.name = e["name"].get<std::string>();
        }
      } else {
        ctx.fail("expected a file name or {\"name\", \"file\"}");
      }
      // The entry is judged at reading time, so a path leading out of the asset folder refuses the
      // list before any scene is asked for.
      if (Result<std::filesystem::path> inside = assetFile(config_.assetRoot, entry.file); !inside) {
        ctx.fail("the scene file \"" + printable(entry.file) + "\" is refused: " + inside.error());
      }
      // A plain string entry, or one without a name, is named after its file: "scenes/Level1.json"
      // becomes "Level1".
      if (entry.name.empty()) entry.name = std::filesystem::path(entry.file).stem().string();
      buildList_.push_back(std::move(entry));
    }
  } catch (const LoadError& e) {
    log_.write(std::string("Build list refused: ") + e.what());
    buildList_.clear();
  }
}

bool World::loadScene(int buildIndex) {
  // The test for negatives comes first, so the cast to size_t below cannot turn -1 into a huge
  // index.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    log_.write("Cannot load scene: no scene at build index " + std::to_string(buildIndex) + " (the build list has " +
               std::to_string(buildList_.size()) + " scenes); staying in \"" + active_.name + "\"");
    return false;
  }
  const BuildEntry& e = buildList_[static_cast<size_t>(buildIndex)];
  Result<std::filesystem::path> file = sceneFileOf(e);
  if (!file) return false;
  // Without a handle there is no frame countdown: the next finishPendingLoad switches the scene
  // in.
  return requestLoad(*file, e.name, buildIndex, nullptr);
}

Result<std::filesystem::path> World::sceneFileOf(const BuildEntry& entry) {
  // Checked again at each load: a link inside the asset folder may have come to point outside.
  Result<std::filesystem::path> file = assetFile(config_.assetRoot, entry.file);
  if (!file) {
    log_.write("Scene refused: " + printable(entry.file) + ": " + file.error() + "; staying in \"" + active_.name + "\"");
  }
  return file;
}

bool World::loadScene(std::string_view name) {
  // Names need not be unique in the build list; the first entry with the name wins. The load then
  // goes through the index form, so both forms share its checks and log lines.
  for (size_t i = 0; i < buildList_.size(); ++i) {
    if (buildList_[i].name == name) return loadScene(static_cast<int>(i));
  }
  log_.write("Cannot load scene: no scene named \"" + std::string(name) + "\" in the build list; staying in \"" +
             active_.name + "\"");
  return false;
}

// The caller always gets a handle, never null. A refusal shows as isDone() with error() set, while
// progress() stays 0.
std::shared_ptr<AsyncSceneLoad> World::loadSceneAsync(int buildIndex) {
  auto handle = std::make_shared<AsyncSceneLoad>();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    loadScene(buildIndex);  // writes the refusal line
    handle->done_ = true;
    handle->error_ = "no scene at build index " + std::to_string(buildIndex);
    return handle;
  }
  const BuildEntry& e = buildList_[static_cast<size_t>(buildIndex)];
  Result<std::filesystem::path> file = sceneFileOf(e);
  // The handle is shared, not given away: requestLoad stores it with the waiting load, and on a
  // LoadError writes its text into error_.
  if (!file || !requestLoad(*file, e.name, buildIndex, handle)) {
    handle->done_ = true;
    // Fills in a reason only if requestLoad left none. When the path itself was refused,
    // requestLoad never ran and the text comes from `file`.
    if (handle->error_.empty()) handle->error_ = file ? "scene file refused" : file.error();
  }
  return handle;
}

bool World::loadSceneFile(const std::filesystem::path& file, std::string name, int buildIndex) {
  if (name.empty()) name = file.stem().string();
  return requestLoad(file, std::move(name), buildIndex, nullptr);
}

// Reads, parses and builds the whole scene now, while the old one keeps running. A file that fails
// returns before pending_ is touched, so neither the current scene nor a load already waiting is
// disturbed.
bool World::requestLoad(const std::filesystem::path& file, std::string name, int buildIndex,
                        std::shared_ptr<AsyncSceneLoad> handle) {
  std::string shown = file.string();
  std::error_code ec;
  if (!config_.assetRoot.empty()) {
    auto rel = std::filesystem::relative(file, config_.assetRoot, ec);
    // Inside the asset folder, messages show the short path with forward slashes. A relative path
    // that starts with ".." lies outside, so the full path is kept.
    if (!ec && !rel.empty() && rel.native().rfind("..", 0) != 0) shown = rel.generic_string();
  }
  auto pending = std::make_unique<PendingLoad>();
  try {
    Json j = readJson(file, shown);
    pending->built = std::make_unique<BuiltObjects>(buildFile(j, shown, false));
  } catch (const LoadError& e) {
    log_.write(std::string("Scene refused: ") + e.what() + "; staying in \"" + active_.name + "\"");
    if (handle) handle->error_ = e.what();
    return false;
  }
  pending->name = std::move(name);
  pending->buildIndex = buildIndex;
  pending->handle = std::move(handle);
  if (pending->handle) {
    // Negative settings count as 0. framesTotal stays fixed as the divisor for the progress, while
    // framesLeft counts down.
    pending->framesTotal = pending->framesLeft = std::max(0, config_.asyncLoadFrames);
    if (pending->framesTotal == 0) {
      // Asked to complete at once: switch the scene in now.
      pending_ = std::move(pending);
      // Takes the load out of pending_ first, so that loadPending() is false while commitLoad runs
      // hooks and a load requested by a hook is kept.
      auto load = std::move(pending_);
      commitLoad(*load);
      return true;
    }
  }
  // Replaces a load that is still waiting: the last request before the switch wins.
  pending_ = std::move(pending);
  return true;
}

// With asyncLoadFrames = 3, three calls set the progress to 0.3, 0.6 and 0.9, each returning
// early; the fourth finds framesLeft at 0 and switches the scene in. Loads without a handle switch
// in on the first call.
void World::finishPendingLoad() {
  if (!pending_) return;
  if (pending_->handle && pending_->framesLeft > 0) {
    --pending_->framesLeft;
    // Ready to switch in reads exactly 0.9 (a full bar for loading screens that round it up).
    pending_->handle->progress_ =
        pending_->framesLeft == 0
            ? 0.9f
            : 0.9f * static_cast<float>(pending_->framesTotal - pending_->framesLeft) / static_cast<float>(pending_->framesTotal);
    return;
  }
  // Moved out before committing, so a load requested by one of the new scene's hooks lands in an
  // empty pending_ and waits for a later frame.
  auto load = std::move(pending_);
  commitLoad(*load);
}

void World::unloadScenes() {
  // Only roots with the active scene's id go; kept objects belong to another scene id and stay.
  for (SceneObject* root : rootsOf(active_.id)) destroyNow(*root);
  // Objects of the old scene already marked for destruction go with it.
  std::erase_if(destroyObjects_, [this](SceneObject* o) {
    for (const auto& p : objects_) {
      if (p.get() == o) return false;
    }
    return true;
  });
  // The listed pointers may refer to components that are already gone, so they are only compared
  // by address with those still owned, never followed. The same holds for the objects above.
  std::erase_if(destroyComponents_, [this](Component* c) {
    for (const auto& p : objects_) {
      if (!p) continue;
      for (const auto& pc : p->components_) {
        if (pc.get() == c) return false;
      }
    }
    return true;
  });
  // Last, because the searches above cope with the empty slots that destroyed objects leave in
  // objects_.
  compactObjects();
}

// The order matters: the old scene goes while active_ still holds its id, then the new id is set,
// settings are applied, objects are adopted, and only then do their hooks run.
void World::commitLoad(PendingLoad& load) {
  unloadScenes();
  active_ = Scene{nextSceneId_++, load.name, load.buildIndex, false};
  BuiltObjects& built = *load.built;
  if (!built.settings.is_null()) {
    LoadContext ctx(*this, load.name);
    for (auto it = built.settings.begin(); it != built.settings.end(); ++it) {
      // buildFile has already refused keys without a handler, so a key not found here is simply
      // passed over.
      auto s = files_->settings.find(it.key());
      if (s != files_->settings.end()) s->second.apply(it.value(), ctx);
    }
  }
  // Copied before adoptInto, which may change `built`; the activation loop needs the full list
  // afterwards.
  std::vector<SceneObject*> roots = built.roots;
  adoptInto(built, active_.id);
  for (SceneObject* r : roots) {
    // Hooks of an earlier root may have destroyed a later one, so each root is tested again just
    // before its turn.
    if (r->adopted_ && !r->destroyPending_) activateTree(*r);
  }
  // Set after activation: while onCreate and onEnable run, the scene does not yet count as loaded.
  // The handle is finished before onSceneLoaded, so those hooks see progress 1.
  active_.loaded = true;
  if (load.handle) {
    load.handle->progress_ = 1.f;
    load.handle->done_ = true;
  }
  const int index = active_.buildIndex;
  if (config_.editMode) return;
  for (SceneObject* o : allObjects()) {
    // Collected as Refs before any hook of this object runs, since a hook may add or destroy
    // components and so change components_ during the walk.
    std::vector<Ref<Component>> comps;
    for (auto& c : o->components_) {
      if (c->hooks_ & hooks::SceneLoaded) comps.emplace_back(c.get());
    }
    for (auto& r : comps) {
      // Checked again at the call: an earlier hook may have destroyed or disabled this component.
      if (Component* c = r.get(); c && c->enabledState_ && !c->destroyPending_) {
        ActingAs acting(acting_, *c);
        c->onSceneLoaded(index);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Building objects from files

BuiltObjects World::buildFile(const Json& file, const std::string& fileName, bool isTemplate) {
  // ctx gathers references as fix-ups while objects are built. `out` owns all that is built, so a
  // throw midway frees it and the world never sees it.
  LoadContext ctx(*this, fileName);
  BuiltObjects out;
  if (isTemplate) {
    if (!file.is_object()) ctx.fail("a template is one object");
    out.roots.push_back(buildObject(file, ctx, out, nullptr));
  } else {
    if (!file.is_object()) ctx.fail("a scene file is an object with \"objects\"");
    for (auto it = file.begin(); it != file.end(); ++it) {
      if (it.key() != "objects" && it.key() != "settings") {
        LoadScope s(ctx, it.key());
        ctx.fail("unknown key \"" + it.key() + "\" (expected \"objects\" or \"settings\")");
      }
    }
    if (!file.contains("objects") || !file["objects"].is_array()) ctx.fail("missing the \"objects\" array");
    LoadScope s(ctx, "objects");
    for (size_t i = 0; i < file["objects"].size(); ++i) {
      LoadScope si(ctx, i);
      out.roots.push_back(buildObject(file["objects"][i], ctx, out, nullptr));
    }
  }
  // In practice for scenes only: "settings" is not among an object's keys, so buildObject has
  // already refused a template that has it.
  if (file.contains("settings")) {
    LoadScope s(ctx, "settings");
    const Json& st = file["settings"];
    if (!st.is_object()) ctx.fail("expected an object");
    for (auto it = st.begin(); it != st.end(); ++it) {
      LoadScope sk(ctx, it.key());
      // Only the key is checked here; the value is handed to its handler in commitLoad. A
      // subsystem must therefore register its setting before a scene using it is requested.
      if (!files_->settings.count(it.key())) ctx.fail("unknown scene setting \"" + it.key() + "\"");
    }
    out.settings = st;
  }
  ObjectResolver resolver(out.roots);
  // Runs after the last object is built, so a reference may name an object that comes later in the
  // file.
  ctx.runFixups(resolver);
  return out;
}

}  // namespace jr

namespace jr {

// Builds parent before children, depth first, so out.all follows the order of the file. Private
// members are written directly, which keeps lifecycle hooks from running before activation.
SceneObject* World::buildObject(const Json& j, LoadContext& ctx, BuiltObjects& out, Transform* parent) {
  if (!j.is_object()) detail::expected(ctx, "an object", j);
  if (depthUnder(parent) >= kMaxObjectDepth) {
    ctx.fail("children nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), it.key()) == std::end(kObjectKeys)) {
      LoadScope s(ctx, it.key());
      ctx.fail("unknown key \"" + it.key() + "\" of an object");
    }
  }
  std::string name;
  {
    if (!j.contains("name")) ctx.fail("an object needs a \"name\"");
    LoadScope s(ctx, "name");
    Codec<std::string>::load(name, j["name"], ctx);
  }
  auto owned = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject* obj = owned.get();
  // Ownership passes to `out` before anything else is read, so a later failure still frees the
  // object; `obj` stays valid because only the pointer moves.
  out.all.push_back(std::move(owned));
  if (parent) {
    obj->transform_.parent_ = parent;
    parent->children_.push_back(&obj->transform_);
  }
  SaveContext none({});
  // Returns false and leaves `value` alone when the key is absent. The codec is chosen by the
  // variable's type.
  auto read = [&](const char* key, auto& value) {
    if (!j.contains(key)) return false;
    LoadScope s(ctx, key);
    Codec<std::remove_reference_t<decltype(value)>>::load(value, j[key], ctx);
    return true;
  };
  std::string tag;
  if (read("tag", tag)) obj->setTag(tag);
  int layer = 0;
  if (read("layer", layer)) {
    if (layer < 0 || layer > 31) {
      LoadScope s(ctx, "layer");
      ctx.fail("layer must be 0..31");
    }
    obj->setLayer(layer);
  }
  bool active = true;
  if (read("active", active)) obj->activeSelf_ = active;
  Vector3 v;
  if (read("position", v)) obj->transform_.localPosition_ = v;
  Quaternion q;
  if (read("rotation", q)) obj->transform_.localRotation_ = q;
  // `v` may still hold the position here, but it is used only if "scale" was read, so an object
  // without that key keeps its default scale.
  if (read("scale", v)) obj->transform_.localScale_ = v;
  if (j.contains("rect")) {
    LoadScope s(ctx, "rect");
    const Json& r = j["rect"];
    if (!r.is_object()) detail::expected(ctx, "an object", r);
    LayoutRect& rect = obj->addRect();
    for (auto it = r.begin(); it != r.end(); ++it) {
      LoadScope sk(ctx, it.key());
      Vector2* target = nullptr;
      if (it.key() == "anchorMin") target = &rect.anchorMin;
      else if (it.key() == "anchorMax") target = &rect.anchorMax;
      else if (it.key() == "pivot") target = &rect.pivot;
      else if (it.key() == "anchoredPosition") target = &rect.anchoredPosition;
      else if (it.key() == "sizeDelta") target = &rect.sizeDelta;
      else ctx.fail("unknown key \"" + it.key() + "\" of a layout rectangle");
      // `target` is set by now, since an unknown key has already left through ctx.fail. Keys not
      // given keep the rectangle's defaults.
      Codec<Vector2>::load(*target, it.value(), ctx);
    }
  }
  if (j.contains("components")) {
    LoadScope s(ctx, "components");
    const Json& cs = j["components"];
    if (!cs.is_array()) detail::expected(ctx, "an array", cs);
    for (size_t i = 0; i < cs.size(); ++i) {
      LoadScope si(ctx, i);
      buildComponent(*obj, cs[i], ctx);
    }
  }
  if (j.contains("children")) {
    LoadScope s(ctx, "children");
    const Json& ch = j["children"];
    if (!ch.is_array()) detail::expected(ctx, "an array", ch);
    for (size_t i = 0; i < ch.size(); ++i) {
      LoadScope si(ctx, i);
      // The returned pointer is not needed: the child has linked itself to its parent, and only
      // roots go into out.roots.
      buildObject(ch[i], ctx, out, &obj->transform_);
    }
  }
  return obj;
}

void World::buildComponent(SceneObject& obj, const Json& j, LoadContext& ctx) {
  if (!j.is_object() || !j.contains("kind") || !j["kind"].is_string()) ctx.fail("a component needs a \"kind\"");
  const std::string kindName = j["kind"].get<std::string>();
  const ComponentKind* kind = registry_.find(kindName);
  if (!kind) {
    LoadScope s(ctx, "kind");
    ctx.fail("unknown component kind \"" + kindName + "\"");
  }
  if (!kind->factory) {
    LoadScope s(ctx, "kind");
    ctx.fail("component kind \"" + kindName + "\" cannot be created");
  }
  std::unique_ptr<Component> c = kind->factory();
  // Owner, kind and hook mask are in place before any field is loaded.
  c->object_ = &obj;
  c->kind_ = kind;
  c->hooks_ = kind->hooks;
  Component& ref = *c;
  obj.components_.push_back(std::move(c));
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    LoadScope s(ctx, key);
    if (key == "kind") continue;
    if (key == "enabled") {
      // Writes the flag directly rather than through setEnabled; hooks wait for activation.
      Codec<bool>::load(ref.enabled_, it.value(), ctx);
    } else if (key == "fields") {
      if (!it.value().is_object()) detail::expected(ctx, "an object of fields", it.value());
      for (auto f = it.value().begin(); f != it.value().end(); ++f) {
        LoadScope sf(ctx, f.key());
        const FieldInfo* field = kind->findField(f.key());
        if (!field) ctx.fail("unknown field \"" + f.key() + "\" of " + kindName);
        // Loading a template field calls templateJson, which builds that template in turn; this is
        // how checks of nested templates recurse.
        field->load(ref, f.value(), ctx);
      }
    } else {
      ctx.fail("unknown key \"" + key + "\" of a component (expected \"kind\", \"enabled\", \"fields\")");
    }
  }
}

// The pointer leads into the template map, whose elements keep their address when it grows. Only
// templates that passed are stored, so a refused one is read again at the next request.
Result<const Json*> World::templateJson(const std::string& name) {
  if (!validName(name)) return fail("template name \"" + printable(name) + "\" is not a plain name");
  auto it = files_->templates.find(name);
  if (it != files_->templates.end()) return &it->second;
  const std::string shown = "templates/" + name + ".json";
  // A template that holds itself, directly or through others, would be checked for ever.
  if (std::find(templatesInCheck_.begin(), templatesInCheck_.end(), name) != templatesInCheck_.end()) {
    return fail(shown + ": the template holds itself (" + chain(templatesInCheck_, name) + ")");
  }
  // With 16 names in check, a 17th is refused. Templates checked earlier have already returned
  // above and add nothing to the chain.
  if (templatesInCheck_.size() >= kMaxTemplateNesting) {
    return fail(shown + ": templates hold templates more than " + std::to_string(kMaxTemplateNesting) + " deep (" +
                chain(templatesInCheck_, name) + ")");
  }
  const std::filesystem::path folder = config_.assetRoot / "templates";
  const std::filesystem::path named = folder / (name + ".json");
  std::error_code ec;
  // As for build.json, a dangling link counts as present, so it goes on to be refused with its own
  // reason instead of "no template".
  if (!std::filesystem::exists(std::filesystem::symlink_status(named, ec))) {
    return fail("no template \"" + name + "\" (" + shown + ")");
  }
  Result<std::filesystem::path> file = assetFile(folder, name + ".json");
  if (!file) return fail(shown + ": " + file.error());
  // From here until return the name is in check. If A holds B and B holds A, the request for A
  // inside B finds {A, B} on the stack and reports "A -> B -> A".
  const OnStack checking(templatesInCheck_, name);
  try {
    Json j = readJson(*file, shown);
    // Build once to check it, so a broken template is reported where it is first used.
    BuiltObjects probe = buildFile(j, shown, true);
    (void)probe;
    // Stored only after the probe build has passed. The probe was never adopted, so it goes
    // without running hooks.
    return &files_->templates.emplace(name, std::move(j)).first->second;
  } catch (const LoadError& e) {
    return fail(e.what());
  }
}

SceneObject* World::instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
  Result<const Json*> j = templateJson(prefab.name);
  if (!j) {
    log_.write("Cannot copy template: " + j.error());
    return nullptr;
  }
  // A component whose creation copies the template it came from would copy it without end.
  if (std::find(instantiating_.begin(), instantiating_.end(), prefab.name) != instantiating_.end()) {
    log_.write("Cannot copy template: templates/" + prefab.name + ".json: copying it copies it again (" +
               chain(instantiating_, prefab.name) + "); nothing copied");
    return nullptr;
  }
  BuiltObjects built = buildFile(**j, "templates/" + prefab.name + ".json", true);
  SceneObject* root = built.roots.front();
  // The root has no parent yet, so its local pose is its world pose. setParent(parent, true) below
  // then keeps that pose under the new parent.
  root->transform_.localPosition_ = position;
  root->transform_.localRotation_ = rotation;
  adoptInto(built, parent ? parent->object().sceneId_ : active_.id);
  if (parent) root->transform_.setParent(parent, true);
  // On the stack only while the copy's hooks run, which is when a copy could ask for itself again.
  // Activation comes last so that hooks see the final parent and pose.
  const OnStack copying(instantiating_, prefab.name);
  activateTree(*root);
  return root;
}

// The template is checked as soon as a field names it, so a scene with a missing or broken
// template is refused when requested, not when the copy is made. Null gives an empty Prefab.
void Codec<Prefab>::load(Prefab& v, const Json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v = {};
    return;
  }
  if (!j.is_string()) detail::expected(ctx, "a template name or null", j);
  v.name = j.get<std::string>();
  if (Result<const Json*> t = ctx.world().templateJson(v.name); !t) ctx.fail(t.error());
}

// ---------------------------------------------------------------------------------------------
// Writing back

void World::addSceneSetting(std::string key, SettingHandler apply, std::function<Json()> save) {
  // Registering a key again replaces its handlers.
  files_->settings[std::move(key)] = SceneFiles::SettingEntry{std::move(apply), std::move(save)};
}

Json World::saveObjects(const std::vector<SceneObject*>& roots) const {
  // One context, made from all the roots, serves every object written. Only "objects" is written
  // here, not "settings".
  SaveContext ctx(roots);
  Json out = Json::object();
  Json objs = Json::array();
  for (SceneObject* r : roots) objs.push_back(saveObject(*r, ctx));
  out["objects"] = std::move(objs);
  return out;
}

Json World::saveObject(const SceneObject& o, SaveContext& ctx) const {
  Json j = Json::object();
  j["name"] = o.name();
  // Here and below, usual values are left out; buildObject does not touch a property whose key is
  // absent.
  if (o.tag() != "Untagged") j["tag"] = o.tag();
  if (o.layer() != 0) j["layer"] = o.layer();
  if (!o.activeSelf()) j["active"] = false;
  const Transform& t = o.transform();
  // Local values are written because buildObject reads them back into the local fields.
  if (t.localPosition() != Vector3::zero()) j["position"] = Codec<Vector3>::save(t.localPosition(), ctx);
  if (t.localRotation() != Quaternion::identity()) j["rotation"] = Codec<Quaternion>::save(t.localRotation(), ctx);
  if (t.localScale() != Vector3::one()) j["scale"] = Codec<Vector3>::save(t.localScale(), ctx);
  if (const LayoutRect* r = o.rect()) {
    Json rj = Json::object();
    rj["anchorMin"] = Codec<Vector2>::save(r->anchorMin, ctx);
    rj["anchorMax"] = Codec<Vector2>::save(r->anchorMax, ctx);
    rj["pivot"] = Codec<Vector2>::save(r->pivot, ctx);
    rj["anchoredPosition"] = Codec<Vector2>::save(r->anchoredPosition, ctx);
    rj["sizeDelta"] = Codec<Vector2>::save(r->sizeDelta, ctx);
    j["rect"] = std::move(rj);
  }
  if (!o.components().empty()) {
    Json cs = Json::array();
    for (const auto& c : o.components()) {
      Json cj = Json::object();
      cj["kind"] = c->kind().name;
      if (!c->enabled()) cj["enabled"] = false;
      // Only fields that differ from a fresh component's, so files keep what designers set.
      std::unique_ptr<Component> fresh = c->kind().factory ? c->kind().factory() : nullptr;
      SaveContext noRefs({});
      Json fields = Json::object();
      for (const FieldInfo& f : c->kind().fields) {
        Json value = f.save(*c, ctx);
        // Compared in saved form, so no field type needs its own test for equality. Without a
        // factory there is no fresh component, and every field is written.
        if (fresh && f.save(*fresh, noRefs) == value) continue;
        fields[f.name] = std::move(value);
      }
      // A component with nothing changed is still written, with its kind alone, so that it exists
      // again after loading.
      if (!fields.empty()) cj["fields"] = std::move(fields);
      cs.push_back(std::move(cj));
    }
    j["components"] = std::move(cs);
  }
  if (t.childCount() > 0) {
    Json ch = Json::array();
    for (Transform* c : t.children()) ch.push_back(saveObject(c->object(), ctx));
    j["children"] = std::move(ch);
  }
  return j;
}

}  // namespace jr
