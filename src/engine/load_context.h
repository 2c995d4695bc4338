#pragma once
// What loading (and writing back) one file needs: where in the file we are, for error messages,
// and the references that can only be resolved once every object of the file exists.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/json.h"

namespace jr {

class World;
class SceneObject;

/// A file that cannot be used: names the file, the JSON location and what is wrong.
class LoadError : public std::runtime_error {
 public:
  LoadError(std::string file, std::string location, std::string problem);
  const std::string& file() const { return file_; }
  const std::string& location() const { return location_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_, location_, problem_;
};

/// Finds objects of the file being loaded by path ("Root/Child/Grandchild"; a segment "Name[2]"
/// picks the third sibling of that name).
class ObjectResolver {
 public:
  explicit ObjectResolver(const std::vector<SceneObject*>& roots) : roots_(roots) {}
  SceneObject* find(std::string_view path) const;

 private:
  const std::vector<SceneObject*>& roots_;
};

class LoadContext {
 public:
  LoadContext(World& world, std::string file) : world_(world), file_(std::move(file)) {}
  World& world() const { return world_; }
  const std::string& file() const { return file_; }

  /// The JSON pointer of the value being read ("/objects/0/components/1/fields/MoveSpeed").
  std::string location() const;
  [[noreturn]] void fail(const std::string& problem) const;

  /// Enters a key or an index for error locations; leave with `pop`.
  void push(std::string key);
  void push(size_t index) { push(std::to_string(index)); }
  void pop() { stack_.pop_back(); }

  using Fixup = std::function<void(const ObjectResolver&, LoadContext&)>;
  /// Runs `fixup` once every object of the file exists; errors it raises carry the location
  /// that was current when it was deferred.
  void defer(Fixup fixup);
  /// Runs the deferred fixups in order (called by the loader).
  void runFixups(const ObjectResolver& resolver);

 private:
  World& world_;
  std::string file_;
  std::vector<std::string> stack_;
  struct Deferred {
    std::vector<std::string> stack;
    Fixup fixup;
  };
  std::vector<Deferred> fixups_;
};

/// RAII form of LoadContext::push/pop.
class LoadScope {
 public:
  template <class K>
  LoadScope(LoadContext& ctx, K key) : ctx_(ctx) {
    ctx_.push(key);
  }
  ~LoadScope() { ctx_.pop(); }
  LoadScope(const LoadScope&) = delete;
  LoadScope& operator=(const LoadScope&) = delete;

 private:
  LoadContext& ctx_;
};

/// What writing objects back needs: paths of referenced objects.
class SaveContext {
 public:
  explicit SaveContext(std::vector<SceneObject*> roots) : roots_(std::move(roots)) {}
  /// The path under which `object` can be found again, or "" when it is not among the written
  /// objects (such a reference is written as none).
  std::string pathOf(const SceneObject* object) const;

 private:
  std::vector<SceneObject*> roots_;
};

}  // namespace jr
