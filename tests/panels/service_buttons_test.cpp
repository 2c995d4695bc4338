// The host-configured service buttons (e-mail label, more games, privacy policy) and the video
// icon: requests on every enabling, the host's answers, the presses, failure lines and the
// attach-time set-ups.

#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "panels/email_manager.h"
#include "panels/play_video_icon.h"
#include "panels/service_button.h"
#include "panels_fixture.h"

namespace jr {
namespace {

using Strings = std::vector<std::string>;
using Call = RecordingHost::Call;

/// One of the three service components, described for table-driven tests.
struct Service {
  const char* kind;           // registered kind name
  const char* objectName;     // fixed object name
  const char* request;        // host method asked on enable
  const char* answer;         // answer method sent along
  const char* testValue;      // default TestValue
  const char* requestFailure; // suffix of the failure line of the request
};
// The tests pick rows by index: 0 is the e-mail label, 1 the more games button and 2 the privacy
// policy, so the order must stay. Each failure line is "接口：", the request and the suffix, which
// for the first row gives "接口：SetEmail()没有实现".
const Service kServices[] = {
    {"EmailManager", "QV_EmailManager", "SetEmail", "setEmail", "1234567890", "()没有实现"},
    {"MoreGameManager", "QV_MoreGameManager", "SetMoreGame", "setMoreGame", "1",
     "(String GameObjectName,String Method,String CallbackValue)没有实现"},
    {"PolicyManager", "QV_PolicyManager", "SetPolicy", "setPolicy", "1",
     "(String GameObjectName,String Method,String CallbackValue)没有实现"},
};

// Elements are created beneath one canvas, which gives them a rectangle on the screen for the
// presses and the placement checks.
struct ServiceButtonsTest : test::PanelsTest {
  SceneObject* canvas = nullptr;
  ServiceButtonsTest() {
    canvas = &world().createObject("UI");
    canvas->addComponent<Canvas>();
  }
  /// A UI object named `name` with an image and a text label child, not yet carrying the service.
  SceneObject& element(const std::string& name) {
    SceneObject& o = world().createObject(name, &canvas->transform());
    o.addComponent<Image>();
    world().createObject("Label", &o.transform()).addComponent<Text>();
    return o;
  }
  /// The element with the service component added (its enabling sends the request at once).
  SceneObject& service(const Service& s, const std::string& name) {
    SceneObject& o = element(name);
    // Added by its registered kind name, which lets one loop cover all three classes. The request
    // goes out during this call, so a test must prepare the host and clear its record beforehand.
    o.addComponent(s.kind);
    return o;
  }
};

TEST_F(ServiceButtonsTest, EachEnablingAsksTheHostWithTheObjectNameTheAnswerMethodAndTheTestValue) {
  for (const Service& s : kServices) {
    host->clear();
    SceneObject& o = service(s, s.objectName);
    const Call expected{s.request, {s.objectName, s.answer, s.testValue}};
    EXPECT_EQ(host->calls(), std::vector<Call>{expected}) << s.kind;
    o.setActive(false);
    // Switching the object off and on repeats the request with the same arguments. The recorded
    // list must then hold exactly two equal calls, so neither a skipped nor a doubled request
    // passes.
    o.setActive(true);
    EXPECT_EQ(host->calls(), (std::vector<Call>{expected, expected})) << s.kind;
  }
}

TEST_F(ServiceButtonsTest, TheRequestCarriesTheCurrentNameAndTheDesignersTestValue) {
  SceneObject& o = element("Renamed");
  // The object is inactive while the component is added, so no request leaves with the default
  // value. The first one carries the value set here and the object's name as it is at that moment.
  o.setActive(false);
  auto* more = o.addComponent<MoreGameManager>();
  more->TestValue = "渠道7";
  o.setActive(true);
  EXPECT_EQ(host->calls(), (std::vector<Call>{{"SetMoreGame", {"Renamed", "setMoreGame", "渠道7"}}}));
}

TEST_F(ServiceButtonsTest, TheAnswerMinusOneHidesTheObjectAndLogsHideWithItsName) {
  for (const Service& s : kServices) {
    SceneObject& o = service(s, s.objectName);
    // Answers come back as host messages addressed by object name and method, the two values sent
    // with the request. They wait for the next frame, hence the frame before the check.
    world().hostMessages().post(s.objectName, s.answer, "-1");
    world().frame(0.1f);
    EXPECT_FALSE(o.activeSelf()) << s.kind;
    EXPECT_EQ(lines().back(), std::string("隐藏") + s.objectName) << s.kind;
    // Shown again by the scene, it asks again.
    host->clear();
    o.setActive(true);
    EXPECT_EQ(host->methodsCalled(), Strings{s.request}) << s.kind;
  }
}

TEST_F(ServiceButtonsTest, OtherAnswersSetTheEmailLabelAndLeaveTheButtonsAlone) {
  SceneObject& email = service(kServices[0], "QV_EmailManager");
  auto* mail = email.getComponent<EmailManager>();
  // Connected by hand because this test skips Reset(), which would otherwise find the label
  // itself.
  mail->EmailNum = email.getComponentInChildren<Text>();
  SceneObject& more = service(kServices[1], "QV_MoreGameManager");
  more.getComponentInChildren<Text>()->setText("更多精彩");
  world().hostMessages().post("QV_EmailManager", "setEmail", "1234567890");
  // Only "-1" hides a button. Any other answer, here "0", must leave its label and its visibility
  // alone.
  world().hostMessages().post("QV_MoreGameManager", "setMoreGame", "0");
  world().frame(0.1f);
  EXPECT_EQ(mail->EmailNum->text(), "客服邮箱：1234567890@jumprun.com");
  EXPECT_TRUE(more.activeSelf());
  EXPECT_EQ(more.getComponentInChildren<Text>()->text(), "更多精彩");
  mail->MailDomainSuffix = "@example.cn";
  mail->setEmail("42");
  EXPECT_EQ(mail->EmailNum->text(), "客服邮箱：42@example.cn");
}

TEST_F(ServiceButtonsTest, WithoutAHostEachRequestLogsItsFailureLineAndTheObjectStays) {
  // With no host at all the request fails while the component is being enabled. That failure must
  // end as a log line and must not hide the object as an answer of "-1" would.
  world().setHost(nullptr);
  for (const Service& s : kServices) {
    SceneObject& o = service(s, s.objectName);
    EXPECT_EQ(lines().back(), std::string("接口：") + s.request + s.requestFailure) << s.kind;
    EXPECT_TRUE(o.activeSelf()) << s.kind;
  }
}

TEST_F(ServiceButtonsTest, AHostThatThrowsAnythingGetsEachSendersFailureLineAndTheGameGoesOn) {
  world().setHost(std::make_unique<test::OddlyFailingHost>());
  for (const Service& s : kServices) {
    SceneObject& o = service(s, s.objectName);
    EXPECT_EQ(lines().back(), std::string("接口：") + s.request + s.requestFailure) << s.kind;
    EXPECT_TRUE(o.activeSelf()) << s.kind;
    // Hidden so that it does not lie over the element that is tapped further down.
    o.setActive(false);
  }
  SceneObject& more = service(kServices[1], "QV_MoreGameManager");
  world().log().clearLines();
  tap(more);
  EXPECT_EQ(lines(), Strings{"接口：MoreGame()没有实现"});
}

TEST_F(ServiceButtonsTest, PressingTheButtonsAsksTheHostOnPointerDownBeforeTheRelease) {
  struct Press {
    const Service& service;
    const char* method;
  };
  for (const Press p : {Press{kServices[1], "MoreGame"}, Press{kServices[2], "Policy"}}) {
    SceneObject& o = service(p.service, p.service.objectName);
    host->clear();
    // Keeps the pointer down, so a call recorded now can only come from the press. After the
    // release the list must be unchanged, which shows that one tap does not ask twice.
    press(o);
    EXPECT_EQ(host->methodsCalled(), Strings{p.method}) << p.method;
    ui().pointerUp(ui().screenRect(*o.rect()).center());
    EXPECT_EQ(host->methodsCalled(), Strings{p.method}) << p.method;
    o.setActive(false);
  }
}

TEST_F(ServiceButtonsTest, APressWithoutAHostLogsOneLine) {
  SceneObject& more = service(kServices[1], "QV_MoreGameManager");
  // Taken away only after the component was enabled, so the enabling request still reached a host
  // and the line checked below stems from the tap alone.
  world().setHost(nullptr);
  world().log().clearLines();
  tap(more);
  EXPECT_EQ(lines(), Strings{"接口：MoreGame()没有实现"});
  more.setActive(false);
  SceneObject& policy = service(kServices[2], "QV_PolicyManager");
  // This service was enabled without a host and has already logged a failed request, which must be
  // cleared before the tap.
  world().log().clearLines();
  tap(policy);
  EXPECT_EQ(lines(), Strings{"接口：Policy()没有实现"});
}

TEST_F(ServiceButtonsTest, TheEmailLabelsOwnButtonIsSwitchedOffOnEveryEnabling) {
  SceneObject& o = element("QV_EmailManager");
  // Added before the e-mail component, so that the very first enabling already finds a button to
  // switch off.
  auto* button = o.addComponent<Button>();
  o.addComponent<EmailManager>();
  EXPECT_FALSE(button->enabled());
  button->setEnabled(true);
  o.setActive(false);
  o.setActive(true);
  EXPECT_FALSE(button->enabled());
}

TEST_F(ServiceButtonsTest, TheEmailSetUpNamesPlacesAndStylesTheLabel) {
  SceneObject& o = element("Mail");
  // Kept inactive so that the component sends no request and the log holds only the lines of the
  // set-up.
  o.setActive(false);
  auto* mail = o.addComponent<EmailManager>();
  mail->Reset();
  EXPECT_EQ(lines(), (Strings{"邮箱检测器已就绪", "邮箱管理器名字已重置"}));
  EXPECT_EQ(o.name(), "QV_EmailManager");
  const LayoutRect& rect = *o.rect();
  EXPECT_EQ(rect.anchorMin, (Vector2{0, 1}));
  EXPECT_EQ(rect.anchorMax, (Vector2{0, 1}));
  o.setActive(true);
  const Rect onScreen = ui().screenRect(rect);
  const Rect parent = ui().screenRect(*canvas->rect());
  EXPECT_FLOAT_EQ(onScreen.x, parent.x + 5);
  // The y axis points up, so y plus height is the upper edge. The rectangle has no size and sits 5
  // in from the left and 5 below the top of the canvas, and the label spreads from there because
  // its text may overflow.
  EXPECT_FLOAT_EQ(onScreen.y + onScreen.height, parent.y + parent.height - 5);
  EXPECT_FLOAT_EQ(onScreen.width, 0);
  EXPECT_FLOAT_EQ(onScreen.height, 0);
  ASSERT_TRUE(mail->EmailNum);
  const Text& label = *mail->EmailNum;
  EXPECT_EQ(&label.object(), &o.transform().find("Label")->object());
  EXPECT_EQ(label.text(), "客服邮箱：1234567890@jumprun.com");
  EXPECT_EQ(label.color, (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_TRUE(label.bold());
  EXPECT_EQ(label.alignment, TextAnchor::UpperLeft);
  EXPECT_EQ(label.horizontalOverflow, HorizontalWrap::Overflow);
  EXPECT_EQ(label.verticalOverflow, VerticalWrap::Overflow);
  EXPECT_EQ(label.fontSize, 20);
  const auto outlines = label.object().getComponents<Outline>();
  ASSERT_EQ(outlines.size(), 1u);
  EXPECT_EQ(outlines[0]->effectColor, Color::white());
  EXPECT_EQ(outlines[0]->effectDistance, (Vector2{2, 2}));
  // Again: the name is right and the label is set, so only the ready line and the placement.
  world().log().clearLines();
  // A text of its own shows whether the second set-up touches the label. With EmailNum already
  // set, the text must survive and no second outline may be added.
  mail->EmailNum->setText("保留");
  mail->Reset();
  EXPECT_EQ(lines(), Strings{"邮箱检测器已就绪"});
  EXPECT_EQ(mail->EmailNum->text(), "保留");
  EXPECT_EQ(label.object().getComponents<Outline>().size(), 1u);
}

TEST_F(ServiceButtonsTest, TheButtonSetUpsNameTheObjectAndResetTheLabel) {
  struct Case {
    // A function per case, since the component type is a template argument and cannot be stored in
    // the table.
    std::function<void(SceneObject&)> setUp;
    const char* objectName;
    Strings lines;
    const char* label;
  };
  const Case cases[] = {
      {[](SceneObject& o) { o.addComponent<MoreGameManager>()->Reset(); }, "QV_MoreGameManager",
       {"更多精彩检测器已就绪", "更多精彩管理器名字已重置", "更多精彩按钮文案已重置为“更多精彩”"}, "更多精彩"},
      {[](SceneObject& o) { o.addComponent<PolicyManager>()->Reset(); }, "QV_PolicyManager",
       {"隐私政策检测器已就绪", "隐私政策管理器名字已重置", "隐私政策按钮文案已重置为“隐私政策”"}, "隐私政策"},
  };
  for (const Case& c : cases) {
    SceneObject& o = element("Button");
    o.setActive(false);
    world().log().clearLines();
    c.setUp(o);
    // Compares the whole list, so the order counts too: ready, name, then label.
    EXPECT_EQ(lines(), c.lines) << c.objectName;
    EXPECT_EQ(o.name(), c.objectName);
    EXPECT_EQ(o.getComponentInChildren<Text>(true)->text(), c.label);
  }
  // Without a text beneath it, only the ready line (the name is already right).
  SceneObject& bare = world().createObject("QV_PolicyManager", &canvas->transform());
  bare.setActive(false);
  world().log().clearLines();
  // With no text to relabel and the name already right, both steps are skipped together with their
  // log lines.
  bare.addComponent<PolicyManager>()->Reset();
  EXPECT_EQ(lines(), Strings{"隐私政策检测器已就绪"});
}

// ---------------------------------------------------------------------------------------------
// Video icon

struct VideoIconTest : test::PanelsTest {
  SceneObject* root = nullptr;
  SceneObject* icon = nullptr;
  PlayVideoIcon* component = nullptr;
  VideoIconTest() {
    root = &world().createObject("VideoIcon");
    // Inactive from the start, so adding the component does not subscribe it to the event. Each
    // test decides itself when the icon is enabled.
    root->setActive(false);
    icon = &world().createObject("Icon", &root->transform());
    component = root->addComponent<PlayVideoIcon>();
    component->Reset();
  }
};

TEST_F(VideoIconTest, TheSetUpNamesTheObjectAndTakesItsFirstChild) {
  EXPECT_EQ(root->name(), "QV_PlayVideoIconManager");
  EXPECT_EQ(component->_chi.get(), icon);
}

TEST_F(VideoIconTest, WithNoIconEnabledTheRequestDoesNothing) {
  PlayVideoIcon::ShowVideoIcon(true);
  // The event is static and shared by all icons. Being empty here shows that the set-up alone
  // subscribes nothing, and raising it without listeners must be harmless.
  EXPECT_TRUE(PlayVideoIcon::ShowPlayerVideoIcon.empty());
  EXPECT_TRUE(icon->activeSelf());  // untouched: its holder is not enabled
}

TEST_F(VideoIconTest, AnEnabledIconStartsHiddenAndFollowsTheEvent) {
  root->setActive(true);
  // The frame lets start-up run, which hides the child. Without it the check below would come too
  // early.
  world().frame(0.1f);
  EXPECT_FALSE(icon->activeSelf());
  PlayVideoIcon::ShowVideoIcon(true);
  EXPECT_TRUE(icon->activeSelf());
  PlayVideoIcon::ShowVideoIcon(false);
  EXPECT_FALSE(icon->activeSelf());
  root->setActive(false);
  // Disabling takes the icon off the event, so the later request no longer reaches it and the
  // child stays hidden.
  EXPECT_TRUE(PlayVideoIcon::ShowPlayerVideoIcon.empty());
  PlayVideoIcon::ShowVideoIcon(true);
  EXPECT_FALSE(icon->activeSelf());
  root->setActive(true);
  PlayVideoIcon::ShowVideoIcon(true);
  EXPECT_TRUE(icon->activeSelf());
  // Enabled twice and disabled once, the icon must be registered a single time. Two entries would
  // mean that disabling had left the older one behind.
  EXPECT_EQ(PlayVideoIcon::ShowPlayerVideoIcon.size(), 1u);
}

}  // namespace
}  // namespace jr
