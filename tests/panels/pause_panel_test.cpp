// The tip and pause panel manager and the pause panel controller: the built panels, the timed
// reminder, tips and the pending callback, the OK countdown, the locked continue button, the
// pictures and the host requests, a second manager, and callbacks whose target went away.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "panels/qv_pause_panel_controller.h"
#include "panels/qv_pause_panel_manager.h"
#include "panels_fixture.h"

namespace jr {
namespace {

using Strings = std::vector<std::string>;
using M = QV_PausePanelManager;

// Each test begins with one manager that has been set up and has run its first frame, because the
// constructor calls build(). The pointer is raw and goes stale once the manager's object is
// destroyed, so such a test must call build() again before it uses the helpers below, which all
// reach the panels through it.
struct PausePanelTest : test::PanelsTest {
  M* manager = nullptr;

  /// A manager built by its attach-time set-up; `configure` runs before its start-up.
  void build(const std::function<void(M&)>& configure = {}) {
    // An earlier manager must be destroyed, and a frame run, before this is called again.
    // Otherwise the new one counts as a second manager and removes itself, and the pointer stored
    // here would refer to nothing.
    SceneObject& o = world().createObject("Panels");
    manager = o.addComponent<M>();
    manager->Reset();
    // Runs between the set-up and the first frame, so it can overrule what Reset() made before
    // start-up reads it, for example to clear PausePanel or switch the timed reminder on.
    if (configure) configure(*manager);
    world().frame(0.1f);
  }
  PausePanelTest() { build(); }

