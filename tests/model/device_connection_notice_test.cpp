/*
 * Pins the exact Chinese wording a DeviceConnectionNotice shows, by building notices from literal
 * values and comparing the title, message, retry label and visible detail with literal strings. No
 * fixture or audio world is needed, because each result follows from the notice's own fields.
 * Those are given in one order throughout: id, device name, input side, kind, optional detail, and
 * whether the link is up. Equality is checked separately, since it looks at the raw detail and not
 * at the trimmed one that is shown.
 */
#include "model/device_connection_notice.h"

#include <gtest/gtest.h>

namespace {

using Kind = DeviceConnectionNotice::Kind;

// The two selection texts have no linked and unlinked versions: a failed switch reads the same
// whether or not the link is up, and only the side changes the wording.
constexpr const char* kSelectInput =
    "Mac 尚未将此设备设为当前音频输入，请重试切换。若耳机同时连接手机，请先暂停手机播放或结束通话。";
constexpr const char* kSelectOutput =
    "Mac 尚未将此设备设为当前音频输出，请重试切换。若耳机同时连接手机，请先暂停手机播放或结束通话。";
constexpr const char* kLinkedInput =
    "蓝牙已连接，但 Mac 尚未提供可用的音频输入通道。若耳机同时连接手机，请先暂停手机播放或结束通话，再重试。";
constexpr const char* kLinkedOutput =
    "蓝牙已连接，但 Mac 尚未提供可用的音频输出通道。若耳机同时连接手机，请先暂停手机播放或结束通话，再重试。";
constexpr const char* kUnlinkedInput = "Mac 尚未获得可用的音频输入。请确认设备已开机并靠近 Mac，再重试连接；"
                                       "若仍不成功，可在蓝牙设置中检查配对状态。";
constexpr const char* kUnlinkedOutput = "Mac 尚未获得可用的音频输出。请确认设备已开机并靠近 Mac，再重试连接；"
                                        "若仍不成功，可在蓝牙设置中检查配对状态。";

// The twelve rows are 3 kinds x 2 sides x 2 link states. The link changes the title only for
// connectionFailed, which reads like audioUnavailable once linked. The message follows side and
// link for those two kinds, and side alone for selectionFailed.
TEST(DeviceConnectionNotice, TitleAndMessageForEveryKindSideAndLink) {
    struct Row {
        Kind kind;
        bool input;
        bool linked;
        const char* title;
        const char* message;
    };
    const Row rows[] = {
        {Kind::connectionFailed, false, false, "未能连接 Studio 耳机", kUnlinkedOutput},
        {Kind::connectionFailed, true, false, "未能连接 Studio 耳机", kUnlinkedInput},
        {Kind::connectionFailed, false, true, "Studio 耳机 的音频尚未就绪", kLinkedOutput},
        {Kind::connectionFailed, true, true, "Studio 耳机 的音频尚未就绪", kLinkedInput},
        {Kind::audioUnavailable, false, false, "Studio 耳机 的音频尚未就绪", kUnlinkedOutput},
        {Kind::audioUnavailable, true, false, "Studio 耳机 的音频尚未就绪", kUnlinkedInput},
        {Kind::audioUnavailable, false, true, "Studio 耳机 的音频尚未就绪", kLinkedOutput},
        {Kind::audioUnavailable, true, true, "Studio 耳机 的音频尚未就绪", kLinkedInput},
        {Kind::selectionFailed, false, false, "未能切换到 Studio 耳机", kSelectOutput},
        {Kind::selectionFailed, true, false, "未能切换到 Studio 耳机", kSelectInput},
        {Kind::selectionFailed, false, true, "未能切换到 Studio 耳机", kSelectOutput},
        {Kind::selectionFailed, true, true, "未能切换到 Studio 耳机", kSelectInput},
    };
    for (const Row& row : rows) {
        // A detail is set in each row, and the exact comparisons show that it never leaks into the
        // title or the message.
        DeviceConnectionNotice notice{"bt:aa-bb", "Studio 耳机",      row.input,
                                      row.kind,   "error -536870212", row.linked};
        SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(row.kind) << " input " << row.input
                                          << " linked " << row.linked);
        EXPECT_EQ(notice.title(), row.title);
        EXPECT_EQ(notice.message(), row.message);
    }
}

// Names go in as they are: empty, with spaces, or with text that looks like the template.
TEST(DeviceConnectionNotice, TheNameIsInsertedAsItIs) {
    DeviceConnectionNotice notice{"id", "", false, Kind::selectionFailed, std::nullopt, false};
    EXPECT_EQ(notice.title(), "未能切换到 ");
    notice.kind = Kind::audioUnavailable;
    // The name ends in a space and the template begins with one, so two spaces stand in a row in
    // the expected title. Trimming the name or using it as a format string would fail here.
    notice.deviceName = "  %s 的音频 ";
    EXPECT_EQ(notice.title(), "  %s 的音频  的音频尚未就绪");
}

// Equality tells a missing detail, an empty one and a blank one apart, although shownDetail()
// gives nothing for any of them.
TEST(DeviceConnectionNotice, NoticesDifferingOnlyInDetailAreDifferent) {
    DeviceConnectionNotice a{"id", "耳机", false, Kind::connectionFailed, std::nullopt, false};
    DeviceConnectionNotice b = a;
    EXPECT_EQ(a, b);
    b.detail = "";
    EXPECT_NE(a, b);
    a.detail = " ";
    EXPECT_NE(a, b);
}

// Any white space or line break at either end goes, the Unicode ones too (an ideographic space, a no-break
// space, a line separator); what is left of the detail, inside included, stays as it is.
TEST(DeviceConnectionNotice, RetryTitleByKindAndTheDetailTrimmed) {
    struct Case {
        Kind kind;
        std::optional<std::string> detail;
        const char* retry;
        // Empty when trimming leaves nothing, so a blank detail is handled like a missing one.
        std::optional<std::string> shown;
    };
    // In UTF-8 the Unicode spaces take two or three bytes each, so trimming has to remove whole
    // characters; cutting single bytes could damage the Chinese text beside them.
    const Case cases[] = {
        {Kind::selectionFailed, std::nullopt, "重试切换", std::nullopt},
        {Kind::connectionFailed, std::string("  超时 (-536870212)\n"), "重试连接",
         std::string("超时 (-536870212)")},
        {Kind::audioUnavailable, std::string(" \n\t\r "), "重试连接", std::nullopt},
        {Kind::audioUnavailable, std::string("第一行\n第二行"), "重试连接", std::string("第一行\n第二行")},
        {Kind::connectionFailed, std::string(), "重试连接", std::nullopt},
        {Kind::connectionFailed, std::string("\u3000\u00a0\u2028\v\f"), "重试连接", std::nullopt},
        {Kind::selectionFailed, std::string("\u3000写入失败 (-50)\u00a0\u2029"), "重试切换",
         std::string("写入失败 (-50)")},
    };
    for (const Case& c : cases) {
        const DeviceConnectionNotice notice{"bluetooth:X", "耳机", false, c.kind, c.detail, false};
        EXPECT_EQ(notice.retryTitle(), c.retry);
        EXPECT_EQ(notice.shownDetail(), c.shown) << c.detail.value_or("<none>");
    }
}

} // namespace
