// Device artwork: the rule that picks an illustration (plain C++, a table of real-looking bookmarks), the
// icon's side and classic symbols, and the thirty templates: their form, that each decodes and draws inside
// its 32 × 32 box, and that a template that does not decode draws the "waveform" symbol.
#include "support/qt_test_support.h"
#include "ui/kit/device_artwork.h"
#include "ui/kit/device_artwork_view.h"
#include "ui/look/panel_symbol.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>
#include <regex>

namespace {

using ui::DeviceArtwork;

// Builds bookmarks with the fields a picking rule can look at, passes them to
// resolveDeviceArtwork, and then checks the pictures themselves. Three small builders give a
// plausible bookmark, and the table rows vary it by name, connection, side, stored kind or
// override. The template tests go from the SVG text to a drawing by QSvgRenderer and on to the
// alpha masks that DeviceArtworkTemplates hands out. Where they loop over allDeviceArtworks, a new
// picture is covered without a new test.
DeviceBookmark bluetooth(std::string name, bool in = true, bool out = true) {
    DeviceBookmark b;
    b.id = "bluetooth:AA-BB-CC-DD-EE-01";
    b.bluetoothAddress = "AA-BB-CC-DD-EE-01";
    b.name = std::move(name);
    b.symbol = "headphones";
    b.supportsInput = in;
    b.supportsOutput = out;
    return b;
}

// In spite of the name the connection can be any, or none: rows use it for USB and AirPlay too. By
// default the device has an output and no input, and a symbol that does not hint at headphones.
DeviceBookmark wiredDevice(std::string name, std::optional<DeviceConnection> connection, bool in = false,
                           bool out = true, std::string symbol = "hifispeaker") {
    DeviceBookmark b;
    b.id = "audio:" + name;
    b.name = std::move(name);
    b.symbol = std::move(symbol);
    b.connection = connection;
    b.supportsInput = in;
    b.supportsOutput = out;
    // A UID is made just for a side the device has. "Scarlett 2i2 USB" with both sides gets
    // "audio:Scarlett 2i2 USB:out" and the same with ":in"; an input-only microphone has no output
    // UID.
    if (out) b.outputUID = b.id + ":out";
    if (in) b.inputUID = b.id + ":in";
    return b;
}

// Works on its own copy, so the bookmark passed in stays usable without a kind. The kind is the
// one stored in the bookmark, as a string; it is not the override that a row gives beside the
// bookmark.
DeviceBookmark withKind(DeviceBookmark b, std::string kind) {
    b.outputKind = std::move(kind);
    return b;
}

// One row: the arguments of resolveDeviceArtwork and the picture expected from them. The text goes
// into the failure message, since a bookmark alone would not tell which rule was meant.
struct Case {
    const char* what;
    DeviceBookmark bookmark;
    // The side being drawn, not what the device can do: the same Scarlett is a microphone with
    // true and an interface with false.
    bool input;
    // Empty means no override. That differs from an override of unknown, which is a choice of its
    // own and leads to the picture of the connection.
    std::optional<AudioOutputKind> kindOverride;
    DeviceArtwork expected;
};

TEST(DeviceArtworkResolve, PicksTheIllustrationOfEachDevice) {
    using A = DeviceArtwork;
    using C = DeviceConnection;
    using K = AudioOutputKind;
    DeviceBookmark speakers = wiredDevice("MacBook Pro扬声器", std::nullopt, false, true, "laptopcomputer");
    // The UIDs made up by the builder are replaced with those of the Mac's own speaker and
    // microphone; the ids still come from the names.
    speakers.outputUID = "BuiltInSpeakerDevice";
    DeviceBookmark microphone = wiredDevice("MacBook Pro麦克风", std::nullopt, true, false, "mic");
    microphone.inputUID = "BuiltInMicrophoneDevice";
    DeviceBookmark homepod = wiredDevice("客厅 HomePod", C::airplay);
    // Keeps its Bluetooth id and address while the connection says AirPlay. The row expects the
    // wireless smart speaker, so the Bluetooth side has to win over the stated connection.
    DeviceBookmark airplayOverBluetooth = bluetooth("HomePod mini");
    airplayOverBluetooth.connection = C::airplay;
    // Used in three rows. Without an override the name decides; an override of display replaces
    // the picture; an override of speaker, equal to the kind it already has, must not cost it the
    // more exact soundbar.
    const DeviceBookmark soundbar = wiredDevice("Living Room Soundbar", C::wired);
    // Has no connection at all, so the symbol is what is left to point to USB.
    const DeviceBookmark cable = wiredDevice("Generic Device", std::nullopt, false, true, "cable.connector");

    // Each row is resolved by itself, so their order is free. What matters is the order of the
    // rules: many rows match two of them and name the one that must win, as "AirPods Max" does,
    // which also contains the word for earbuds. Others come in pairs with one difference: "Flipper
    // 5" with the same stored kind is a portable speaker on its output side and a wireless
    // microphone on its input side. When a rule moves, look for the row that holds its place.
    const Case cases[] = {
        {"airpods max before the earbud words",
         bluetooth("Jane's AirPods Max"),
         false,
         {},
         A::wirelessHeadphones},
        {"airpods max, microphone side keeps the headphones",
         bluetooth("Jane's AirPods Max"),
         true,
         {},
         A::wirelessHeadphones},
        {"airpods are earbuds", bluetooth("AirPods Pro"), false, {}, A::earbuds},
        {"homepod over airplay", homepod, false, {}, A::airplay},
        {"airplay of a bluetooth route does not count", airplayOverBluetooth, false, {}, A::smartWireless},
        {"homepod wired is a wired smart speaker",
         wiredDevice("HomePod", C::wired),
         false,
         {},
         A::smartWired},
        {"scarlett input is a usb microphone",
         wiredDevice("Scarlett 2i2 USB", C::usb, true, true),
         true,
         {},
         A::usbMic},
        {"scarlett output is an interface",
         wiredDevice("Scarlett 2i2 USB", C::usb, true, true),
         false,
         {},
         A::interface},
        {"a wired input-only device is a wired microphone",
         wiredDevice("Shure SM58", C::wired, true, false),
         false,
         {},
         A::wiredMic},
        {"blackhole",
         wiredDevice("BlackHole 2ch", std::nullopt, true, true, "waveform"),
         false,
         {},
         A::loopback},
        {"multi-output", wiredDevice("多输出设备", std::nullopt), false, {}, A::aggregate},
        {"a waveform symbol is virtual",
         wiredDevice("Teams Audio", std::nullopt, false, true, "waveform"),
         false,
         {},
         A::virtual_},
        {"lavalier before the microphone step",
         wiredDevice("DJI Mic 2", C::usb, true, false),
         true,
         {},
         A::lavalier},
        {"soundbar", soundbar, false, {}, A::soundbar},
        {"soundbar with a display override", soundbar, false, K::display, A::display},
        {"soundbar with an override equal to its kind", soundbar, false, K::speaker, A::soundbar},
        {"an override on the input side is ignored", withKind(bluetooth("Flipper 5"), "speaker"), true,
         K::display, A::wirelessMic},
        {"an unknown override gives the fallback", wiredDevice("Cable Thing", C::usb), false, K::unknown,
         A::usb},
        {"a headphone override on bluetooth", bluetooth("Boombox", false, true), false, K::headphones,
         A::wirelessHeadphones},
        {"the word tv", wiredDevice("Sony TV", C::wired), false, {}, A::tv},
        {"tv inside a longer word", wiredDevice("Sony TVX 200", C::wired), false, {}, A::analog},
        {"words split at punctuation", wiredDevice("samsung-tv", C::wired), false, {}, A::tv},
        {"Chinese letters join the word", wiredDevice("客厅TV", C::wired), false, {}, A::analog},
        {"电视", wiredDevice("小米电视", C::wired), false, {}, A::tv},
        {"bluetooth speaker output",
         withKind(bluetooth("Flipper 5", true, true), "speaker"),
         false,
         {},
         A::portableSpeaker},
        {"bluetooth speaker input",
         withKind(bluetooth("Flipper 5", true, true), "speaker"),
         true,
         {},
         A::wirelessMic},
        {"built-in speakers", speakers, false, {}, A::laptop},
        {"built-in microphone", microphone, false, {}, A::builtInMic},
        {"cable.connector without connection counts as usb", cable, false, {}, A::usb},
        {"stored headphones",
         withKind(wiredDevice("Studio Cans", C::wired), "headphones"),
         false,
         {},
         A::wiredHeadphones},
        {"inferred headphones alone do not count", wiredDevice("Earbud X", C::wired), false, {}, A::analog},
        {"open-ear, not when wired", bluetooth("Huawei FreeClip"), false, {}, A::openEar},
        {"open-ear words on a wired device", wiredDevice("FreeClip Cable", C::wired), false, {}, A::analog},
        {"earpods without connection", wiredDevice("EarPods", std::nullopt), false, {}, A::wiredEarbuds},
        {"earbuds over usb are wired earbuds",
         wiredDevice("USB-C Earphones", C::usb),
         false,
         {},
         A::wiredEarbuds},
        {"a headset keeps its picture on the input side", bluetooth("Gaming Headset"), true, {}, A::headset},
        {"an interface over bluetooth on the input side is a microphone",
         bluetooth("Focusrite BT"),
         true,
         {},
         A::wirelessMic},
        {"dac as a word", wiredDevice("FiiO K7 DAC", C::usb), false, {}, A::amplifier},
        {"genelec", wiredDevice("Genelec 8010", C::wired), false, {}, A::studioMonitor},
        {"a wired speaker kind",
         withKind(wiredDevice("Desk Pair", C::usb), "speaker"),
         false,
         {},
         A::desktopSpeakers},
        {"qc45 as a word over bluetooth", bluetooth("Bose QC45"), false, {}, A::wirelessHeadphones},
        {"an unmatched bluetooth device", bluetooth("Thing"), false, {}, A::wirelessHeadphones},
        {"an unmatched bluetooth device without the symbol",
         [] {
             // Differs from the row before in the symbol alone. An unmatched Bluetooth device is
             // drawn as headphones when its symbol says so, and as a portable speaker otherwise.
             DeviceBookmark b = bluetooth("Thing");
             b.symbol = "hifispeaker";
             return b;
         }(),
         false,
         {},
         A::portableSpeaker},
        {"upper case names match", wiredDevice("ROLAND MIXER", C::usb), false, {}, A::mixer},
    };
    // The raw names are compared instead of the enumerators, so a failure prints readable words.
    // EXPECT lets the remaining rows run after a mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(ui::rawValue(ui::resolveDeviceArtwork(c.bookmark, c.input, c.kindOverride)),
                  ui::rawValue(c.expected))
            << c.what;
}

