// The font: fontconfig finds one with Chinese glyphs, or JUMPRUN_FONT names one; every Chinese
// label and log-style text the game shows has a glyph in it (none would show as a box).

#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop/text.h"

namespace jr::desktop {
namespace {

TEST(Text, TheChineseFontCoversTheGamesTexts) {
  const Result<FontFile> font = findCjkFont();
  ASSERT_TRUE(font) << font.error();
  TextRenderer text(*font);
  const char* texts[] = {"免费复活(3)", "重新开始", "进入游戏", "继续游戏", "好的", "健康游戏提醒：请合理安排游戏时间。",
                         "记得修改一下这个的尺寸", "玩家死亡", "视点的俯视角度为：", "接口：ShowVideo没有实现",
                         "拖拽开始时", "激励视频广告", "跳过将不会获得奖励", "插屏广告", "更多游戏", "隐私政策", "关闭", "▼",
                         "frame 4.1 ms avg  (game 0.4)"};
  for (const char* t : texts) EXPECT_EQ(text.missingGlyphs(t), std::u32string()) << t;
  // A character outside every font shows as missing, so the check above can fail.
  EXPECT_EQ(text.missingGlyphs("a\U0010FFFD"), std::u32string(U"\U0010FFFD"));
  const auto [w, h] = text.measure("继续游戏", 45, false);
  EXPECT_GT(w, 4 * 40);
  EXPECT_GT(h, 40);
}

TEST(Text, JumprunFontOverridesFontconfig) {
  const Result<FontFile> found = findCjkFont();
  ASSERT_TRUE(found) << found.error();
  ::setenv("JUMPRUN_FONT", found->path.c_str(), 1);
  const Result<FontFile> chosen = findCjkFont();
  ::setenv("JUMPRUN_FONT", "/no/such/font.ttf", 1);
  const Result<FontFile> none = findCjkFont();
  ::unsetenv("JUMPRUN_FONT");
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->path, found->path);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "JUMPRUN_FONT names /no/such/font.ttf, which is not a readable file");
}

}  // namespace
}  // namespace jr::desktop
