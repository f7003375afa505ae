// The artwork and icon views in a scene: the icon's side from its size, the classic style's symbol and the
// default style's artwork for a bookmark handed in from C++, the drawing tinted by the colour, an unknown
// artwork drawn as the waveform symbol, and the icon hidden from assistive technologies.
#include "look_fixture.h"
#include "ui/kit/device_artwork_view.h"
#include "ui/kit/kit_modules.h"

namespace {

using looktest::LookTest;
using support::QuickScene;

const QByteArray kIcons = R"(
import QtQuick
import Brevaly.Kit
Item {
    id: root
    required property bookmarkValue device
    readonly property bool iconIgnored: icon.Accessible.ignored
    width: 200; height: 120
    Rectangle { anchors.fill: parent; color: "white" }
    DeviceConnectionIcon { id: icon; objectName: "icon"; x: 10; y: 10; bookmark: root.device; size: 20
                           color: "black" }
    DeviceConnectionIcon { objectName: "classic"; x: 50; y: 10; bookmark: root.device; size: 25
                           style: "classic" }
    DeviceConnectionIcon { objectName: "input"; x: 90; y: 10; bookmark: root.device; input: true
                           style: "classic" }
    DeviceConnectionIcon { objectName: "override"; x: 130; y: 10; bookmark: root.device; kindOverride: "display" }
    DeviceArtworkView { objectName: "tinted"; x: 10; y: 60; width: 48; height: 48; side: 48; artwork: "virtual"
                        color: "black" }
    DeviceArtworkView { objectName: "unknown"; x: 70; y: 60; width: 48; height: 48; side: 48; artwork: "nothing"
                        color: "black" }
    DeviceArtworkView { objectName: "waveform"; x: 130; y: 60; width: 48; height: 48; side: 48
                        artwork: "builtInMic"; color: "black" }
}
)";

class IconTest : public LookTest {};

TEST_F(IconTest, IconSideStyleAndTint) {
    DeviceBookmark b;
    b.id = "audio:soundbar";
    b.name = "Living Room Soundbar";
    b.symbol = "hifispeaker";
    b.connection = DeviceConnection::wired;
    b.supportsOutput = true;
    auto scene =
        QuickScene::fromText(kIcons, {{"device", QVariant::fromValue(ui::BookmarkValue(b))}}, {200, 120});
    ASSERT_NE(scene->root(), nullptr);
    ui::useKitModules(scene->engine());
    auto painter = [&](const char* name) {
        QQuickItem* icon = support::findItem(scene->root(), name);
        EXPECT_NE(icon, nullptr);
        return support::findItems<ui::DeviceIconPainter>(icon).front();
    };
    EXPECT_EQ(support::findItem(scene->root(), "icon")->width(), 27);
    EXPECT_EQ(support::findItem(scene->root(), "classic")->width(), 34);
    EXPECT_EQ(painter("icon")->drawing(), QStringLiteral("artwork:soundbar"));
    EXPECT_EQ(painter("classic")->drawing(), QStringLiteral("symbol:hifispeaker"));
    EXPECT_EQ(painter("input")->drawing(), QStringLiteral("symbol:mic"));
    EXPECT_EQ(painter("override")->drawing(), QStringLiteral("artwork:display"));
    EXPECT_TRUE(scene->root()->property("iconIgnored").toBool());

    const QImage image = scene->grab();
    // The icon draws ink where the soundbar's bar lies; the page elsewhere stays white.
    int ink = 0;
    for (int y = 10; y < 37; ++y)
        for (int x = 10; x < 37; ++x)
            ink += support::pixel(image, {double(x), double(y)}).lightness() < 128;
    EXPECT_GT(ink, 20);
    // The tinted plane of "virtual" is a light grey (its alpha), its outline black.
    const QColor plane = support::pixel(image, {10 + 24, 60 + 36});
    EXPECT_GT(plane.lightness(), 180);
    EXPECT_LT(plane.lightness(), 250);
    EXPECT_LT(support::pixel(image, {10 + 12, 60 + 24}).lightness(), 80);
    // An unknown artwork draws the waveform symbol, not nothing.
    const QImage unknown = scene->grab(support::findItem(scene->root(), "unknown"));
    int unknownInk = 0;
    for (int y = 0; y < unknown.height(); ++y)
        for (int x = 0; x < unknown.width(); ++x)
            unknownInk += qAlpha(unknown.pixel(x, y)) > 128;
    EXPECT_GT(unknownInk, 40);
}

} // namespace