TEST(DeviceArtworkResolve, RawValuesAreTheCaseNamesInOrder) {
    // Asserted first, because front() and back() below need a list that is not empty.
    ASSERT_EQ(ui::allDeviceArtworks().size(), 30u);
    EXPECT_EQ(ui::rawValue(ui::allDeviceArtworks().front()), "wirelessHeadphones");
    EXPECT_EQ(ui::rawValue(ui::allDeviceArtworks().back()), "aggregate");
    // "virtual" is a C++ keyword, so the enumerator carries an underscore that must not reach the
    // raw value.
    EXPECT_EQ(ui::rawValue(DeviceArtwork::virtual_), "virtual");
    // The way there and back also shows that the names differ: if two pictures shared one, at
    // least one of them would come back as the other.
    for (DeviceArtwork a : ui::allDeviceArtworks())
        EXPECT_EQ(ui::deviceArtwork(ui::rawValue(a)), a);
    // The lookup respects case, and an unknown or empty name gives no value instead of a default
    // picture.
    EXPECT_EQ(ui::deviceArtwork("Virtual"), std::nullopt);
    EXPECT_EQ(ui::deviceArtwork(""), std::nullopt);
}

TEST(DeviceConnectionIconRules, SideAndClassicSymbols) {
    // The four results fit a factor of 1.36 rounded to the nearest whole number: 20 gives 27.2 and
    // so 27, 25 gives 34, and 12.3676 gives 16.82 and so 17. Rounding always down would fail the
    // last one, rounding always up the first.
    EXPECT_EQ(ui::deviceIconSide(20), 27);
    EXPECT_EQ(ui::deviceIconSide(25), 34);
    EXPECT_EQ(ui::deviceIconSide(12.5), 17);                          // 17.0
    EXPECT_EQ(ui::deviceIconSide(0.3676470588235294 * 1.0 + 12), 17); // 16.82 rounds up

    const DeviceBookmark b = wiredDevice("Speakers", DeviceConnection::usb, true, true, "hifispeaker");
    struct Symbol {
        bool input;
        std::optional<AudioOutputKind> kind;
        const char* expected;
    };
    // The input side wins over the kind, so headphones seen as an input show "mic". An override of
    // unknown and a missing override both fall back to the symbol in the bookmark.
    const Symbol symbols[] = {
        {true, AudioOutputKind::headphones, "mic"},
        {false, AudioOutputKind::headphones, "headphones"},
        {false, AudioOutputKind::speaker, "speaker.wave.2"},
        {false, AudioOutputKind::display, "display"},
        {false, AudioOutputKind::virtual_, "waveform"},
        {false, AudioOutputKind::unknown, "hifispeaker"},
        {false, std::nullopt, "hifispeaker"}, // the bookmark's own symbol, not one from its kind
    };
    for (const Symbol& s : symbols)
        EXPECT_EQ(ui::classicDeviceSymbol(b, s.input, s.kind), s.expected);
    // Here the stored kind and the symbol disagree. Without an override the symbol is taken, so a
    // stored kind does not act as one.
    DeviceBookmark headphones = withKind(b, "speaker");
    headphones.symbol = "headphones";
    EXPECT_EQ(ui::classicDeviceSymbol(headphones, false, std::nullopt), "headphones");
}

