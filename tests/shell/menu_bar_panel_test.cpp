// The panel's placement under the status button and its height limit (pure geometry, y growing downwards).
#include "shell/menu_bar_panel.h"

#include <gtest/gtest.h>

namespace {

using shell::MenuBarPanel;

TEST(MenuBarPanelPlacement, StaysInsideTheVisibleFrameWithItsMargins) {
    struct Case {
        const char* name;
        QRectF anchor;
        QRectF visible;
        double height;
        QRectF frame;
    };
    // A 1440 × 900 screen with the 24-point strip at its top.
    const QRectF visible(0, 24, 1440, 876);
    const Case cases[] = {
        {"button at the far right", {1400, 0, 24, 24}, visible, 500, {1034, 30, 400, 500}},
        {"button at the far left", {4, 0, 24, 24}, visible, 500, {6, 30, 400, 500}},
        {"button in the middle", {700, 0, 24, 24}, visible, 500, {512, 30, 400, 500}},
        {"visible frame 400 wide: the left margin wins",
         {188, 0, 24, 24},
         {0, 24, 400, 876},
         500,
         {6, 30, 400, 500}},
        {"height above the space is cut to it", {700, 0, 24, 24}, visible, 2000, {512, 30, 400, 864}},
        {"anchor lower than the visible top", {700, 40, 24, 24}, visible, 2000, {512, 70, 400, 824}},
        {"a 30-point screen gives a 1-point panel",
         {700, 0, 24, 24},
         {0, 24, 1440, 6},
         760,
         {512, 30, 400, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MenuBarPanel::placement(c.anchor, c.visible, c.height), c.frame);
    }
}

TEST(MenuBarPanelPlacement, TheHeightLimitIsTheVisibleHeightLess32AtMost760AndAtLeast1) {
    struct Case {
        std::optional<platform::qt::Screen> screen;
        double limit;
    };
    const auto screen = [](double visibleHeight) {
        return platform::qt::Screen{QRectF(0, 0, 1440, visibleHeight + 24),
                                    QRectF(0, 24, 1440, visibleHeight)};
    };
    const Case cases[] = {
        {std::nullopt, 760}, {screen(876), 760}, {screen(792), 760}, {screen(700), 668},
        {screen(33), 1},     {screen(6), 1},     {screen(0), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuBarPanel::heightLimit(c.screen), c.limit)
            << (c.screen ? c.screen->visibleFrame.height() : -1);
}

} // namespace
