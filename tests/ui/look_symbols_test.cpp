// Symbols and fonts: every symbol of the table draws in the colour it is given, an unknown name draws the
// generic glyph, the interface's QML files name only symbols of the table and no literal colours, and the
// chosen font has real glyphs for the Chinese texts.
#include "support/qt_scene.h"
#include "support/qt_test_support.h"
#include "ui/look/look_fonts.h"
#include "ui/look/panel_symbol.h"
#include "ui/look/panel_theme_attached.h"
#include "ui/look/symbol_table.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

using support::QtTest;

// Counts the pixels whose alpha is above 128, so the faint antialiased rim of a shape adds
// nothing; each comparison adds 0 or 1. Colour plays no part. An image without pixels gives 0,
// which lets the callers' lower limits catch a mask that came back empty.
int inkPixels(const QImage& mask) {
    int n = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            n += qAlpha(mask.pixel(x, y)) > 128;
    return n;
}

// Checks the table itself, with no drawing. The list of names is written out by hand, so a symbol
// removed from the table fails here by name, even when no QML file mentions it as literal text.
TEST(SymbolTable, IsSortedAndHoldsEveryNameTheViewsAndTheCatalogUse) {
    const auto names = ui::symbolNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // adjacent_find compares neighbours only, so it rules out duplicates just because the check
    // above has shown that equal names would stand side by side.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    // The device catalog's symbols, then the panel's and the shell's.
    for (const char* name : {"laptopcomputer",
                             "cable.connector",
                             "airplayaudio",
                             "waveform",
                             "display",
                             "mic",
                             "speaker.wave.2",
                             "headphones",
                             "hifispeaker",
                             "tv",
                             "gearshape",
                             "xmark",
                             "checkmark",
                             "minus",
                             "power",
                             "macwindow",
                             "mic.fill",
                             "mic.slash.fill",
                             "speaker.wave.2.fill",
                             "speaker.slash.fill",
                             "arrow.down.circle",
                             "arrow.down.circle.fill",
                             "arrow.triangle.branch",
                             "checkmark.circle",
                             "checkmark.circle.fill",
                             "chevron.down",
                             "chevron.left",
                             "chevron.right",
                             "chevron.up.2",
                             "exclamationmark.circle",
                             "exclamationmark.circle.fill",
                             "info.circle",
                             "pause.circle",
                             "phone.fill",
                             "rectangle.compress.vertical",
                             "rectangle.expand.vertical",
                             "slider.horizontal.3",
                             "square.stack",
                             "wifi.slash",
                             // The panel's, the equaliser's, the update window's and the settings pages'.
                             "app",
                             "arrow.clockwise",
                             "arrow.counterclockwise",
                             "arrow.down",
                             "arrow.up",
                             "arrow.up.forward.square",
                             "chevron.up.chevron.down",
                             "circle",
                             "circle.lefthalf.filled",
                             "cursorarrow.click",
                             "ellipsis",
                             "keyboard",
                             "line.3.horizontal",
                             "minus.circle",
                             "paintpalette",
                             "pencil",
                             "phone.arrow.down.left",
                             "play.rectangle",
                             "rectangle.on.rectangle",
                             "rectangle.topthird.inset.filled",
                             "square.3.layers.3d",
                             "xmark.circle.fill"})
        EXPECT_TRUE(ui::hasSymbol(name)) << name;
}

// The tests on this fixture draw through Qt; the table test above reads plain data and needs no
// fixture.
class SymbolTest : public QtTest {};

