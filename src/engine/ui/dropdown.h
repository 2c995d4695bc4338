#pragma once
// Drop-down lists: a list of options and the selected index.
//
// A click on the drop-down (while interactable) opens its list: a screen-covering blocker and a
// list of option rows are created as the last children of its canvas, the list just below the
// drop-down; a click on a row selects that option and closes the list, a click anywhere else
// closes it without a change. The list objects are destroyed at the end of the frame in which
// the list closes. Every change of the selected index, by a row or by code through setValue,
// raises onValueChanged with the new index to the listeners attached at that moment.

#include <string>
#include <vector>

#include "common/event.h"
#include "engine/scene_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace jr {

class Dropdown : public Selectable {
 public:
  /// The option texts, in list order (designer-set).
  std::vector<std::string> options;
  /// Shows the selected option's text (may be empty).
  Ref<Text> captionText;
  /// Height of one option row in layout units; 0 (default) uses the drop-down's own height.
  float itemHeight = 0;
  /// Raised with the new index on each change.
  EventInt onValueChanged;

  /// The selected index (default 0); kept within the options while there are any.
  int value() const { return value_; }
  /// Selects an option (clamped to the options); raises onValueChanged when it changed.
  void setValue(int index);
  void setValueWithoutNotify(int index);
  /// The selected option's text, or "" without options.
  std::string selectedText() const;
  /// Re-applies the selection to the caption after `options` changed.
  void refreshShownValue();

  /// Opens the list (see above); nothing when already open.
  void show();
  /// Closes the list.
  void hide();
  bool isExpanded() const { return static_cast<bool>(list_); }

  void onCreate() override;
  void onDisable() override;
  void onPointerClick(const PointerEvent&) override;
  static void reflect(KindBuilder<Dropdown>& k);

 private:
  void set(int index, bool notify);
  int value_ = 0;
  Ref<SceneObject> list_, blocker_;
};

}  // namespace jr
