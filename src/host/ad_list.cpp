/*
 * Builds, edits and reads the advertisement button list. A load runs from loadADList through
 * parseADList to readADList, which walks the JSON and hands each list to readList. Faults that
 * refuse the file are thrown as LoadError, and parseADList turns them into a failed Result; milder
 * ones become texts in ADListRead::warnings and the walk goes on. A refused file therefore yields
 * no partly filled list. Reading starts from a default ADList, so a flag or button array that the
 * file leaves out keeps its default.
 */
#include "host/ad_list.h"

#include <algorithm>

#include "engine/codec.h"
#include "engine/load_context.h"
#include "engine/world.h"
#include "host/json_kind.h"

namespace jr {

BtnList::BtnList(ADType ListName) : name(enumName(ListName)), m_adType(ListName) {}

bool BtnList::Contains(std::string_view btn_name) const {
  return std::find(按钮列表.begin(), 按钮列表.end(), btn_name) != 按钮列表.end();
}

void BtnList::Add(std::string btn_name) { 按钮列表.push_back(std::move(btn_name)); }

// Takes out one entry per call: from A, B, A, removing A leaves B, A. A name that is not listed
// changes nothing.
void BtnList::Remove(std::string_view btn_name) {
  auto it = std::find(按钮列表.begin(), 按钮列表.end(), btn_name);
  if (it != 按钮列表.end()) 按钮列表.erase(it);
}

// The loop index is cast to the category, which sets up the rule that list i belongs to value i;
// list() depends on it because it indexes without a search.
ADList::ADList() {
  按钮列表.reserve(kADTypeCount);
  for (std::size_t i = 0; i < kADTypeCount; ++i) 按钮列表.emplace_back(static_cast<ADType>(i));
}

namespace {

// JSON pointer of a path of keys and indices, as the engine's file errors write it.
std::string pointer(std::initializer_list<std::string> parts) {
  std::string out;
  // The parts "按钮列表", "3" and "name" give "/按钮列表/3/name".
  for (const auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

// Accepts a category as its exact name or as its integer value: "VIVO广告的按钮" and 2 give the same
// result. A number in quotes is compared as a name and refused, and 2.0 is refused because it is
// not stored as an integer.
ADType readCategory(const Json& j, const std::string& file, const std::string& at) {
  const auto& names = EnumNames<ADType>::names;
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == s) return static_cast<ADType>(i);
    }
    throw LoadError(file, at, "unknown category \"" + s + "\"");
  }
  if (j.is_number_integer()) {
    const auto v = j.get<long long>();
    // Checked on the wide value, before the cast could narrow it to the 32-bit enum.
    if (v < 0 || v >= static_cast<long long>(names.size())) {
      throw LoadError(file, at, "category " + std::to_string(v) + " out of range 0..8");
    }
    return static_cast<ADType>(v);
  }
  throw LoadError(file, at, std::string("expected a category name or number 0..8, got ") + jsonKindName(j));
}

BtnList readList(const Json& j, std::size_t index, const std::string& file, std::vector<std::string>& warnings) {
  const std::string i = std::to_string(index);
  const std::string at = pointer({"按钮列表", i});
  const ADType expected = static_cast<ADType>(index);
  if (!j.is_object()) throw LoadError(file, at, std::string("expected an object, got ") + jsonKindName(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "name" && it.key() != "m_adType" && it.key() != "按钮列表") {
      throw LoadError(file, pointer({"按钮列表", i, it.key()}), "unknown key (known: name, m_adType, 按钮列表)");
    }
  }
  if (!j.contains("m_adType")) throw LoadError(file, at, "missing \"m_adType\"");
  const ADType type = readCategory(j["m_adType"], file, pointer({"按钮列表", i, "m_adType"}));
  // Lookups go by index, so a list in the wrong place would answer for another category: m_adType
  // 5 at index 4 is refused.
  if (type != expected) {
    throw LoadError(file, pointer({"按钮列表", i, "m_adType"}),
                    "list " + i + " must be the list of \"" + std::string(enumName(expected)) + "\", found \"" +
                        std::string(enumName(type)) + "\"");
  }
  BtnList list(type);
  if (j.contains("name")) {
    // A label only: presses look lists up by index, so another label changes nothing they do.
    const Json& n = j["name"];
    if (!n.is_string() || n.get<std::string>() != list.name) {
      // The LoadError is built only for its text and is not thrown, so reading goes on.
      warnings.push_back(LoadError(file, pointer({"按钮列表", i, "name"}),
                                   "expected \"" + list.name + "\" (the category's name); the list keeps that name")
                             .what());
    }
  }
  if (j.contains("按钮列表")) {
    const Json& names = j["按钮列表"];
    if (!names.is_array()) {
      throw LoadError(file, pointer({"按钮列表", i, "按钮列表"}), std::string("expected an array of names, got ") + jsonKindName(names));
    }
    list.按钮列表.reserve(names.size());
    // Entries keep the file's order, duplicates and empty strings included.
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (!names[k].is_string()) {
        throw LoadError(file, pointer({"按钮列表", i, "按钮列表", std::to_string(k)}),
                        std::string("expected a button name, got ") + jsonKindName(names[k]));
      }
      list.按钮列表.push_back(names[k].get<std::string>());
    }
  }
  return list;
}

