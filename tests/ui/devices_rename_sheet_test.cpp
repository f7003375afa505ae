// The rename sheet by keys in the settings window: the counter and message for blank, 48 and 49
// characters, user-perceived characters counted once, typing over the first selection, Return saving the
// trimmed name, "恢复原名", Esc, and an input method's composition keeping Return and Esc. Its buttons are
// clicked with the mouse, and the sheet goes while they handle the click.
#include "devices_window_fixture.h"

#include <QInputMethodEvent>
#include <gtest/gtest.h>

namespace {

using devicestest::DevicesWindowTest;

const std::string kSpeakers = "audio:BuiltInSpeakers";

class DeviceRenameSheetTest : public DevicesWindowTest {
  protected:
    QQuickItem* sheetItem(const char* name) const {
        return support::findItem(window().contentItem(), QString::fromUtf8(name));
    }
    QQuickItem* input() const {
        return support::findItem(sheetItem("deviceAliasField"), QStringLiteral("textFieldInput"));
    }
    bool sheetOpen() const { return page().renaming() != nullptr && sheetItem("deviceAliasField"); }
    QString counter() const { return sheetItem("renameCounter")->property("text").toString(); }
    QString message() const { return sheetItem("renameMessage")->property("text").toString(); }
    bool saveEnabled() const { return sheetItem("saveRenameButton")->isEnabled(); }
    std::optional<std::string> alias() const {
        for (const DeviceBookmark& b : model->catalogEntries())
            if (b.id == kSpeakers) return b.alias;
        return std::nullopt;
    }

    void openSheet() {
        click(inRow(kSpeakers, "deviceNameButton"));
        ASSERT_TRUE(sheetOpen());
    }
    // Key presses that type `text`, one character each.
    void typeText(const QString& text) {
        for (const QChar c : text) {
            const Qt::Key code = c == QChar(' ') ? Qt::Key_Space : Qt::Key_X;
            QTest::sendKeyEvent(QTest::Click, &window(), code, QString(c), Qt::NoModifier);
        }
    }
    // Replaces the whole text by typing, as a keyboard would.
    void retype(const QString& text) {
        QTest::keyClick(&window(), Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(&window(), Qt::Key_Backspace);
        else
            typeText(text);
        settle();
    }
    // What an input method hands over: a composition under way, or committed text.
    void compose(const QString& preedit) {
        QInputMethodEvent event(preedit, {});
        QCoreApplication::sendEvent(input(), &event);
        settle();
    }
    void commit(const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(input(), &event);
        settle();
    }
};

TEST_F(DeviceRenameSheetTest, TheCounterAndMessageFollowTheTrimmedUserPerceivedCharacters) {
    openManager();
    openSheet();
    EXPECT_EQ(sheetItem("renameOriginalName")->property("text").toString(),
              QStringLiteral("原名  MacBook Pro 扬声器"));
    ASSERT_TRUE(input()->hasActiveFocus());
    EXPECT_DOUBLE_EQ(sheetItem("deviceAliasField")->width(), 424 - 2 * 22) << "424 wide, inset 22";
    EXPECT_EQ(input()->property("selectedText").toString(), QStringLiteral("MacBook Pro 扬声器"));
    typeText(QStringLiteral("X"));
    settle();
    EXPECT_EQ(input()->property("text").toString(), QStringLiteral("X")) << "typing replaces the selection";

    struct Case {
        QString typed;
        bool committed; // through the input method rather than keys
        QString counter;
        bool valid;
        QString message;
    };
    const QString where = QStringLiteral("仅在 Brevaly 内显示，同一设备的输入和输出共用名称。");
    const Case cases[] = {
        {QStringLiteral("    "), false, QStringLiteral("0/48"), false,
         QStringLiteral("请输入名称，或选择“恢复原名”。")},
        {QStringLiteral(" ") + QString(48, QChar('x')) + QStringLiteral(" "), false, QStringLiteral("48/48"),
         true, where},
        {QString(49, QChar('x')), false, QStringLiteral("49/48"), false,
         QStringLiteral("设备名称最多 48 个字符。")},
        {QStringLiteral("👍🏽"), true, QStringLiteral("1/48"), true, where},
        {QStringLiteral("e\u0301"), true, QStringLiteral("1/48"), true, where},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        if (c.committed) {
            retype({});
            commit(c.typed);
        } else {
            retype(c.typed);
        }
        EXPECT_EQ(counter(), c.counter);
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(saveEnabled(), c.valid);
        if (!c.valid) {
            QTest::keyClick(&window(), Qt::Key_Return);
            settle();
            EXPECT_TRUE(sheetOpen()) << "Return does nothing with a name that is not valid";
        }
    }
    retype(QStringLiteral("  书房音箱  "));
    QTest::keyClick(&window(), Qt::Key_Return);
    settle();
    EXPECT_EQ(alias(), std::optional<std::string>("书房音箱"));
    EXPECT_FALSE(sheetOpen());
    EXPECT_EQ(row(kSpeakers)->property("name").toString(), QStringLiteral("书房音箱"));
}

TEST_F(DeviceRenameSheetTest, RestoreClearsEscCancelsAndACompositionKeepsReturnAndEsc) {
    openManager();
    model->renameDevice(kSpeakers, "书房音箱");
    settle();

    // "恢复原名", clicked, even with a name that is not valid.
    openSheet();
    retype({});
    click(sheetItem("restoreNameButton"));
    EXPECT_EQ(alias(), std::nullopt);
    EXPECT_FALSE(sheetOpen());

    // Esc: nothing changes.
    openSheet();
    retype(QStringLiteral("别的名字"));
    QTest::keyClick(&window(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(sheetOpen());
    EXPECT_EQ(alias(), std::nullopt);

    // While an input method composes, Return and Esc are its own.
    openSheet();
    retype({});
    compose(QStringLiteral("shu"));
    QTest::keyClick(&window(), Qt::Key_Return);
    QTest::keyClick(&window(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(sheetOpen());
    EXPECT_EQ(alias(), std::nullopt);
    commit(QStringLiteral("书"));
    EXPECT_EQ(counter(), QStringLiteral("1/48"));

    // "保存", clicked.
    click(sheetItem("saveRenameButton"));
    EXPECT_EQ(alias(), std::optional<std::string>("书"));
    EXPECT_FALSE(sheetOpen());
}

} // namespace