// Compares masks as whole images. The generic glyph is drawn first from a name the table lacks and
// serves as the reference: a name that fell back to it would have plenty of ink, so only the
// inequality shows that the symbol has a drawing of its own.
TEST_F(SymbolTest, EveryNameDrawsItsOwnNonEmptyTemplate) {
    const QImage generic = ui::PanelSymbol::mask("no.such.symbol", {48, 48});
    // The reference must have ink itself, or the equalities below would hold between blank images.
    // The limit is 40 of 48 x 48 = 2304 pixels, low enough for thin shapes such as a minus.
    EXPECT_GT(inkPixels(generic), 40);
    EXPECT_EQ(generic, ui::PanelSymbol::mask("", {48, 48}));
    EXPECT_EQ(generic, ui::PanelSymbol::mask("Waveform", {48, 48})) << "names are exact";
    for (std::string_view name : ui::symbolNames()) {
        // A string_view need not end in a null character, so its length is passed along with the
        // pointer.
        const QString qname = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        const QImage mask = ui::PanelSymbol::mask(qname, {48, 48});
        EXPECT_GT(inkPixels(mask), 40) << name;
        EXPECT_NE(mask, generic) << name << " is drawn, not the generic glyph";
    }
    // A filled symbol with a white cut-out keeps the cut-out clear.
    const QImage check = ui::PanelSymbol::mask("checkmark.circle.fill", {48, 48});
    // The point (24, 8) is on the vertical centre line, near the top of the disc and away from the
    // check, so it has to be fully opaque. The second point lies on a stroke of the check, where a
    // limit of 60 instead of 0 leaves room for antialiasing.
    EXPECT_EQ(qAlpha(check.pixel(24, 8)), 255) << "inside the disc";
    EXPECT_LT(qAlpha(check.pixel(21, 31)), 60) << "on the check";
}

// Puts every symbol of the table and one unknown name in a single scene, recolours them all from
// C++, and then examines each item's own 24 x 24 square in one grabbed frame.
TEST_F(SymbolTest, ASymbolItemFillsItsTemplateWithItsColour) {
    // The Flow fits 480 / 24 = 20 items in a row and 120 / 24 = 5 rows. A symbol number 101 would
    // wrap to y 120, onto the unknown item, and the two would be read as one; hence the test stops
    // here when the table outgrows the sheet.
    ASSERT_LE(ui::symbolNames().size(), 100u) << "the sheet below holds five rows of twenty";
    auto scene = support::QuickScene::fromText(R"(
import QtQuick
import Brevaly.Look
Item {
    width: 480; height: 144
    Flow {
        width: 480; height: 120
        Repeater {
            model: PanelSymbols.names
            PanelSymbol { required property string modelData; width: 24; height: 24; name: modelData; color: "black" }
        }
    }
    PanelSymbol { objectName: "unknown"; y: 120; width: 24; height: 24; name: "no.such.symbol"; color: "black" }
}
)",
                                               {}, {480, 144});
    auto symbols = support::findItems<ui::PanelSymbol>(scene->root());
    // The one extra item is the unknown symbol below the Flow. Without this count, delegates that
    // were never created or never found would go unchecked and the loops below would still pass.
    ASSERT_EQ(symbols.size(), ui::symbolNames().size() + 1) << "the finder walks into Repeater delegates";
    // The items start out black, so one that kept its first colour shows up below as foreign
    // pixels.
    const QColor tint(0x2a, 0x6b, 0xd0);
    for (auto* symbol : symbols)
        symbol->setColor(tint);
    const QImage image = scene->grab();
    for (auto* symbol : symbols) {
        int ink = 0, foreign = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                // The half pixel aims at the centre of each pixel, and mapToScene adds the place
                // the Flow gave the item.
                const QColor c = support::pixel(image, symbol->mapToScene({x + 0.5, y + 0.5}));
                // Empty and partly covered pixels are passed over: at an edge the alpha is mixed
                // in, and the colour read back there may be rounded too far from the tint to
                // compare. The tolerance of 3 covers the rounding that is left.
                if (c.alpha() < 255) continue;
                ++ink;
                foreign += !support::sameColor(c, tint, 3);
            }
        // Only fully opaque pixels are counted, and at half the size of the masks above, so the
        // limit is lower. It also keeps an item that drew nothing from passing with zero foreign
        // pixels.
        EXPECT_GT(ink, 8) << symbol->name().toStdString();
        EXPECT_EQ(foreign, 0) << symbol->name().toStdString() << " is drawn in its colour only";
    }
    auto* unknown = qobject_cast<ui::PanelSymbol*>(support::findItem(scene->root(), "unknown"));
    ASSERT_NE(unknown, nullptr);
    // The loop above has already required ink in the right colour from this item too, so a name
    // that is not known still draws; only known() tells it apart.
    EXPECT_FALSE(unknown->known());
}