  SceneObject& tipPanel() { return *manager->TipPanel; }
  SceneObject& pausePanel() { return *manager->PausePanel; }
  // The argument true makes the search include inactive objects, so the label and the lock can
  // also be read while the panel is hidden.
  Button& okButton() { return *tipPanel().getComponentInChildren<Button>(true); }
  Button& continueButton() { return *pausePanel().getComponentInChildren<Button>(true); }
  std::string okLabel() { return okButton().object().getComponentInChildren<Text>(true)->text(); }
  float scale() { return world().time().timeScale(); }
  /// A scene object with a callback probe.
  test::CallbackProbe& target(const std::string& name) {
    // The world owns the object and its probe, so the reference ends when a test destroys the
    // target.
    return *world().createObject(name).addComponent<test::CallbackProbe>();
  }
  /// Through the panels as the player goes: OK, wait out the lock, continue.
  void okThenContinue() {
    // Needs an open tip panel whose OK button is not counting down. The 2.1 s are real seconds,
    // which pass although the pause panel holds the time scale at zero. The callback has not
    // arrived on return: it needs 0.1 s of game time more, hence the run(0.3) that follows in the
    // tests.
    tap(okButton().object());
    run(2.1);
    tap(continueButton().object());
  }
};

// ---------------------------------------------------------------------------------------------
// The built panels

TEST_F(PausePanelTest, TheSetUpBuildsTheHierarchyOfTheTable) {
  SceneObject& root = manager->object();
  EXPECT_EQ(root.name(), "QV_PausePanelManager");
  ASSERT_NE(root.getComponent<Canvas>(), nullptr);
  EXPECT_EQ(root.getComponent<Canvas>()->sortOrder, 32767);
  ASSERT_NE(root.getComponent<CanvasScaler>(), nullptr);
  EXPECT_EQ(root.getComponent<CanvasScaler>()->uiScaleMode, ScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(root.getComponent<CanvasScaler>()->referenceResolution, (Vector2{1280, 720}));

  // One expected object below the manager. A null text means that an Image is expected there
  // instead of a Text, and the button flag is checked both ways, so a stray Button fails too.
  struct Row {
    const char* path;
    Vector2 size;
    Vector2 anchoredPosition;
    const char* text;  // nullptr: no text on the object
    bool button;
  };
  // Positions are those of the element's centre from its anchor. The tip button is 75 high and its
  // lower edge lies 63 above the panel's bottom, which puts its centre at 63 + 37.5 = 100.5.
  const Row rows[] = {
      {"TipPanel", {800, 600}, {0, 0}, nullptr, false},
      {"TipPanel/Text", {600, 300}, {0, 50}, "记得修改一下这个的尺寸", false},
      {"TipPanel/Button", {225, 75}, {0, 63 + 37.5f}, nullptr, true},
      {"TipPanel/Button/Text", {225, 75}, {0, 0}, "好的", false},
      {"QV_PausePanel", {1280, 720}, {0, 0}, nullptr, false},
      {"QV_PausePanel/Button", {225, 75}, {0, 350}, nullptr, true},
      {"QV_PausePanel/Button/Text", {225, 75}, {0, 0}, "继续游戏", false},
  };
  for (const Row& r : rows) {
    Transform* t = root.transform().find(r.path);
    // Stops the test here, since the following lines dereference the transform and its rectangle.
    ASSERT_NE(t, nullptr) << r.path;
    SceneObject& o = t->object();
    ASSERT_NE(o.rect(), nullptr) << r.path;
    EXPECT_EQ(ui().sizeOf(*o.rect()), r.size) << r.path;
    EXPECT_EQ(o.rect()->anchoredPosition, r.anchoredPosition) << r.path;
    EXPECT_EQ(t->localScale(), Vector3::one()) << r.path;
    EXPECT_EQ(o.getComponent<Button>() != nullptr, r.button) << r.path;
    if (r.text) {
      Text* text = o.getComponent<Text>();
      ASSERT_NE(text, nullptr) << r.path;
      EXPECT_EQ(text->text(), r.text) << r.path;
      EXPECT_EQ(text->fontSize, 45) << r.path;
      EXPECT_EQ(text->color, Color::black()) << r.path;
      EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter) << r.path;
    } else {
      EXPECT_NE(o.getComponent<Image>(), nullptr) << r.path;
    }
  }
  Text& tipText = *manager->TipPanelText;
  // Compares addresses, so the manager's field must refer to the very text found by the path and
  // not to another one with equal settings.
  EXPECT_EQ(&tipText.object(), &root.transform().find("TipPanel/Text")->object());
  EXPECT_EQ(tipText.horizontalOverflow, HorizontalWrap::Wrap);
  EXPECT_EQ(tipText.verticalOverflow, VerticalWrap::Overflow);
  // Buttons anchored to their panel's bottom edge: the tip button's lower edge 63 above it, the
  // pause button's centre 350 above it.
  const Rect tipPanelRect = ui().screenRect(*tipPanel().rect());
  const Rect tipButtonRect = ui().screenRect(*okButton().object().rect());
  // A rectangle's y is its lower edge, so the difference is the gap between the two bottoms.
  EXPECT_FLOAT_EQ(tipButtonRect.y - tipPanelRect.y, 63);
  EXPECT_FLOAT_EQ(tipButtonRect.center().x, tipPanelRect.center().x);
  EXPECT_EQ(pausePanel().name(), "QV_PausePanel");
  EXPECT_FALSE(pausePanel().activeSelf());
  EXPECT_NE(pausePanel().getComponent<QV_PausePanelController>(), nullptr);
  const Rect pausePanelRect = ui().screenRect(*pausePanel().rect());
  // Showing the panel freezes time and hiding it puts the former scale back, so the pair of calls
  // around the measurement leaves the scale as it was.
  pausePanel().setActive(true);
  EXPECT_FLOAT_EQ(ui().screenRect(*continueButton().object().rect()).center().y - pausePanelRect.y, 350);
  pausePanel().setActive(false);
  // A second set-up builds nothing more.
  const int children = root.transform().childCount();
  manager->Reset();
  EXPECT_EQ(root.transform().childCount(), children);
}

// The second half clears the PausePanel field before start-up, so the manager has to find its
// panel again by name. The check of the parent rules out a panel that belongs to anything but this
// manager.
TEST_F(PausePanelTest, StartUpHidesBothPanelsAndFindsThePausePanelByName) {
  EXPECT_FALSE(tipPanel().activeSelf());
  EXPECT_FALSE(pausePanel().activeSelf());
  // The frame completes the destruction and frees the singleton for the manager that build() adds
  // next.
  world().destroy(manager->object());
  world().frame(0.1f);
  build([](M& m) { m.PausePanel = nullptr; });
  ASSERT_TRUE(manager->PausePanel);
  EXPECT_EQ(manager->PausePanel->name(), "QV_PausePanel");
  EXPECT_EQ(manager->PausePanel->transform().parent(), &manager->transform());
}

// ---------------------------------------------------------------------------------------------
// Timed reminder

TEST_F(PausePanelTest, TheTimedReminderComesAt45SecondsThenEvery30OfGameTimeHeldAtScaleZero) {
  world().destroy(manager->object());
  world().frame(0.1f);
  build([](M& m) { m.定时提示 = true; });
  // Read after the frame in build(), so the measured times may differ from the nominal ones by
  // about one 0.1 s step, which the tolerance of 0.15 allows for.
  const double start = world().time().time();
  std::vector<double> shownAt;  // game seconds after start-up
  bool frozen = false;
  // Of the 160 real seconds 20 are frozen, which leaves 140 s of game time: room for reminders at
  // 45, 75, 105 and 135, but not for the next at 165. In real time the second comes near 95 s,
  // since the freeze from 60 to 80 falls into its wait.
  while (world().time().unscaledTime() < 160) {
    // Time stands still for 20 real seconds in the middle of the second period.
    const double real = world().time().unscaledTime();
    // The upper bound matters after the release: without it the first branch would freeze time
    // again on the following frame, and no later reminder would come.
    if (!frozen && real > 60 && real < 80) {
      world().time().setTimeScale(0);
      frozen = true;
    } else if (frozen && real >= 80) {
      world().time().setTimeScale(1);
      frozen = false;
    }
    world().frame(0.1f);
    if (tipPanel().activeSelf()) {
      shownAt.push_back(world().time().time() - start);
      EXPECT_EQ(manager->TipPanelText->text(), manager->健康提示);
      // Hidden by hand so that one reminder is counted once and not on every frame after it. Going
      // through OK instead would open the pause panel and freeze game time.
      tipPanel().setActive(false);
    }
  }
  ASSERT_EQ(shownAt.size(), 4u);
  const double expected[] = {45, 75, 105, 135};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(shownAt[i], expected[i], 0.15) << "reminder " << i;
}

// The form without text is the reminder itself. With no callback pending it overwrites the text of
// the open tip, and the next reminder must still be scheduled afterwards.
TEST_F(PausePanelTest, ATimedReminderWhileATipIsOpenKeepsThePanelUpWithTheReminderText) {
  manager->TipDelay = 2;
  manager->ShowTip("先看这个");
  manager->ShowTip();
  EXPECT_TRUE(tipPanel().activeSelf());
  EXPECT_EQ(manager->TipPanelText->text(), manager->健康提示);
  EXPECT_TRUE(manager->isInvoking("ShowTip"));
}

// ---------------------------------------------------------------------------------------------
// Tips and the pending callback

TEST_F(PausePanelTest, TheCallbackTipThroughOkAndContinueDeliversTheCallback01SecondsLater) {
  test::CallbackProbe& probe = target("Chest");
  manager->ShowTip(probe.object(), "Reward", "100", "看完视频领取奖励");
  // The line gives the former name first and the current one in parentheses, so it shows that the
  // object has already been renamed when the line is written.
  EXPECT_EQ(lines().back(), "Chest(Chest_PZQV)的 Reward 方法调用了弹窗.\n值为：100 ,提示信息为： 看完视频领取奖励");
  // The suffixed name is the one the delivery searches for later, as its failure line shows, so
  // the object must keep it until then.
  EXPECT_EQ(probe.object().name(), "Chest_PZQV");
  EXPECT_TRUE(tipPanel().activeSelf());
  EXPECT_EQ(manager->TipPanelText->text(), "看完视频领取奖励");
  // The pending callback lives in static fields: the former name, the object, the method and the
  // value. It belongs to the class, not to one manager, which is why a second manager must not
  // disturb it.
  EXPECT_EQ(M::preGameObjectName, "Chest");
  EXPECT_EQ(M::GameObjectName.get(), &probe.object());
  EXPECT_EQ(M::MethodName, "Reward");
  EXPECT_EQ(M::CallBackValue, "100");

  tap(okButton().object());
  EXPECT_FALSE(tipPanel().activeSelf());
  EXPECT_TRUE(pausePanel().activeSelf());
  EXPECT_EQ(scale(), 0.f);
  EXPECT_EQ(hostCalls(), (Strings{"ShowOPPO", "ShowVIVO"}));
  run(2.1);
  tap(continueButton().object());
  EXPECT_FALSE(pausePanel().activeSelf());
  EXPECT_EQ(scale(), 1.f);
  const double continuedAt = world().time().time();
  // The continue button only starts the wait. Nothing is delivered from within the press, and the
  // tap itself advances no game time.
  EXPECT_TRUE(probe.calls.empty());
  double deliveredAt = -1;
  // Twenty frames of 0.02 s give up to 0.4 s for a delivery due after 0.1 s, and the tolerance of
  // 0.021 is just over one frame. If nothing arrives, deliveredAt stays at -1 and the check below
  // fails.
  for (int i = 0; i < 20 && deliveredAt < 0; ++i) {
    world().frame(0.02f);
    if (!probe.calls.empty()) deliveredAt = world().time().time();
  }
  EXPECT_NEAR(deliveredAt - continuedAt, 0.1, 0.021);
  EXPECT_EQ(probe.calls, Strings{"Reward 100"});
  EXPECT_EQ(probe.object().name(), "Chest");
  EXPECT_TRUE(world().log().contains("CallBack"));
  EXPECT_EQ(lines().back(), "CallBack：Reward100Chest");
  // Delivery empties the whole record, so later tips are no longer held back and the next callback
  // starts from empty fields.
  EXPECT_FALSE(M::callbackPending());
  EXPECT_EQ(M::preGameObjectName, "");
  EXPECT_EQ(M::MethodName, "");
  EXPECT_EQ(M::CallBackValue, "");
}

TEST_F(PausePanelTest, WhileACallbackIsPendingOtherTipsLogItsNameAndShowNothing) {
  test::CallbackProbe& probe = target("Chest");
  manager->ShowTip(probe.object(), "Reward", "1", "奖励");
  // Closed by hand, which leaves the record in place. With the panel already closed, any of the
  // three forms that wrongly showed a tip would be noticed.
  tipPanel().setActive(false);
  using Show = std::function<void()>;
  const Show shows[] = {[&] { manager->ShowTip("主机提示"); }, [&] { manager->ShowTip("倒计时提示", 2); }, [&] { manager->ShowTip(); }};
  for (const Show& show : shows) {
    world().log().clearLines();
    show();
    EXPECT_FALSE(tipPanel().activeSelf());
    EXPECT_EQ(manager->TipPanelText->text(), "奖励");
  }
  // The two text tips logged the pending object's former name; a host message reaches one too.
  world().hostMessages().post("QV_PausePanelManager", "ShowTip", "来自主机");
  // The posted message waits for the next frame, so clearing here makes the first line of that
  // frame the one the message caused.
  world().log().clearLines();
  world().frame(0.1f);
  EXPECT_EQ(lines().front(), "Chest");
  EXPECT_FALSE(tipPanel().activeSelf());
}

TEST_F(PausePanelTest, WithoutAPendingCallbackTextTipsShowAndLogAnEmptyName) {
  world().hostMessages().post("QV_PausePanelManager", "ShowTip", "来自主机的提示");
  world().frame(0.1f);
  EXPECT_TRUE(tipPanel().activeSelf());
  EXPECT_EQ(manager->TipPanelText->text(), "来自主机的提示");
  // The log line is the recorded former name, which is empty without a record. The count compares
  // whole lines, so it finds just that one empty line.
  EXPECT_EQ(world().log().count(""), 1);
  tipPanel().setActive(false);
  // A host message without text reaches the timed reminder's form.
  world().hostMessages().post("QV_PausePanelManager", "ShowTip", "");
  world().frame(0.1f);
  EXPECT_TRUE(tipPanel().activeSelf());
  EXPECT_EQ(manager->TipPanelText->text(), "健康游戏提醒：请合理安排游戏时间。");
}

// There is a single record and no queue. The second tip overwrites the first object's former name,
// so nothing is left from which to restore it, and its callback is never sent.
TEST_F(PausePanelTest, ASecondCallbackTipReplacesTheRecordAndTheFirstObjectKeepsItsSuffix) {
  test::CallbackProbe& first = target("First");
  test::CallbackProbe& second = target("Second");
  manager->ShowTip(first.object(), "Reward", "1", "一");
  manager->ShowTip(second.object(), "Reward", "2", "二");
  okThenContinue();
  run(0.3);
  EXPECT_TRUE(first.calls.empty());
  EXPECT_EQ(second.calls, Strings{"Reward 2"});
  EXPECT_EQ(first.object().name(), "First_PZQV");
  EXPECT_EQ(second.object().name(), "Second");
}

TEST_F(PausePanelTest, TheSameObjectTwiceIsSuffixedTwiceAndRestoredToTheSinglySuffixedName) {
  test::CallbackProbe& probe = target("Chest");
  manager->ShowTip(probe.object(), "Reward", "1", "一");
  manager->ShowTip(probe.object(), "Reward", "2", "二");
  // The second call takes the name it finds, "Chest_PZQV", as the former one and appends the
  // suffix again. The original "Chest" is lost from the record, so restoring removes one suffix
  // only.
  EXPECT_EQ(probe.object().name(), "Chest_PZQV_PZQV");
  EXPECT_EQ(lines().back(), "Chest_PZQV(Chest_PZQV_PZQV)的 Reward 方法调用了弹窗.\n值为：2 ,提示信息为： 二");
  okThenContinue();
  run(0.3);
  EXPECT_EQ(probe.calls, Strings{"Reward 2"});
  EXPECT_EQ(probe.object().name(), "Chest_PZQV");
}

// A text tip records the current time scale in m_TimeScale even when a pending callback keeps it
// from showing, and continuing goes back to the recorded value. With zero recorded, the 0.1 s of
// game time before the delivery cannot pass, so the callback waits until something else sets time
// moving.
TEST_F(PausePanelTest, ATipRequestedAtScaleZeroLeavesTimeFrozenAndTheCallbackWaits) {
  test::CallbackProbe& probe = target("Chest");
  manager->ShowTip(probe.object(), "Reward", "1", "奖励");
  world().time().setTimeScale(0);
  manager->ShowTip("暂停中");  // records 0 (and shows nothing: a callback is pending)
  EXPECT_EQ(manager->m_TimeScale, 0.f);
  okThenContinue();
  EXPECT_EQ(scale(), 0.f);
  run(5);
  EXPECT_TRUE(probe.calls.empty());
  EXPECT_EQ(probe.object().name(), "Chest_PZQV");
  world().time().setTimeScale(1);
  run(0.3);
  EXPECT_EQ(probe.calls, Strings{"Reward 1"});
}

// ---------------------------------------------------------------------------------------------
// The OK countdown and the locked continue button

TEST_F(PausePanelTest, TheOkCountdownShowsTheSecondsInRealTimeEvenWhileFrozen) {
  world().time().setTimeScale(0);
  manager->ShowTip("请稍候", 3);
  EXPECT_TRUE(tipPanel().activeSelf());
  // Only changes of the label are collected, each with the button's state at that moment, so both
  // lists match by index. Forty frames of 0.1 s cover the 3 s countdown and the return to the
  // plain label, the only one with a usable button.
  Strings labels{okLabel()};
  std::vector<bool> usable{okButton().interactable()};
  for (int i = 0; i < 40; ++i) {
    world().frame(0.1f);
    if (okLabel() != labels.back()) {
      labels.push_back(okLabel());
      usable.push_back(okButton().interactable());
    }
  }
  EXPECT_EQ(labels, (Strings{"好的(3)", "好的(2)", "好的(1)", "好的"}));
  EXPECT_EQ(usable, (std::vector<bool>{false, false, false, true}));
}

TEST_F(PausePanelTest, TheOkButtonIsLockedForTheGivenSeconds) {
  struct Case {
    int delay;
    double lockedFor;  // real seconds
  };
  // Zero and negative delays must not lock at all. For the others the button is tried about 0.15 s
  // before the end and again 0.15 s after it, so a delay of 5 is checked near 4.85 s and 5.15 s.
  for (const Case c : {Case{0, 0}, Case{-2, 0}, Case{1, 1}, Case{5, 5}}) {
    manager->ShowTip("提示", c.delay);
    if (c.lockedFor == 0) {
      EXPECT_TRUE(okButton().interactable()) << c.delay;
      EXPECT_EQ(okLabel(), "好的") << c.delay;
      continue;
    }
    run(c.lockedFor - 0.15);
    EXPECT_FALSE(okButton().interactable()) << c.delay;
    tap(okButton().object());
    EXPECT_TRUE(tipPanel().activeSelf()) << c.delay;  // the press did nothing
    run(0.3);
    EXPECT_TRUE(okButton().interactable()) << c.delay;
    EXPECT_EQ(okLabel(), "好的") << c.delay;
  }
}

// The countdown is set up apart from the decision to show the tip. A tip held back by a pending
// callback therefore still relabels and locks the OK button of the hidden panel.
TEST_F(PausePanelTest, TheCountdownStartsEvenWhenTheTipIsNotShown) {
  test::CallbackProbe& probe = target("Chest");
  manager->ShowTip(probe.object(), "Reward", "1", "奖励");
  tipPanel().setActive(false);
  manager->ShowTip("不显示", 2);
  EXPECT_FALSE(tipPanel().activeSelf());
  EXPECT_EQ(okLabel(), "好的(2)");
  EXPECT_FALSE(okButton().interactable());
}

TEST_F(PausePanelTest, TheContinueButtonIsLockedForTwoRealSecondsEachTimeThePanelShows) {
  manager->ShowTip("提示");
  tap(okButton().object());
  ASSERT_TRUE(pausePanel().activeSelf());
  // This lock switches the button component off, while the OK countdown clears interactable(), so
  // the two buttons have to be asked differently.
  EXPECT_FALSE(continueButton().enabled());
  run(1.85);  // game time is frozen, real time goes on
  EXPECT_EQ(scale(), 0.f);
  tap(continueButton().object());
  EXPECT_TRUE(pausePanel().activeSelf());
  // Hidden and shown again before the two seconds are over: a fresh two seconds.
  pausePanel().setActive(false);
  // Hiding has just put the scale back to 1, so the new showing records 1 and not the panel's own
  // zero. The first lock had about 0.15 s left, and the check after one second would fail if that
  // older wait could still unlock the button.
  pausePanel().setActive(true);
  run(1.0);
  EXPECT_FALSE(continueButton().enabled());
  run(1.1);
  EXPECT_TRUE(continueButton().enabled());
  tap(continueButton().object());
  EXPECT_FALSE(pausePanel().activeSelf());
  EXPECT_EQ(scale(), 1.f);
}

// Drives the panel directly, without the manager's buttons. Showing it stores the current scale
// and sets zero, hiding it puts the stored value back, and the case of 0.5 tells this apart from a
// fixed return to 1.
TEST_F(PausePanelTest, APausePanelShownAtScaleZeroRecordsZeroAndLeavesItAtZero) {
  auto& controller = *pausePanel().getComponent<QV_PausePanelController>();
  struct Case {
    float before;
    float after;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{0.5f, 0.5f}}) {
    world().time().setTimeScale(c.before);
    pausePanel().setActive(true);
    EXPECT_EQ(controller.PauseTimeScale, c.before);
    EXPECT_EQ(scale(), 0.f);
    pausePanel().setActive(false);
    EXPECT_EQ(scale(), c.after);
  }
}

// ---------------------------------------------------------------------------------------------
// Pictures and host requests

TEST_F(PausePanelTest, WithoutPicturesThePausePanelStillOpensAndAsksTheHost) {
  manager->ShowTip("提示");
  tap(okButton().object());
  EXPECT_TRUE(pausePanel().activeSelf());
  EXPECT_TRUE(pausePanel().getComponent<Image>()->sprite.empty());
  EXPECT_EQ(hostCalls(), (Strings{"ShowOPPO", "ShowVIVO"}));
}

TEST_F(PausePanelTest, ThePicturesAreDrawnUniformlyFromTheList) {
  manager->宣传图 = {Sprite{"a"}, Sprite{"b"}, Sprite{"c"}};
  std::map<std::string, int> counts;
  // With 3000 draws from three pictures each is expected 1000 times, with a standard deviation of
  // about 26. The tolerance of 120 is more than four of these, so a uniform choice practically
  // never fails.
  for (int i = 0; i < 3000; ++i) counts[manager->RandomImage().name]++;
  ASSERT_EQ(counts.size(), 3u);
  for (const auto& [name, n] : counts) EXPECT_NEAR(n, 1000, 120) << name;
  manager->ShowTip("提示");
  tap(okButton().object());
  const std::string shown = pausePanel().getComponent<Image>()->sprite.name;
  EXPECT_TRUE(shown == "a" || shown == "b" || shown == "c") << shown;
}

TEST_F(PausePanelTest, HostFailuresOfThePausePanelRequestsAreSwallowedSilently) {
  world().setHost(nullptr);
  manager->ShowTip("提示");
  // Cleared after the tip, which logs a line of its own, so that anything found below comes from
  // the OK press.
  world().log().clearLines();
  tap(okButton().object());
  EXPECT_TRUE(pausePanel().activeSelf());
  EXPECT_TRUE(lines().empty()) << lines().front();
}

// ---------------------------------------------------------------------------------------------
// A second manager

TEST_F(PausePanelTest, ASecondManagerRemovesItselfAndLeavesTheSingletonAndTheRecord) {
  test::CallbackProbe& probe = target("Chest");
  manager->ShowTip(probe.object(), "Reward", "7", "奖励");
  SceneObject& copy = world().createObject("Copy");
  auto* second = copy.addComponent<M>();
  // Builds a second set of panels and takes the same object name. The frame that follows removes
  // this manager, so the pointer must not be used after it.
  second->Reset();
  world().frame(0.1f);
  EXPECT_EQ(M::instance.get(), manager);
  EXPECT_EQ(world().find("QV_PausePanelManager"), &manager->object());
  // Counted over all objects because the search by name above returns a single one and would not
  // reveal a leftover duplicate.
  int managers = 0;
  for (SceneObject* o : world().allObjects()) managers += o->getComponent<M>() != nullptr;
  EXPECT_EQ(managers, 1);
  EXPECT_TRUE(tipPanel().activeSelf());
  EXPECT_EQ(M::preGameObjectName, "Chest");
  EXPECT_EQ(probe.object().name(), "Chest_PZQV");
  okThenContinue();
  run(0.3);
  EXPECT_EQ(probe.calls, Strings{"Reward 7"});
}

TEST_F(PausePanelTest, TheSingletonSurvivesSceneLoadsOnlyWhenAskedTo) {
  EXPECT_TRUE(manager->object().keptAcrossLoads());
  world().destroy(manager->object());
  world().frame(0.1f);
  EXPECT_FALSE(M::instance);
  SceneObject& o = world().createObject("Local");
  // Inactive while the component is added, so its field can be changed before the component wakes.
  // Activation then sets the singleton at once, without a frame.
  o.setActive(false);
  auto* local = o.addComponent<M>();
  local->跨场景展示 = false;
  o.setActive(true);
  EXPECT_EQ(M::instance.get(), local);
  EXPECT_FALSE(o.keptAcrossLoads());
}

TEST_F(PausePanelTest, AHostThatThrowsAnythingIsSwallowedSilentlyAndThePausePanelOpens) {
  // From here on the fixture's host pointer does not stand for the world's host, so the test looks
  // only at the panel and the log. The exception is no std::exception, so only a catch of
  // everything stops it.
  world().setHost(std::make_unique<test::OddlyFailingHost>());
  manager->ShowTip("提示");
  world().log().clearLines();
  tap(okButton().object());
  EXPECT_TRUE(manager->PausePanel->activeSelf());
  EXPECT_TRUE(lines().empty());
}

// ---------------------------------------------------------------------------------------------
// Callbacks whose target went away

TEST_F(PausePanelTest, ACallbackWhoseTargetWasDestroyedHoldsNoTipBackAndIsReportedAndCleared) {
  test::CallbackProbe& probe = target("Chest");
  manager->ShowTip(probe.object(), "Reward", "5", "奖励");
  // Goes away while the record still names it. From then on callbackPending(), which looks at the
  // object, and callbackRecorded(), which looks at the record, give different answers.
  world().destroy(probe.object());
  world().frame(0.1f);
  // A destroyed object compares equal to none: nothing is pending, and a tip shows at once.
  EXPECT_FALSE(M::callbackPending());
  EXPECT_TRUE(M::callbackRecorded());
  manager->ShowTip("场景换了");
  EXPECT_EQ(manager->TipPanelText->text(), "场景换了");
  // The continue press still leads to a delivery attempt because a record exists. The attempt
  // finds no object, logs one line with the suffixed name, the method and the value, and empties
  // the record.
  okThenContinue();
  run(0.3);
  EXPECT_EQ(world().log().count("CallBack 失败：没有找到激活的对象“Chest_PZQV”，Reward 没有调用（值为：5），回调记录已清除"), 1);
  EXPECT_FALSE(M::callbackRecorded());
  EXPECT_EQ(M::preGameObjectName, "");
  // Tips show again.
  manager->ShowTip("下一条");
  EXPECT_TRUE(tipPanel().activeSelf());
}

TEST_F(PausePanelTest, ACallbackWhoseTargetIsInactiveIsReportedAndTheNameRestored) {
  test::CallbackProbe& probe = target("Chest");
  manager->ShowTip(probe.object(), "Reward", "5", "奖励");
  // The delivery looks for an active object by name and does not find this one, but the record
  // still refers to it, so its former name can be given back.
  probe.object().setActive(false);
  okThenContinue();
  run(0.3);
  EXPECT_TRUE(probe.calls.empty());
  EXPECT_EQ(probe.object().name(), "Chest");
  EXPECT_EQ(world().log().count("CallBack 失败：没有找到激活的对象“Chest_PZQV”，Reward 没有调用（值为：5），回调记录已清除"), 1);
  EXPECT_FALSE(M::callbackPending());
}

// Without a record there is no object to look for: the call applies m_TimeScale and writes its
// plain line, with no failure report.
TEST_F(PausePanelTest, CallBackWithoutARecordOnlySetsTheTimeScaleAndLogs) {
  manager->m_TimeScale = 0.5f;
  manager->CallBack();
  EXPECT_EQ(scale(), 0.5f);
  EXPECT_EQ(lines().back(), "CallBack");
}

TEST_F(PausePanelTest, TheCallbackMessageReachesEveryComponentWithTheMethodAndTheLogReportsNoReceiver) {
  test::CallbackProbe& probe = target("Chest");
  probe.object().addComponent<test::CallbackProbe>();
  manager->ShowTip(probe.object(), "Reward", "3", "奖励");
  okThenContinue();
  run(0.3);
  const auto probes = probe.object().getComponents<test::CallbackProbe>();
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[0]->calls, Strings{"Reward 3"});
  EXPECT_EQ(probes[1]->calls, Strings{"Reward 3"});
  // A method nobody has: the engine reports it, the record is cleared as usual.
  SceneObject& plain = world().createObject("Plain");
  manager->ShowTip(plain, "Missing", "x", "提示");
  okThenContinue();
  run(0.3);
  // The engine's report still bears the suffixed name, so the message is sent before the name is
  // restored.
  EXPECT_EQ(world().log().count("SendMessage \"Missing\" has no receiver on \"Plain_PZQV\""), 1);
  EXPECT_EQ(plain.name(), "Plain");
  EXPECT_FALSE(M::callbackPending());
}

}  // namespace
}  // namespace jr
