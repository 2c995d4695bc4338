#pragma once
// The setting sliders: which settings exist (SliderType), one slider's record (SliderClass) and
// the static access to the stored values.
//
// Each setting is a whole number in the persistent store under the key "<member name>_Slider"
// ("BGM_Slider", "音效_Slider", "灵敏度_Slider"). A slider's float value becomes an int by
// truncation toward zero; the volume consumers divide the stored step by 10.

#include <array>
#include <string>
#include <string_view>

#include "common/event.h"
#include "engine/component.h"
#include "engine/object.h"

namespace jr {

class World;
class Text;
class Slider;

/// The three settings. The member names are part of the stored keys.
enum class SliderType { BGM = 0, 音效 = 1, 灵敏度 = 2 };

template <>
struct EnumNames<SliderType> {
  static constexpr std::array<std::string_view, 3> names{"BGM", "音效", "灵敏度"};
};

/// A designer event carrying one int (a slider's whole-number value).
using EventWithValue = EventInt;

/// One setting slider, edited in the scene as an entry of MenuController::SliderList.
class SliderClass {
 public:
  /// Key suffix of the stored settings: "_Slider".
  static const std::string ClassType;

  /// Label of the entry in the scene editor; the member name of Slider_Type by default.
  std::string Slider_Name;
  /// Which setting this slider holds.
  SliderType Slider_Type = SliderType::BGM;
  /// Shows the slider's value. Scene-set.
  Ref<Text> m_Text;
  /// The slider; its range and whole-number setting are scene data. Scene-set.
  Ref<Slider> m_Slider;
  /// Value stored when the setting has never been stored; default 3.
  int initValue = 3;
  /// Announces the slider's whole-number value (at scene start and on every change). Scene-set.
  EventWithValue OnValueChange;

  /// A `BGM` slider (what a scene entry starts from before its fields are read).
  SliderClass() : SliderClass(SliderType::BGM) {}
  /// A slider for `type`: initValue 3, Slider_Name = the member name of `type`.
  explicit SliderClass(SliderType type);

  /// The stored key of `type`: its member name followed by ClassType.
  static std::string key(SliderType type);
  /// The stored int under the key of `type`; 0 when absent.
  static int GetSliderValue(World& world, SliderType type);
  /// The stored int under the key of `type`; `index` when absent (nothing is stored).
  static int GetSliderValue(World& world, SliderType type, int index);
  /// Stores `index` under the key of `type`.
  static void SetSliderValue(World& world, SliderType type, int index);

  /// Start-up, in order: writes the stored value back (creating an absent key with initValue),
  /// sets m_Slider to it (no listener of ours hears that), logs "<member>的值初始化为：<value>",
  /// refreshes the text, then attaches the change listener to m_Slider. Called by MenuController
  /// at its creation.
  void init(World& world);
  /// Sets m_Text to m_Slider's value in the shortest float text (3 → "3", 2.5 → "2.5").
  void refreshText();
  /// Logs "<member>数据已清除" and deletes the key of Slider_Type. The slider and its text keep
  /// their value.
  void ClearValue(World& world);
  /// Removes the change listener attached by init() (the owner calls this before it goes away).
  void detach();

  static void reflect(RecordBuilder<SliderClass>& r);

 private:
  /// Change listener: refresh the text, store trunc(v), announce trunc(v).
  void onSliderChanged(World& world, float v);
  Ref<Slider> listened_;           // the slider the change listener was attached to
  std::uint64_t listenerId_ = 0;   // its id there; 0 when none
};

}  // namespace jr
