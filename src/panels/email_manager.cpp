/*
 * Asks the host for a mailbox on each enabling and turns its answer into label text or a hidden
 * object. The request carries this object's name and "setEmail", the name reflect registers, so
 * the answer can be delivered to this component. LabelText formats both the attach-time
 * placeholder and the host's value, which keeps their prefix and suffix the same.
 */
#include "panels/email_manager.h"

#include "engine/codec.h"
#include "engine/host_bridge.h"
#include "engine/registry.h"
#include "engine/ui/button.h"
#include "engine/world.h"

namespace jr {

void EmailManager::reflect(KindBuilder<EmailManager>& k) {
  k.field("EmailNum", &EmailManager::EmailNum);
  k.field("TestValue", &EmailManager::TestValue);
  k.field("MailDomainSuffix", &EmailManager::MailDomainSuffix);
  k.method("setEmail", &EmailManager::setEmail);
}

void EmailManager::onEnable() {
  SetEmail(object().name(), "setEmail", TestValue);
  if (Button* button = object().getComponent<Button>()) button->setEnabled(false);
}

void EmailManager::SetEmail(const std::string& EmailManagerName, const std::string& SetMethod, const std::string& testValue) {
  ShowAD("SetEmail", EmailManagerName, SetMethod, testValue);
}

void EmailManager::ShowAD(const std::string& ADName, const std::string& GameObjectName, const std::string& Method,
                          const std::string& Value) {
  if (!callHost(world().host(), ADName, {GameObjectName, Method, Value})) log().write("接口：" + ADName + "()没有实现");
}

void EmailManager::setEmail(const std::string& value) {
  // "-1" leaves the object inactive, so no further request goes out until something activates it
  // again and onEnable runs.
  if (value == "-1") {
    log().write("隐藏" + object().name());
    object().setActive(false);
    return;
  }
  if (EmailNum) EmailNum->setText(LabelText(value));
}

std::string EmailManager::LabelText(const std::string& value) const { return "客服邮箱：" + value + MailDomainSuffix; }

void EmailManager::Reset() {
  log().write("邮箱检测器已就绪");
  if (object().name() != "QV_EmailManager") {
    log().write("邮箱管理器名字已重置");
    object().setName("QV_EmailManager");
  }
  LayoutRect& rect = object().addRect();
  rect.setInsetAndSizeFromParentEdge(RectEdge::Left, 5, 0);
  rect.setInsetAndSizeFromParentEdge(RectEdge::Top, 5, 0);
  // An assigned label keeps its text and style; running the set-up again then only redoes the name
  // and rectangle.
  if (EmailNum) return;
  Text* text = object().getComponentInChildren<Text>(true);
  if (!text) return;
  EmailNum = text;
  text->color = Color{0.5f, 0.5f, 0.5f, 1.f};
  text->setText(LabelText(TestValue));
  text->setBold(true);
  text->alignment = TextAnchor::UpperLeft;
  text->horizontalOverflow = HorizontalWrap::Overflow;
  text->verticalOverflow = VerticalWrap::Overflow;
  text->fontSize = 20;
  // An outline already present keeps its own colour and distance.
  if (!text->object().getComponent<Outline>()) {
    Outline* outline = text->object().addComponent<Outline>();
    outline->effectColor = Color::white();
    outline->effectDistance = {2, 2};
  }
}

}  // namespace jr
