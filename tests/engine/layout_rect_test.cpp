// Layout rectangles inside a parent rectangle.

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace jr {
namespace {

struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expected;  // inside a 1280 x 720 parent at the origin
};

TEST(LayoutRect, RectsInAParentForPointAndStretchedAnchors) {
  // Positions run up from the bottom-left corner. In the first case the anchor is at (640, 360)
  // and half the size, (400, 300), is taken off, giving (240, 60). With stretched anchors
  // sizeDelta is added to the parent's size: 1280 - 20 = 1260 wide, starting at 640 - 630 = 10.
  const LayoutCase cases[] = {
      {"centred 800x600", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 600}, {240, 60, 800, 600}},
      {"raised by 50", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 50}, {600, 300}, {340, 260, 600, 300}},
      {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
      {"stretch minus margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 1260, 680}},
      {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {100, 30}, {5, 685, 100, 30}},
  };
  test::TestWorld tw;
  LayoutRect& r = tw->createObject("e").addRect();
  // One rectangle serves all the cases, so each must set all five fields or it would inherit
  // values from the one before.
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    r.anchorMin = c.anchorMin;
    r.anchorMax = c.anchorMax;
    r.pivot = c.pivot;
    r.anchoredPosition = c.anchoredPosition;
    r.sizeDelta = c.sizeDelta;
    EXPECT_EQ(r.rectIn({0, 0, 1280, 720}), c.expected);
  }
}

TEST(LayoutRect, InsetFromTheBottomEdgeMovesTheVerticalAnchorsThere) {
  test::TestWorld tw;
  LayoutRect& r = tw->createObject("button").addRect();
  r.setInsetAndSizeFromParentEdge(RectEdge::Bottom, 63, 75);
  r.setSizeWithCurrentAnchors(RectAxis::Horizontal, 225, {800, 600});
  EXPECT_EQ(r.anchorMin.y, 0);
  EXPECT_EQ(r.anchorMax.y, 0);
  // The horizontal anchors are still centred, so x is (800 - 225) / 2 = 287.5.
  EXPECT_EQ(r.rectIn({0, 0, 800, 600}), (Rect{287.5f, 63, 225, 75}));
  r.setInsetAndSizeFromParentEdge(RectEdge::Left, 5, 0);
  // Replaces the bottom inset: y becomes 600 - 5 - 0 = 595.
  r.setInsetAndSizeFromParentEdge(RectEdge::Top, 5, 0);
  EXPECT_EQ(r.rectIn({0, 0, 800, 600}), (Rect{5, 595, 0, 0}));
}

}  // namespace
}  // namespace jr