// Filled images are shared by name, size, colour and ratio: each item still shows its own colour and shape
// through changes of either, in any order.
TEST_F(SymbolTest, SymbolsSharingImagesKeepTheirOwnColourAndShape) {
    // Both items begin with the same name, size and colour, the case in which they share an image.
    // They stand 24 pixels apart, so neither one's ink can reach the square examined for the
    // other.
    auto scene = support::QuickScene::fromText(R"(
import QtQuick
import Brevaly.Look
Item {
    width: 96; height: 24
    PanelSymbol { objectName: "a"; width: 24; height: 24; name: "speaker.wave.2.fill"; color: "black" }
    PanelSymbol { objectName: "b"; x: 48; width: 24; height: 24; name: "speaker.wave.2.fill"; color: "black" }
}
)",
                                               {}, {96, 24});
    auto* a = qobject_cast<ui::PanelSymbol*>(support::findItem(scene->root(), "a"));
    auto* b = qobject_cast<ui::PanelSymbol*>(support::findItem(scene->root(), "b"));
    ASSERT_TRUE(a && b);
    const QColor red(0xd0, 0x2a, 0x2a), blue(0x2a, 0x6b, 0xd0);
    // The drawn pixels of an item: where the ink is, and whether all of it has `color`.
    auto drawn = [&](const QImage& image, ui::PanelSymbol* symbol, const QColor& color) {
        // One entry per pixel, row by row, 24 x 24 = 576 in all. Positions are relative to the
        // item, so the vectors of two items can be compared directly although the items stand at
        // different places in the scene.
        std::vector<bool> ink;
        bool inColour = true;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const QColor c = support::pixel(image, symbol->mapToScene({x + 0.5, y + 0.5}));
                ink.push_back(c.alpha() == 255);
                // Once a single opaque pixel has the wrong colour the flag stays false. With no
                // opaque pixel at all it stays true, which is why the steps below also demand a
                // minimum of ink.
                if (c.alpha() == 255) inColour = inColour && support::sameColor(c, color, 3);
            }
        return std::pair(ink, inColour);
    };
    // The steps build on one another, so their order matters and the colours given are those of
    // both items after the step. For example, "a blue" leaves a with the name mic.fill from the
    // step before, so the shapes still differ; "a back" restores the name and they match again
    // while both are blue.
    const struct {
        const char* step;
        std::function<void()> change;
        QColor aColour, bColour;
        bool sameShape;
    } steps[] = {
        {"both red", [&] { a->setColor(red), b->setColor(red); }, red, red, true},
        {"b blue", [&] { b->setColor(blue); }, red, blue, true},
        {"a another symbol", [&] { a->setName("mic.fill"); }, red, blue, false},
        {"a blue", [&] { a->setColor(blue); }, blue, blue, false},
        {"a back", [&] { a->setName("speaker.wave.2.fill"); }, blue, blue, true},
        {"b red again", [&] { b->setColor(red); }, blue, red, true},
        {"b bold", [&] { b->setBold(true); }, blue, red, false},
        {"a bold too", [&] { a->setBold(true); }, blue, red, true},
    };
    // A frame is grabbed after every single change, and both items are examined each time: the one
    // left alone must keep its look just as the changed one must take on the new look.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.change();
        const QImage image = scene->grab();
        const auto [aInk, aInColour] = drawn(image, a, step.aColour);
        const auto [bInk, bInColour] = drawn(image, b, step.bColour);
        EXPECT_TRUE(aInColour);
        EXPECT_TRUE(bInColour);
        EXPECT_EQ(aInk == bInk, step.sameShape);
        // Two blank items would have equal shapes and no wrong colour, so at least nine opaque
        // pixels are required. For the steps that expect equal shapes this covers b as well.
        EXPECT_GT(std::count(aInk.begin(), aInk.end(), true), 8);
    }
}

