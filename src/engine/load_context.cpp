/*
 * Tracks the position inside a nested JSON file for error messages, holds back reference lookups
 * until the loader calls for them, and converts between scene objects and path strings. Keys
 * pushed on a stack form the location that `fail` reports, and `defer` stores a copy of that stack
 * with each fixup so that a late error still names the place of its reference.
 * `ObjectResolver::find` reads paths and `SaveContext::pathOf` writes them; both count same-named
 * siblings from zero, in sibling order.
 */
#include "engine/load_context.h"

#include <charconv>

#include "engine/scene_object.h"

namespace jr {

// The base class is initialised before the members, so the message is built from the three strings
// before they are moved from. An empty location drops its ": " as well.
LoadError::LoadError(std::string file, std::string location, std::string problem)
    : std::runtime_error(file + (location.empty() ? "" : ": " + location) + ": " + problem),
      file_(std::move(file)),
      location_(std::move(location)),
      problem_(std::move(problem)) {}

std::string LoadContext::location() const {
  std::string out;
  for (const auto& s : stack_) out += "/" + s;
  return out.empty() ? "/" : out;
}

void LoadContext::fail(const std::string& problem) const { throw LoadError(file_, location(), problem); }

void LoadContext::push(std::string key) { stack_.push_back(std::move(key)); }

void LoadContext::defer(Fixup fixup) { fixups_.push_back({stack_, std::move(fixup)}); }

void LoadContext::runFixups(const ObjectResolver& resolver) {
  const auto saved = stack_;
  // Looping by index with a fresh size check survives a fixup that appends to the vector, which
  // may reallocate and invalidate iterators.
  for (size_t i = 0; i < fixups_.size(); ++i) {  // fixups may defer more
    stack_ = fixups_[i].stack;
    // Runs a copy, because a fixup that defers another can reallocate the vector and destroy the
    // stored function while it executes.
    Fixup f = fixups_[i].fixup;
    f(resolver, *this);
  }
  stack_ = saved;
  fixups_.clear();
}

namespace {
/// Splits "Name[2]" into the name and the index among same-named siblings. An index that is not
/// plain digits, or too large for an int, leaves the whole segment a name.
std::pair<std::string_view, int> segment(std::string_view part) {
  if (!part.empty() && part.back() == ']') {
    const size_t open = part.rfind('[');
    // Requires at least one character between the brackets, so "Name[]" stays a plain name. For
    // "Name[2]", `open` is 4 and the size 7, which leaves one digit at position 5.
    if (open != std::string_view::npos && open + 1 < part.size() - 1) {
      const std::string_view digits = part.substr(open + 1, part.size() - open - 2);
      int index = 0;
      const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
      // from_chars accepts a leading minus sign, so the first character is checked separately to
      // keep "[-1]" from becoming an index.
      const bool plain = digits.front() >= '0' && digits.front() <= '9';
      if (plain && ec == std::errc() && end == digits.data() + digits.size()) return {part.substr(0, open), index};
    }
  }
  return {part, 0};
}

template <class Range>
SceneObject* pick(const Range& candidates, std::string_view part) {
  auto [name, index] = segment(part);
  int seen = 0;
  for (auto* c : candidates) {
    SceneObject& o = c->object();
    // `seen` advances only on a name match, thanks to the short circuit: index 2 skips two matches
    // and returns the third.
    if (o.name() == name && seen++ == index) return &o;
  }
  // A name that itself ends in "[n]" is matched literally.
  if (name != part) {
    for (auto* c : candidates) {
      if (c->object().name() == part) return &c->object();
    }
  }
  return nullptr;
}
}  // namespace

SceneObject* ObjectResolver::find(std::string_view path) const {
  // Roots are turned into transforms so that `pick` handles them and a transform's children alike.
  std::vector<Transform*> roots;
  for (SceneObject* r : roots_) roots.push_back(&r->transform());
  SceneObject* at = nullptr;
  bool first = true;
  while (true) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    at = first ? pick(roots, part) : pick(at->transform().children(), part);
    first = false;
    if (!at || slash == std::string_view::npos) return at;
    path.remove_prefix(slash + 1);
  }
}

std::string SaveContext::pathOf(const SceneObject* object) const {
  if (!object) return "";
  // Walk up to a written root, building "Name" or "Name[i]" segments.
  std::vector<std::string> parts;
  const SceneObject* at = object;
  while (true) {
    const Transform* parent = at->transform().parent();
    // Counts the same-named siblings that come before the object. A third "Crate" under "Room"
    // gives "Room/Crate[2]"; the first gets no suffix, which `segment` reads back as index 0.
    int index = 0;
    if (parent) {
      for (Transform* s : parent->children()) {
        if (&s->object() == at) break;
        if (s->object().name() == at->name()) ++index;
      }
    } else {
      bool found = false;
      for (SceneObject* r : roots_) {
        if (r == at) {
          found = true;
          break;
        }
        if (r->name() == at->name()) ++index;
      }
      if (!found) return "";
    }
    parts.push_back(index == 0 ? at->name() : at->name() + "[" + std::to_string(index) + "]");
    if (!parent) break;
    at = &parent->object();
  }
  std::string out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) out += (out.empty() ? "" : "/") + *it;
  return out;
}

}  // namespace jr