TEST(DeviceArtworkTemplates, DocumentsFollowTheDrawingModel) {
    // Pins the root element attribute by attribute, in this order. The dot does not match a line
    // break in this regex grammar, so a template also has to be a single line.
    const std::regex head(
        R"(^<svg xmlns="http://www\.w3\.org/2000/svg" width="32" height="32" viewBox="0 0 32 32" )"
        R"(fill="none" stroke="black" stroke-width="2\.15" stroke-linejoin="round" )"
        R"(stroke-linecap="round">.*</svg>$)");
    // The leading space character keeps "opacity" from matching inside "fill-opacity". The
    // delimiter "re" is needed because the pattern contains a closing bracket followed by a quote,
    // which would end a plain raw string.
    const std::regex attribute(R"re(\s(fill-opacity|opacity|stroke-width)="([0-9.]+)")re");
    // The equals sign must follow the word directly, so "fill-opacity" and "stroke-width" are not
    // taken for colours.
    const std::regex colour(R"re((fill|stroke)="([^"]+)")re");
    for (DeviceArtwork a : ui::allDeviceArtworks()) {
        // Must be a named string: the regex iterators below point into it and would dangle on a
        // temporary.
        const std::string svg = ui::deviceArtworkSvg(a);
        const std::string name(ui::rawValue(a));
        EXPECT_TRUE(std::regex_match(svg, head)) << name;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), attribute); it != std::sregex_iterator();
             ++it) {
            const std::string what = (*it)[1];
            const double v = std::stod((*it)[2]);
            // The range depends on the attribute: 0.5 is accepted as an opacity but not as a
            // fill-opacity, whose upper end is 0.22. What remains is a stroke width; the root's
            // own 2.15 is among the matches.
            const bool inRange = what == "fill-opacity" ? v >= 0.07 && v <= 0.22
                                 : what == "opacity"    ? v >= 0.38 && v <= 0.56
                                                        : v == 2.15 || (v >= 1.6 && v <= 3.3);
            EXPECT_TRUE(inRange) << name << " " << what << " " << v;
        }
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), colour); it != std::sregex_iterator();
             ++it) {
            const std::string value = (*it)[2];
            // The pictures end up as alpha masks, which keep no colour, so a coloured paint would
            // be lost there.
            EXPECT_TRUE(value == "black" || value == "none") << name << " paints " << value;
        }
    }
}