// The checks every interface QML file passes: symbols named by literal text are in the table; no literal
// colour but white, black and transparent (a line may say "literal colour:" in a comment where a view is
// told to use one, as the settings preview's backdrop is); every Text says Text.PlainText, so a name or a
// message from outside is never taken for rich text.
std::vector<std::string> problems(const std::string& file, const std::string& text) {
    // Takes name or symbol only as a whole property name: the character before it may be neither a
    // dot nor a word character, so Accessible.name and objectName are left out. The group holds
    // the rest of the line, in which each quoted text is then looked up; with active ? "mic.fill"
    // : "mic.off" both branches are checked.
    static const std::regex symbolUse(R"((?:^|[^.\w])(?:symbol|name)\s*:\s*(.*))");
    static const std::regex quoted(R"re("([^"]*)")re");
    static const std::regex hex(R"re(["']#[0-9a-fA-F]{3,8}["'])re");
    static const std::regex colourFunction(R"(\bQt\.(rgba|rgb|hsla|hsva|hsl|hsv|tint|lighter|darker)\s*\()");
    // Matches any property whose name ends in color or Color, such as color, border.color or
    // startColor, and captures what follows the colon.
    static const std::regex colourProperty(R"re(\b\w*[cC]olor\s*:\s*(.*))re");
    std::vector<std::string> found;
    static const std::regex textItem(R"(\bText\s*\{)");
    static const std::regex plain(R"(\bText\.PlainText\b)");
    // Counts matches over the whole text, because a Text and its textFormat often stand on
    // different lines. The two totals are compared once, so a file yields at most one such
    // finding, and it carries no line number.
    const auto count = [&text](const std::regex& r) {
        return std::distance(std::sregex_iterator(text.begin(), text.end(), r), std::sregex_iterator());
    };
    if (count(plain) < count(textItem)) found.push_back(file + ": a Text without textFormat: Text.PlainText");
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string where = file + ":" + std::to_string(number) + ": ";
        // The mark exempts its line from all the line checks below; the Text count has already
        // been taken and still includes it.
        if (line.find("literal colour:") != std::string::npos) continue;
        std::smatch m;
        if (std::regex_search(line, m, symbolUse)) {
            // The quoted texts are searched in a named string, since regex iterators point into
            // the text they search and it has to live as long as the loop.
            const std::string rest = m[1];
            for (auto it = std::sregex_iterator(rest.begin(), rest.end(), quoted);
                 it != std::sregex_iterator(); ++it)
                if (!ui::hasSymbol((*it)[1].str()))
                    found.push_back(where + "unknown symbol \"" + (*it)[1].str() + "\"");
        }
        // One finding for the line, however many hex values or colour calls it holds.
        if (std::regex_search(line, hex) || std::regex_search(line, colourFunction))
            found.push_back(where + "literal colour");
        if (std::regex_search(line, m, colourProperty)) {
            std::string rest = m[1];
            // Without the cut, a line such as color: "transparent"; Accessible.name: "静音" would
            // have its second text reported as a colour. When neither character occurs,
            // find_first_of gives npos and substr keeps the whole rest.
            rest = rest.substr(0, rest.find_first_of(";}")); // this statement only
            for (auto it = std::sregex_iterator(rest.begin(), rest.end(), quoted);
                 it != std::sregex_iterator(); ++it) {
                const std::string value = (*it)[1];
                // Values starting with # are left to the hex check above, so "#ff0000" is reported
                // once and not twice. Searching backwards from position 0 tests only the first
                // character.
                if (value != "white" && value != "black" && value != "transparent" &&
                    value.rfind('#', 0) != 0)
                    found.push_back(where + "literal colour \"" + value + "\"");
            }
        }
    }
    // The Text finding comes first, then the others in line order, and within a line symbols
    // before colours. The next test relies on this order when it indexes the result.
    return found;
}

