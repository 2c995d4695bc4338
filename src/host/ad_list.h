#pragma once
// The advertisement button list: a designer-made asset that sorts the object names of UI buttons
// and toggles into nine categories. The button registry (show_ad_manager.h) looks every press up
// in it. The asset is the resource "btnManager" (assets/resources/btnManager.json; its format is
// described for designers in assets/resources/btnManager.format.md).
//
// Invariant of a loaded or constructed ADList: exactly nine lists, the list at index i belongs to
// the category with value i. Lookups index by the category's value and never search.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "engine/reflect_fwd.h"

namespace jr {

class World;

/// The categories of the list (stored as a 32-bit integer). The value is the list's index.
enum class ADType : std::int32_t {
  OV都弹广告按钮 = 0,  ///< shows the advertisements of both channels (ShowOV)
  OPPO广告的按钮 = 1,  ///< OPPO channel advertisement
  VIVO广告的按钮 = 2,  ///< VIVO channel advertisement
  测试原生的按钮 = 3,  ///< test button, native advertisement
  测试插屏的按钮 = 4,  ///< test button, interstitial advertisement
  游戏操作的按钮 = 5,  ///< game-operation button (ShowADOnPlay); quiet
  激励广告的按钮 = 6,  ///< rewarded-advertisement button; quiet
  不接广告的按钮 = 7,  ///< button without advertisements; quiet
  更新列表的按钮 = 8,  ///< refresh-list button (late scan)
};

template <>
struct EnumNames<ADType> {
  static constexpr std::array<std::string_view, 9> names{"OV都弹广告按钮", "OPPO广告的按钮", "VIVO广告的按钮",
                                                         "测试原生的按钮", "测试插屏的按钮", "游戏操作的按钮",
                                                         "激励广告的按钮", "不接广告的按钮", "更新列表的按钮"};
};

/// Number of categories, and of lists in an ADList.
inline constexpr std::size_t kADTypeCount = EnumNames<ADType>::names.size();

/// One category's list of button names.
struct BtnList {
  /// A new, empty list for `ListName`; `name` becomes the category's name (e.g. "OPPO广告的按钮").
  explicit BtnList(ADType ListName);

  std::string name;                 ///< label of the list: the name of its category
  ADType m_adType;                  ///< the category
  std::vector<std::string> 按钮列表;  ///< object names of the buttons and toggles in this category

  /// Whether an entry equals `btn_name` exactly (byte for byte, case-sensitive).
  bool Contains(std::string_view btn_name) const;
  /// Appends `btn_name`, also when it is already there (callers check first).
  void Add(std::string btn_name);
  /// Removes the first entry equal to `btn_name`, if any.
  void Remove(std::string_view btn_name);
  /// The category (read-only view of m_adType).
  ADType adType() const { return m_adType; }
};

/// The asset record.
struct ADList {
  /// The three flags at their defaults and nine empty lists, one per category in value order.
  ADList();

  bool 关闭Log = false;         ///< "log off"; stored with the asset, read by no behaviour
  bool 打印按钮名字 = true;     ///< "print button names"; stored with the asset, read by no behaviour
  bool 接口Log = false;         ///< "interface log"; stored with the asset, read by no behaviour
  std::vector<BtnList> 按钮列表;  ///< the nine categories, index = ADType value

  /// The list of a category (by index, never by search).
  BtnList& list(ADType type) { return 按钮列表[static_cast<std::size_t>(type)]; }
  const BtnList& list(ADType type) const { return 按钮列表[static_cast<std::size_t>(type)]; }
};

/// A list read from the asset's text, with what was wrong in the file without changing what any
/// press does.
struct ADListRead {
  ADList list;
  std::vector<std::string> warnings;  ///< "<file>: <location>: <fault>; <what was kept>"
};

/// Reads the asset's JSON text (see btnManager.format.md). Refuses, with "<file>: <location>:
/// <fault>", what would change which calls a press makes: bad JSON (line and column), a top level
/// that is not an object, unknown keys, anything but nine lists, a list whose m_adType is not the
/// category of its index, entries that are not strings. Only warns about what no behaviour reads:
/// a list's `name` label that is not its category's name (the list keeps the category's name) and
/// a flag that is not true or false (the flag keeps its default).
Result<ADListRead> parseADList(std::string_view text, const std::string& fileName);

/// Resource name of the advertisement button list.
inline constexpr std::string_view kADListResource = "btnManager";

/// Loads the resource "btnManager" from the world's resources. A missing asset yields nothing,
/// silently. A refused file yields nothing as well. With `report` set, a refusal writes one log
/// line "Advertisement button list refused: <file>: <location>: <fault>", and each warning one line
/// "Advertisement button list: <file>: <location>: <fault>; <what was kept>".
std::optional<ADList> loadADList(World& world, bool report);

}  // namespace jr