// Ink of a picture: pixels with any alpha, inside and outside a rectangle.
struct Ink {
    int inside = 0;
    int outside = 0;
};
// A pixel counts from alpha 9 of 255 upwards, so a barely visible antialiasing fringe is not taken
// for ink.
Ink inkOf(const QImage& image, QRect box) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 8) (box.contains(x, y) ? ink.inside : ink.outside)++;
    return ink;
}

TEST(DeviceArtworkTemplates, EveryTemplateDecodesAndDrawsInsideItsBox) {
    for (DeviceArtwork a : ui::allDeviceArtworks()) {
        const std::string name(ui::rawValue(a));
        QSvgRenderer renderer(QByteArray::fromStdString(ui::deviceArtworkSvg(a)));
        // Asserted, since measuring the ink of a document that did not load would say nothing; the
        // test ends at the first such template.
        ASSERT_TRUE(renderer.isValid()) << name;
        EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, 32, 32)) << name;
        // Drawn at 4 pixels a point in the middle of a canvas three times as large: ink outside the middle
        // square would be a drawing that leaves its box.
        QImage canvas(384, 384, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents. Without the fill, leftover bytes could count as
        // ink.
        canvas.fill(Qt::transparent);
        {
            // The braces end the painter before the canvas is read; its destructor finishes the
            // painting.
            QPainter p(&canvas);
            p.setRenderHint(QPainter::Antialiasing);
            // 128 pixels for the 32 units of the view box make the 4 pixels a point.
            renderer.render(&p, QRectF(128, 128, 128, 128));
        }
        const Ink ink = inkOf(canvas, QRect(128, 128, 128, 128));
        // 128 × 128 / 25 is 655 in whole numbers, about 4 % of the box. Outside, by contrast, a
        // single pixel is too many.
        EXPECT_GT(ink.inside, 128 * 128 / 25) << name << " draws almost nothing";
        EXPECT_EQ(ink.outside, 0) << name << " draws outside its 32 × 32 box";
    }
    // The table counts just the templates that decoded, as the test with a broken one shows, so 30
    // means that none was lost on loading.
    EXPECT_EQ(ui::DeviceArtworkTemplates::shared().size(), 30u);
}