TEST(InterfaceQml, TheCheckCatchesUnknownSymbolsAndLiteralColours) {
    const std::string bad = R"(PanelIconButton { symbol: "speaker.wave.3" }
PanelSymbol { name: active ? "mic.fill" : "mic.off" }
Rectangle { color: "#ff0000" }
Rectangle { border.color: "red" }
Text { color: Qt.rgba(1, 0, 0, 1) }
Rectangle { color: "transparent"; Accessible.name: "静音" }
Rectangle { color: "#101010" } // literal colour: the preview's backdrop
PanelIconButton { symbol: "xmark" }
Text { text: name; textFormat: Text.PlainText }
Text { text: message }
)";
    const auto found = problems("sample.qml", bad);
    // The test must stop on another count, because the lines below index up to found[5].
    ASSERT_EQ(found.size(), 6u) << ::testing::PrintToString(found);
    EXPECT_NE(found[0].find("Text.PlainText"), std::string::npos);
    EXPECT_NE(found[1].find("speaker.wave.3"), std::string::npos);
    EXPECT_NE(found[2].find("mic.off"), std::string::npos);
    EXPECT_NE(found[3].find("sample.qml:3"), std::string::npos);
    EXPECT_NE(found[4].find("red"), std::string::npos);
    EXPECT_NE(found[5].find("sample.qml:5"), std::string::npos);
}

// Reads the QML sources from the source tree and reports each problem as a failure of its own, so
// one run lists them all with file and line.
TEST(InterfaceQml, EveryViewFileNamesKnownSymbolsAndNoLiteralColour) {
    const std::filesystem::path ui = std::filesystem::path(BREVALY_SOURCE_DIR) / "src" / "ui";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ui)) {
        if (entry.path().extension() != ".qml") continue;
        ++files;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        for (const std::string& problem : problems(entry.path().lexically_relative(ui).string(), text.str()))
            ADD_FAILURE() << problem;
    }
    // Keeps the test from passing on a directory in which it found next to nothing to check.
    EXPECT_GE(files, 5);
}

class FontTest : public QtTest {};

// Checks the font in three stages: the family is installed, Qt picks it without a substitute, and
// its own glyphs cover the texts. Then a Text in a scene shows that QML gets the same family on
// screen.
TEST_F(FontTest, TheInterfaceFontHasRealGlyphsForTheChineseTexts) {
    const QString family = ui::PanelThemeAttached::fontFamily();
    ASSERT_TRUE(QFontDatabase::families().contains(family)) << family.toStdString() << " is installed";
    QFont font(family);
    font.setPixelSize(13);
    // QFont repeats the family asked for, while QFontInfo reports the one that was matched; only
    // the latter reveals a substitute.
    EXPECT_EQ(QFontInfo(font).family(), family) << "no substitute";
    // A QRawFont is one physical font without fallback fonts, so a character missing from it is
    // reported missing even if ordinary text drawing would borrow the glyph elsewhere.
    const QRawFont raw = QRawFont::fromFont(font);
    for (QChar c : QStringLiteral("恢复声音已静音当前输出设备跟随系统断连保护独听"))
        EXPECT_TRUE(raw.supportsCharacter(c)) << static_cast<int>(c.unicode());

    auto scene = support::QuickScene::fromText(R"(
import QtQuick
import Brevaly.Look
Item {
    width: 120; height: 30
    Text { text: "已阻止自动外放"; textFormat: Text.PlainText; color: "black"
           font.family: PanelTheme.fontFamily; font.pixelSize: 13; font.weight: Font.Medium }
}
)",
                                               {}, {120, 30});
    const QImage image = scene->grab();
    int ink = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
            ink += support::pixel(image, {x + 0.5, y + 0.5}).alpha() > 200;
    EXPECT_GT(ink, 60) << "the seven characters are drawn, not boxes of nothing";
}

