/*
 * Reports graphics that come, go or switch on and off to the Ui, and registers the scene-file
 * fields of images, texts and outlines. Creation, enabling, disabling and destruction all end in
 * Graphic::changed(), so the Ui knows when its stored elements are out of date. A graphic's colour
 * or text is not reported this way.
 */
#include "engine/ui/graphic.h"

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/image_codec.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace jr {

Graphic::~Graphic() {
  // Only a created graphic can be in the UI's element lists (a bare one has no object).
  if (created()) changed();
}

void Graphic::changed() {
  // A world without a Ui holds no element lists, so there is nobody to tell.
  if (Ui* ui = world().findSystem<Ui>()) ui->graphicsChanged();
}

void Graphic::onCreate() {
  object().addRect();
  changed();
}
void Graphic::onEnable() { changed(); }
void Graphic::onDisable() { changed(); }

void Image::reflect(KindBuilder<Image>& k) {
  reflectGraphic(k);
  k.field("sprite", &Image::sprite)
      .field("preserveAspect", &Image::preserveAspect)
      .field("border", &Image::border)
      .field("pressedSprite", &Image::pressedSprite);
}

Text::Text() { color = Color::black(); }

void Text::setBold(bool on) {
  // Read before fontStyle is overwritten, so italic survives: BoldAndItalic with bold off gives
  // Italic, and Italic with bold on gives BoldAndItalic.
  const bool italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
  fontStyle = on ? (italic ? FontStyle::BoldAndItalic : FontStyle::Bold) : (italic ? FontStyle::Italic : FontStyle::Normal);
}

void Text::reflect(KindBuilder<Text>& k) {
  reflectGraphic(k);
  k.field("text", &Text::text_)
      .field("fontSize", &Text::fontSize)
      .field("font", &Text::font)
      .field("fontStyle", &Text::fontStyle)
      .field("alignment", &Text::alignment)
      .field("horizontalOverflow", &Text::horizontalOverflow)
      .field("verticalOverflow", &Text::verticalOverflow)
      .field("lineSpacing", &Text::lineSpacing);
}

void Outline::reflect(KindBuilder<Outline>& k) {
  k.field("effectColor", &Outline::effectColor)
      .field("effectDistance", &Outline::effectDistance)
      .field("useGraphicAlpha", &Outline::useGraphicAlpha);
}

}  // namespace jr