TEST(DeviceArtworkTemplates, TintedPlanesAreLighterThanStrokes) {
    // The tinted planes survive as partial alpha in the mask, so a template tints by its alpha levels.
    const QImage mask = ui::DeviceArtworkTemplates::shared().mask(DeviceArtwork::virtual_, {64, 64});
    EXPECT_EQ(mask.format(), QImage::Format_Alpha8);
    const int plane = qAlpha(mask.pixel(16, 48)); // inside the rounded square, clear of the pulse line
    // The bounds leave room for the permitted fill opacities: 0.07 of 255 is about 18 and 0.22
    // about 56. Above 10 the plane is there at all; below 60 it stays clearly under the stroke,
    // which has to exceed 200.
    EXPECT_GT(plane, 10);
    EXPECT_LT(plane, 60);
    EXPECT_GT(qAlpha(mask.pixel(8, 32)), 200); // on the square's left edge stroke
}

TEST(DeviceArtworkTemplates, AnUndecodableTemplateDrawsTheWaveformSymbol) {
    // A table of its own, so the shared one stays untouched. The good template beside the broken
    // one shows that a failure to decode costs just its own entry.
    const ui::DeviceArtworkTemplates table(
        {{DeviceArtwork::usb, "<svg"}, {DeviceArtwork::tv, ui::deviceArtworkSvg(DeviceArtwork::tv)}});
    EXPECT_FALSE(table.has(DeviceArtwork::usb));
    EXPECT_TRUE(table.has(DeviceArtwork::tv));
    EXPECT_EQ(table.size(), 1u);
    // Asking for a picture the table does not have is allowed: mask still returns an image.
    const QImage fallback = table.mask(DeviceArtwork::usb, {40, 40});
    const QImage waveform = ui::PanelSymbol::mask(QStringLiteral("waveform"), {40, 40});
    // QImage treats pictures of different formats as unequal, so both sides are brought to the
    // same format first.
    EXPECT_EQ(fallback.convertToFormat(QImage::Format_Alpha8),
              waveform.convertToFormat(QImage::Format_Alpha8));
}

} // namespace