ADListRead readADList(std::string_view text, const std::string& file) {
  const Json j = parseJsonText(text, file);
  if (!j.is_object()) throw LoadError(file, "/", std::string("expected an object, got ") + jsonKindName(j));
  ADListRead read;
  ADList& out = read.list;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "关闭Log" || key == "打印按钮名字" || key == "接口Log") {
      // No behaviour reads the flags: a wrong one is kept at its default.
      if (!it.value().is_boolean()) {
        read.warnings.push_back(LoadError(file, pointer({key}), std::string("expected true or false, got ") +
                                                                    jsonKindName(it.value()) + "; the flag keeps its default")
                                    .what());
        continue;
      }
      const bool v = it.value().get<bool>();
      if (key == "关闭Log") out.关闭Log = v;
      else if (key == "打印按钮名字") out.打印按钮名字 = v;
      else out.接口Log = v;
    } else if (key != "按钮列表") {
      throw LoadError(file, pointer({key}), "unknown key (known: 关闭Log, 打印按钮名字, 接口Log, 按钮列表)");
    }
  }
  // The loop above only lets this key pass; its lists are read from here on, so warnings about
  // flags come before those about lists.
  if (!j.contains("按钮列表")) throw LoadError(file, "/", "missing \"按钮列表\" (the nine lists)");
  const Json& lists = j["按钮列表"];
  if (!lists.is_array() || lists.size() != kADTypeCount) {
    throw LoadError(file, pointer({"按钮列表"}),
                    lists.is_array() ? "expected nine lists, found " + std::to_string(lists.size())
                                     : std::string("expected an array of nine lists, got ") + jsonKindName(lists));
  }
  // The size check above keeps both indexings within the nine lists the constructor made; each of
  // them is replaced whole.
  for (std::size_t i = 0; i < kADTypeCount; ++i) out.按钮列表[i] = readList(lists[i], i, file, read.warnings);
  return read;
}

}  // namespace

Result<ADListRead> parseADList(std::string_view text, const std::string& fileName) {
  try {
    return readADList(text, fileName);
  } catch (const LoadError& e) {
    return fail(e.what());
  }
}

std::optional<ADList> loadADList(World& world, bool report) {
  const Resources& res = world.resources();
  const Result<std::filesystem::path> file = res.find(kADListResource);
  // Looked up first so that a missing asset stays silent, while one that is found but cannot be
  // read takes the refusal path below.
  if (!file) return std::nullopt;
  Result<std::string> text = res.loadText(kADListResource);
  Result<ADListRead> parsed = text ? parseADList(*text, file->string()) : Result<ADListRead>(fail(text.error()));
  if (!parsed) {
    if (report) world.log().write("Advertisement button list refused: " + parsed.error());
    return std::nullopt;
  }
  if (report) {
    for (const std::string& warning : parsed->warnings) world.log().write("Advertisement button list: " + warning);
  }
  return std::move(parsed->list);
}

}  // namespace jr
