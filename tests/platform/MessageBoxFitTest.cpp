// A box's message wrapped to its place: at blanks, a word wider than a line broken inside after a
// path's separators, and a message longer than the monitor cut in the middle, its ends kept.
#include <gtest/gtest.h>

#include "platform/MessageBoxFit.h"
#include "platform/PlainMessageBox.h"
#include "tests/support/HeadlessTest.h"

namespace {

std::vector<std::string> Utf8(const std::vector<CString>& lines)
{
    std::vector<std::string> out;
    for (const CString& l : lines)
        out.push_back(l.ToUtf8());
    return out;
}

// One pixel a letter.
int Letters(const CString& s) { return s.GetLength(); }

TEST(MessageBoxFit, LinesBreakAtBlanksAndLongWordsAfterTheirSeparators)
{
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"short", 20, {"short"}},
        {"one two three four", 9, {"one two", "three", "four"}},
        {"first\n\nthird line", 20, {"first", "", "third line"}},
        {"crlf\r\nend", 20, {"crlf", "end"}},
        // A path: on lines of its own, broken after the last '/' that fits, else after another
        // separator; the words after it go on on its last line.
        {"at (/dev/serial/by-id/usb-FTDI-port0): no", 12,
         {"at", "(/dev/", "serial/", "by-id/", "usb-FTDI-", "port0): no"}},
        // No separator past the first third of what fits: broken where the line is full.
        {"abcdefghijklmnopqrstuvwxyz", 10, {"abcdefghij", "klmnopqrst", "uvwxyz"}},
        {"a/bcdefghijklmnop", 8, {"a/bcdefg", "hijklmno", "p"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.lines, Utf8(WrapToWidth(CString::FromUtf8(c.text), c.width, Letters)));
    }
}

TEST(MessageBoxFit, TooManyLinesKeepTheirEnds)
{
    std::vector<CString> lines;
    for (int i = 1; i <= 10; ++i)
        lines.push_back(CString::Formatted(u"%d", i));
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "\u2026", "9", "10"}), Utf8(KeepEnds(lines, 6)));
    EXPECT_EQ((std::vector<std::string>{"1", "\u2026", "10"}), Utf8(KeepEnds(lines, 3)));
    EXPECT_EQ((std::vector<std::string>{"10"}), Utf8(KeepEnds(lines, 1)));
    EXPECT_EQ(lines.size(), KeepEnds(lines, 10).size());
}

class MessageBoxFitBox : public vxtest::HeadlessTest {};

// The box grows down with its text, its button below the text, and tells its text as given.
TEST_F(MessageBoxFitBox, ThePlainBoxGrowsWithItsText)
{
    std::string message;
    for (int i = 0; i < 30; ++i)
        message += "A sentence the box must show whole. ";
    message += "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0-and-then-some-more-of-it";
    CPlainMessageBoxDlg shortBox("Short.", "VextraLite", MB_OK);
    CRect shortClient;
    ui.ExpectDialog(0, [&](CDialog& d) {
        d.GetClientRect(&shortClient);
        ui.Click(&d, IDOK);
    });
    shortBox.DoModal();

    CPlainMessageBoxDlg box(CString::FromUtf8(message), "VextraLite", MB_OK | MB_ICONWARNING);
    ui.ExpectDialog(0, [&](CDialog& d) {
        CWnd* text = d.GetDlgItem(0xFFFF);
        ASSERT_NE(nullptr, text);
        EXPECT_GT(text->GetWindowText().Find(u'\n'), 0);
        CRect client;
        d.GetClientRect(&client);
        EXPECT_GT(client.Height(), shortClient.Height());
        const CRect t = text->PlaceInParent(), ok = d.GetDlgItem(IDOK)->PlaceInParent();
        EXPECT_GE(ok.top, t.bottom);
        EXPECT_LE(ok.bottom, client.bottom);
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(IDOK, box.DoModal());
    // Told as given, without the line ends of its lines.
    CPlainMessageBoxDlg again(CString::FromUtf8(message), "VextraLite", MB_OK | MB_ICONWARNING);
    ui.ExpectBox(IDOK, "A sentence");
    EXPECT_EQ(IDOK, again.DoModal());
    ASSERT_EQ(1u, ui.Boxes().size());
    EXPECT_EQ(message, ui.Boxes()[0].text.ToUtf8());
}

} // namespace
