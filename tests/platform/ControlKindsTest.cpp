// Which user actions each window kind takes: the rig refuses the others for that kind.
#include <gtest/gtest.h>

#include <string>

#include "platform/ControlKinds.h"

namespace {

// Writes a kind's action flags as one string. The names are joined by single spaces in the fixed
// order of the add calls below, and the string is empty when the kind takes none; ComboBox, for
// example, gives "select findText".
std::string Actions(const ControlKind& k)
{
    std::string s;
    // Puts a space only before the second and later names, so there is never a leading or trailing
    // space.
    auto add = [&s](bool has, const char* name) {
        if (has)
            s += s.empty() ? name : std::string(" ") + name;
    };
    add(k.click, "click");
    add(k.select, "select");
    add(k.toggle, "toggle");
    add(k.doubleClick, "doubleClick");
    add(k.type, "type");
    add(k.findText, "findText");
    add(k.clickCell, "clickCell");
    add(k.cellAt, "cellAt");
    add(k.selectTree, "selectTree");
    add(k.scroll, "scroll");
    return s;
}

// Each expected string must list its names in the order Actions adds them, because the whole
// string is compared.
TEST(ControlKinds, EachKindTakesItsOwnActionsOnly)
{
    const struct {
        WndKind kind;
        const char* actions;
    } cases[] = {
        {WndKind::Window, ""},
        {WndKind::Dialog, ""},
        {WndKind::Static, "click"},
        {WndKind::Icon, "click"},
        {WndKind::GroupBox, ""},
        {WndKind::Edit, "type"},
        {WndKind::PushButton, "click"},
        {WndKind::CheckBox, "click"},
        {WndKind::RadioButton, "click"},
        {WndKind::ComboBox, "select findText"},
        {WndKind::ListBox, "select toggle doubleClick findText"},
        {WndKind::ListCtrl, "select doubleClick"},
        {WndKind::ScrollBar, "scroll"},
        {WndKind::Progress, ""},
        {WndKind::Tab, "select"},
        {WndKind::Tree, "selectTree"},
        {WndKind::IconButton, "click"},
        {WndKind::Picture, ""},
        {WndKind::Grid, "clickCell cellAt"},
        {WndKind::ToolBar, ""},
    };
    // The kind's number goes into the failure message, so a failing row can be found.
    for (const auto& c : cases)
        EXPECT_EQ(Actions(ControlKindOf(c.kind)), c.actions) << "kind " << static_cast<int>(c.kind);
}

} // namespace
