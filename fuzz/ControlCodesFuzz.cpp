// The control-code interpreter of scoreboard lines and the escaping of outside values: any line
// runs to an end with output of bounded length, and an escaped value comes out of the
// interpreter as the value itself without its control characters, wherever a format places it.
#include "foundation/ControlCharacters.h"
#include "foundation/SingleByte.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/FuzzText.h"
#include "plugins/scoreboard/LineFormat.h"
#include "plugins/scoreboard/ScoreboardCodes.h"

VX_FUZZ_TARGET(controlcodes)
{
    // First byte: odd for 16-bit text; then the line, a NUL, and a value.
    vxfuzz::Input input(data, size);
    const bool wide = input.Byte() & 1;
    const CString text = vxfuzz::TextOf(input.Rest(), input.RestSize(), wide);
    const int split = text.Find(u'\0');
    const CString line = split >= 0 ? text.Left(split) : text;
    const CString value = split >= 0 ? text.Mid(split + 1) : CString();

    int32_t registers[ScoreboardCodes::kRegisterCount] = {};
    CString out;
    ScoreboardCodes::ApplyControlCodes(line, out, registers);
    VX_FUZZ_CHECK(out.GetLength() <= ScoreboardCodes::kMaxOutput);
    // The registers persist: a second line starts from what the first left.
    CString again;
    ScoreboardCodes::ApplyControlCodes(line, again, registers);
    VX_FUZZ_CHECK(again.GetLength() <= ScoreboardCodes::kMaxOutput);

    if (value.GetLength() >= ScoreboardCodes::kMaxOutput / 4)
        return;
    int32_t fresh[ScoreboardCodes::kRegisterCount] = {};
    CString plain;
    ScoreboardCodes::ApplyControlCodes(LineFormat::EscapeBackslashes(value), plain, fresh);
    VX_FUZZ_CHECK(plain == value);
    // A board that takes one byte a character gets one stand-in for each unit of the value.
    CString narrow;
    ScoreboardCodes::ApplyControlCodes(LineFormat::EscapeBackslashes(value), narrow, fresh, true);
    VX_FUZZ_CHECK(narrow.GetLength() == value.GetLength());
    for (int i = 0; i < value.GetLength() && i < narrow.GetLength(); ++i)
        VX_FUZZ_CHECK(narrow[i] == vx::SingleByte(value[i], i > 0 ? value[i - 1] : char16_t(0)));
    CString placed;
    ScoreboardCodes::ApplyControlCodes(LineFormat::FormatLine(CString(u"[%s]"), value, true), placed, fresh);
    VX_FUZZ_CHECK(placed == CString(u"[") + vx::WithoutControlCharacters(value) + CString(u"]"));
    // No control character of the value's own reaches the line.
    for (char16_t ch : placed.str())
        VX_FUZZ_CHECK(ch >= 0x20 && ch != 0x7F);
    // The script's own line as a format around the value.
    CString both;
    ScoreboardCodes::ApplyControlCodes(LineFormat::FormatLine(line, value, true), both, fresh);
    VX_FUZZ_CHECK(both.GetLength() <= ScoreboardCodes::kMaxOutput);
}
