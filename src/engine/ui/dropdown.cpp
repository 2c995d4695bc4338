/*
 * Keeps one chosen index into a list of options and builds the popup for picking another out of
 * ordinary UI objects. A click on the control toggles between show() and hide(); a click on a row
 * sets the value and then closes the popup. The popup hangs under the outermost canvas rather than
 * under the dropdown, so hide() has to destroy it explicitly. Value changes from code and from
 * rows meet in set(), which clamps, updates the caption and notifies.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace jr {

namespace {
/// A new UI object under `parent` at local scale 1 (parenting keeps the world scale otherwise).
SceneObject& child(World& world, std::string name, Transform& parent) {
  SceneObject& o = world.createObject(std::move(name), &parent);
  o.transform().setLocalScale(Vector3::one());
  return o;
}

/// The outermost canvas above (or on) an object.
Canvas* rootCanvas(SceneObject& o) {
  // The walk continues to the top and each hit replaces the last, so a nested canvas gives way to
  // the one enclosing it.
  Canvas* found = nullptr;
  for (Transform* t = &o.transform(); t; t = t->parent()) {
    if (auto* c = t->object().getComponent<Canvas>()) found = c;
  }
  return found;
}
}  // namespace

void Dropdown::set(int index, bool notify) {
  const int n = static_cast<int>(options.size());
  // Out-of-range indices land on the nearest option: with 3 options, 7 becomes 2 and -1 becomes 0.
  // With no options the value is 0, for which selectedText() returns an empty string.
  const int v = n > 0 ? std::clamp(index, 0, n - 1) : 0;
  // Choosing the current value again raises no event; a row click then merely closes the list.
  if (v == value_) return;
  value_ = v;
  // Value and caption are both up to date before listeners run, so a listener reading them sees
  // the new choice.
  refreshShownValue();
  if (notify) onValueChanged.invoke(v);
}

void Dropdown::setValue(int index) { set(index, true); }
void Dropdown::setValueWithoutNotify(int index) { set(index, false); }

std::string Dropdown::selectedText() const {
  if (value_ < 0 || value_ >= static_cast<int>(options.size())) return {};
  return options[static_cast<size_t>(value_)];
}

void Dropdown::refreshShownValue() {
  if (Text* t = captionText.get()) t->setText(selectedText());
}

void Dropdown::show() {
  if (list_) return;
  Canvas* canvas = rootCanvas(object());
  if (!canvas || !object().rect()) {
    log().write("Dropdown on \"" + object().name() + "\" cannot open: it is not on a canvas");
    return;
  }
  Ui& ui = world().system<Ui>();
  const float s = canvas->scaleFactor();
  const Rect me = ui.screenRect(*object().rect());
  const float row = itemHeight > 0 ? itemHeight : ui.sizeOf(*object().rect()).y;
  Transform& root = canvas->transform();
  Ref<Dropdown> self(this);

  // Created before the list, so it draws beneath the list but over the root canvas's earlier
  // children. It is transparent and fills the canvas, which makes a click outside the list close
  // it.
  SceneObject& blocker = child(world(), "Blocker", root);
  stretchToParent(blocker.addRect());
  blocker.addComponent<Image>()->color = Color::clear();
  blocker.addComponent<Button>()->onClick.addListener([self] {
    if (Dropdown* d = self.get()) d->hide();
  });

  SceneObject& list = child(world(), "Dropdown List", root);
  LayoutRect& lr = list.addRect();
  lr.anchorMin = lr.anchorMax = Vector2::zero();
  lr.pivot = {0.f, 1.f};
  // Screen pixels become layout units through s: at scale 2, x = 300 gives 150. With the pivot at
  // the top left, the list hangs down from me.y.
  lr.anchoredPosition = {me.x / s, me.y / s};
  lr.sizeDelta = {me.width / s, row * static_cast<float>(options.size())};
  list.addComponent<Image>();

  for (size_t i = 0; i < options.size(); ++i) {
    SceneObject& item = child(world(), "Item " + std::to_string(i) + ": " + options[i], list.transform());
    LayoutRect& ir = item.addRect();
    ir.anchorMin = {0.f, 1.f};
    ir.anchorMax = {1.f, 1.f};
    ir.pivot = {0.5f, 1.f};
    ir.sizeDelta = {0.f, row};
    // Rows are anchored to the list's top edge and stack downwards: with a row height of 30, item
    // 2 sits at -60 and three items fill a list 90 high.
    ir.anchoredPosition = {0.f, -row * static_cast<float>(i)};
    auto* image = item.addComponent<Image>();
    if (static_cast<int>(i) == value_) image->color = Color{0.8f, 0.8f, 0.8f, 1.f};
    const int index = static_cast<int>(i);
    item.addComponent<Button>()->onClick.addListener([self, index] {
      if (Dropdown* d = self.get()) {
        d->setValue(index);
        d->hide();
      }
    });
    SceneObject& label = child(world(), "Item Label", item.transform());
    stretchToParent(label.addRect());
    auto* text = label.addComponent<Text>();
    text->setText(options[i]);
    text->alignment = TextAnchor::MiddleLeft;
    // Leaves pointer hits to the row's own image, which shares its object with the button.
    text->raycastTarget = false;
    // Rows read like the caption (dark on the light rows by default).
    text->color = Color::black();
    if (const Text* caption = captionText.get()) {
      text->fontSize = caption->fontSize;
      text->color = caption->color;
    }
  }
  blocker_ = &blocker;
  list_ = &list;
}

void Dropdown::hide() {
  if (SceneObject* l = list_.get()) world().destroy(*l);
  if (SceneObject* b = blocker_.get()) world().destroy(*b);
  // Clearing the references lets show() build a new popup, and makes a second hide() do nothing.
  list_ = nullptr;
  blocker_ = nullptr;
}

void Dropdown::onCreate() {
  Selectable::onCreate();
  const int n = static_cast<int>(options.size());
  // The reflected "value" field writes value_ directly, bypassing set(), so a loaded index is
  // clamped here, without raising onValueChanged.
  value_ = n > 0 ? std::clamp(value_, 0, n - 1) : 0;
  refreshShownValue();
}

void Dropdown::onDisable() {
  Selectable::onDisable();
  // The popup is not a descendant of this object and would stay on the canvas if it were not
  // removed here.
  hide();
}

void Dropdown::onPointerClick(const PointerEvent&) {
  if (!isInteractable()) return;
  if (isExpanded()) {
    hide();
  } else {
    show();
  }
}

void Dropdown::reflect(KindBuilder<Dropdown>& k) {
  reflectSelectable(k);
  k.field("options", &Dropdown::options)
      .field("value", &Dropdown::value_)
      .field("captionText", &Dropdown::captionText)
      .field("itemHeight", &Dropdown::itemHeight)
      .field("onValueChanged", &Dropdown::onValueChanged);
  k.method("setValue", &Dropdown::setValue).method("show", &Dropdown::show).method("hide", &Dropdown::hide);
}

}  // namespace jr
