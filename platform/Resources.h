// The program's resources, registered by the code that owns them: dialog templates (control
// tables in dialog units), menus, accelerator tables, tool bars, strings and icons.
//
// Dialog units: 4 horizontal units are the dialog font's average character width and 8 vertical
// units its height, as the backend measures them for the face it draws (DialogBaseUnits). The
// headless backend keeps the 8-point font's 6 x 13 pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/CString.h"
#include "platform/CWnd.h"
#include "platform/WinTypes.h"

// One control of a dialog template.
struct DlgItem {
    int id = 0;
    WndKind kind = WndKind::Static;
    CString text;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    DWORD style = 0;                   // WS_VISIBLE is implied unless hidden is set
    int icon = 0;                      // icon resource for Icon statics and icon buttons
    bool hidden = false;
    bool disabled = false;
    bool defaultButton = false;        // push button that Enter presses
};

struct DialogTemplate {
    int id = 0;
    CString caption;
    int x = 0, y = 0;                  // place inside the parent, for child dialogs (pages)
    int cx = 0, cy = 0;                // dialog units
    CString fontFace = CString("Tahoma");
    int fontPoints = 8;
    int menuId = 0;
    DWORD style = 0;                   // added to a top-level dialog's own (WS_THICKFRAME)
    std::vector<DlgItem> items;
};

struct MenuTemplateItem {
    CString text;                      // empty with id 0: separator
    UINT id = 0;
    std::vector<MenuTemplateItem> popup;
    bool grayed = false;
};

// An accelerator: a key with modifiers (bit 0 Shift, bit 1 Ctrl, bit 2 Alt) and its command.
struct AccelEntry {
    UINT vk = 0;
    unsigned mods = 0;
    UINT command = 0;
};
constexpr unsigned ACC_SHIFT = 1, ACC_CTRL = 2, ACC_ALT = 4;

struct ToolbarTemplate {
    int id = 0;
    int imageCx = 16, imageCy = 16;
    std::vector<UINT> buttons;          // command ids; 0 = separator
    std::vector<int> icons;             // icon resource per button (0: none), parallel to buttons
};

// An image in memory, 32-bit RGBA rows top-down.
struct CImageData {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgba; // 0xAABBGGRR per pixel (R in the low byte)
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// The base units of a template font; 6 x 13 without a backend.
CSize DialogBaseUnits(const CString& face, int points);
// Those of the templates' own font (every template uses it unless it names another).
CSize DialogBaseUnits();
CRect DialogUnitsToPixels(const CSize& base, int x, int y, int cx, int cy);
CRect DialogUnitsToPixels(int x, int y, int cx, int cy);
int DialogUnitsToPixelsX(int x);
int DialogUnitsToPixelsY(int y);

class CResources {
public:
    static void AddDialog(DialogTemplate tmpl);
    static const DialogTemplate* Dialog(int id);
    static void AddMenu(int id, std::vector<MenuTemplateItem> items);
    static const std::vector<MenuTemplateItem>* Menu(int id);
    static void AddAccelerators(int id, std::vector<AccelEntry> entries);
    static const std::vector<AccelEntry>* Accelerators(int id);
    static void AddToolbar(ToolbarTemplate tmpl);
    static const ToolbarTemplate* Toolbar(int id);
    static void AddString(int id, const CString& text);
    static CString String(int id);
    // Icons are drawn on first use.
    static void AddIcon(int id, std::function<CImageData()> draw);
    static const CImageData* Icon(int id);
};

// Builders for menu templates.
MenuTemplateItem MenuItem(const CString& text, UINT id);
MenuTemplateItem MenuSeparator();
MenuTemplateItem MenuPopup(const CString& text, std::vector<MenuTemplateItem> items);