// The four weights side by side: each draws the face it maps to, and medium, semibold and bold each put
// more ink on the page than regular (the old family drew medium and semibold exactly like regular).
TEST_F(FontTest, EachWeightDrawsARealFace) {
    // The label qml appears only in failure messages; face is the style name Qt should report for
    // the weight.
    struct WeightCase {
        const char* qml;
        ui::InterfaceWeight weight;
        const char* face;
    };
    // The order is that of the Repeater's model below, as cases[row] names the drawn rows.
    // Semibold and bold both expect the face Bold.
    const WeightCase cases[] = {{"regular", ui::InterfaceWeight::regular, "Regular"},
                                {"medium", ui::InterfaceWeight::medium, "Medium"},
                                {"semibold", ui::InterfaceWeight::semibold, "Bold"},
                                {"bold", ui::InterfaceWeight::bold, "Bold"}};
    for (const WeightCase& c : cases) {
        QFont font(ui::PanelThemeAttached::fontFamily());
        font.setPixelSize(13);
        font.setWeight(ui::fontWeight(c.weight));
        EXPECT_EQ(QFontInfo(font).styleName(), c.face) << c.qml;
        EXPECT_EQ(QFontInfo(font).family(), ui::PanelThemeAttached::fontFamily()) << c.qml;
    }

    auto scene = support::QuickScene::fromText(R"(
import QtQuick
import Brevaly.Look
Column {
    width: 160
    Repeater {
        model: [PanelTheme.regular, PanelTheme.medium, PanelTheme.semibold, PanelTheme.bold]
        Text {
            required property int modelData
            width: 160; height: 24
            text: "当前输出 音量 62%"; textFormat: Text.PlainText; color: "black"
            font.family: PanelTheme.fontFamily; font.pixelSize: 13; font.weight: modelData
        }
    }
}
)",
                                               {}, {160, 96});
    const QImage image = scene->grab();
    std::vector<QImage> rows;
    std::vector<long> ink;
    for (int row = 0; row < 4; ++row) {
        // The grabbed image is measured in device pixels. At a ratio of 2, row 1 starts at y 48
        // and is 320 x 48 pixels; without the factor the strips would cut through the wrong rows.
        const int ratio = static_cast<int>(image.devicePixelRatio());
        rows.push_back(image.copy(QRect(0, row * 24 * ratio, 160 * ratio, 24 * ratio)));
        long sum = 0;
        for (int y = 0; y < rows.back().height(); ++y)
            for (int x = 0; x < rows.back().width(); ++x)
                sum += qAlpha(rows.back().pixel(x, y));
        ink.push_back(sum);
    }
    EXPECT_GT(ink[0], 0) << "regular draws";
    for (int row : {1, 2, 3}) {
        EXPECT_NE(rows[row], rows[0]) << cases[row].qml << " draws like regular";
        // Demands over 5 percent more ink: with 1000 for regular, more than 1050. The product
        // comes before the division, since 105 / 100 alone would be 1 in whole numbers.
        EXPECT_GT(ink[row], ink[0] * 105 / 100) << cases[row].qml << " is no heavier than regular";
    }
    // Semibold is not compared with bold, because both map to the same face.
    EXPECT_GT(ink[2], ink[1]) << "semibold is heavier than medium";
}

TEST_F(FontTest, TheMonospacedFamilyGivesEqualWidthDigits) {
    QFont mono(ui::PanelThemeAttached::monoFamily());
    mono.setPixelSize(12);
    EXPECT_EQ(QFontInfo(mono).family(), ui::PanelThemeAttached::monoFamily());
    const QFontMetricsF metrics(mono);
    // The digit 1 is the reference, as it is usually the narrowest digit of a proportional font.
    // The percent sign is held to the same width, so a figure such as 62% lines up too.
    const double one = metrics.horizontalAdvance(QLatin1Char('1'));
    for (char digit : std::string("0234567890%"))
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QLatin1Char(digit)), one) << digit;
}

} // namespace
