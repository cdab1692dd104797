/*
 * Keeps the program's resources in one process-wide store, a map per kind keyed by id, all under a
 * single mutex. Each Add replaces whatever the id held, and each lookup returns a pointer into its
 * map, or null (an empty string for strings) when the id is unknown. Icons keep only their drawing
 * function until first asked for. The file also converts dialog units to pixels with the base
 * units the backend measures.
 */
#include "platform/Resources.h"

#include "platform/Backend.h"
#include "platform/CWinApp.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

struct Store {
    std::mutex lock;
    std::map<int, DialogTemplate> dialogs;
    std::map<int, std::vector<MenuTemplateItem>> menus;
    std::map<int, std::vector<AccelEntry>> accels;
    std::map<int, ToolbarTemplate> toolbars;
    std::map<int, CString> strings;
    std::map<int, std::function<CImageData()>> iconMakers;
    std::map<int, std::unique_ptr<CImageData>> icons;
};

// The store is built on its first use, so registration may run before or after any other static
// setup.
Store& S()
{
    static Store s;
    return s;
}

// Worked: RoundDiv(7, 4) is 2 and RoundDiv(-6, 4) is -2, rounding 1.75 and -1.5 away from zero.
int RoundDiv(int a, int b)
{
    // Rounds half away from zero.
    return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

} // namespace

CSize DialogBaseUnits(const CString& face, int points)
{
    CWinApp* app = CWinApp::Current();
    CBackend* backend = app ? app->Backend() : nullptr;
    // No application, no backend, or a backend that reports a zero or negative size all give 6 x
    // 13.
    CSize base = backend ? backend->DialogBaseUnits(face, points) : CSize(6, 13);
    if (base.cx <= 0 || base.cy <= 0)
        base = CSize(6, 13);
    return base;
}

CSize DialogBaseUnits()
{
    static const DialogTemplate plain;
    return DialogBaseUnits(plain.fontFace, plain.fontPoints);
}

CRect DialogUnitsToPixels(const CSize& base, int x, int y, int cx, int cy)
{
    auto px = [&](int v) { return RoundDiv(v * base.cx, 4); };
    auto py = [&](int v) { return RoundDiv(v * base.cy, 8); };
    // Both edges are converted rather than the size, so controls that meet in dialog units meet in
    // pixels. With base 6 x 13, x 10 and cx 50 give left 15 and right 90, and y 10 and cy 14 give
    // top 16 and bottom 39.
    return CRect(px(x), py(y), px(x + cx), py(y + cy));
}

int DialogUnitsToPixelsX(int x) { return RoundDiv(x * DialogBaseUnits().cx, 4); }
int DialogUnitsToPixelsY(int y) { return RoundDiv(y * DialogBaseUnits().cy, 8); }

CRect DialogUnitsToPixels(int x, int y, int cx, int cy) { return DialogUnitsToPixels(DialogBaseUnits(), x, y, cx, cy); }

void CResources::AddDialog(DialogTemplate tmpl)
{
    std::lock_guard g(S().lock);
    int id = tmpl.id;
    // Assigning over an existing entry keeps its map node, so pointers handed out earlier for this
    // id see the new template.
    S().dialogs[id] = std::move(tmpl);
}

const DialogTemplate* CResources::Dialog(int id)
{
    std::lock_guard g(S().lock);
    auto it = S().dialogs.find(id);
    return it == S().dialogs.end() ? nullptr : &it->second;
}

void CResources::AddMenu(int id, std::vector<MenuTemplateItem> items)
{
    std::lock_guard g(S().lock);
    S().menus[id] = std::move(items);
}

const std::vector<MenuTemplateItem>* CResources::Menu(int id)
{
    std::lock_guard g(S().lock);
    auto it = S().menus.find(id);
    return it == S().menus.end() ? nullptr : &it->second;
}

void CResources::AddAccelerators(int id, std::vector<AccelEntry> entries)
{
    std::lock_guard g(S().lock);
    S().accels[id] = std::move(entries);
}

const std::vector<AccelEntry>* CResources::Accelerators(int id)
{
    std::lock_guard g(S().lock);
    auto it = S().accels.find(id);
    return it == S().accels.end() ? nullptr : &it->second;
}

void CResources::AddToolbar(ToolbarTemplate tmpl)
{
    std::lock_guard g(S().lock);
    int id = tmpl.id;
    S().toolbars[id] = std::move(tmpl);
}

const ToolbarTemplate* CResources::Toolbar(int id)
{
    std::lock_guard g(S().lock);
    auto it = S().toolbars.find(id);
    return it == S().toolbars.end() ? nullptr : &it->second;
}

void CResources::AddString(int id, const CString& text)
{
    std::lock_guard g(S().lock);
    S().strings[id] = text;
}

CString CResources::String(int id)
{
    std::lock_guard g(S().lock);
    auto it = S().strings.find(id);
    return it == S().strings.end() ? CString() : it->second;
}

void CResources::AddIcon(int id, std::function<CImageData()> draw)
{
    std::lock_guard g(S().lock);
    S().iconMakers[id] = std::move(draw);
    // The cached image is dropped so the next Icon call draws with the new function; a pointer
    // Icon returned before for this id no longer refers to a live image.
    S().icons.erase(id);
}

const CImageData* CResources::Icon(int id)
{
    std::lock_guard g(S().lock);
    auto it = S().icons.find(id);
    if (it != S().icons.end())
        return it->second.get();
    auto mk = S().iconMakers.find(id);
    if (mk == S().iconMakers.end())
        return nullptr;
    // The drawing function runs with the store's lock held, so it must not call any CResources
    // method.
    auto img = std::make_unique<CImageData>(mk->second());
    const CImageData* p = img.get();
    S().icons[id] = std::move(img);
    return p;
}

MenuTemplateItem MenuItem(const CString& text, UINT id)
{
    MenuTemplateItem m;
    m.text = text;
    m.id = id;
    return m;
}

// A default item has empty text and id 0, the form that marks a separator.
MenuTemplateItem MenuSeparator() { return MenuTemplateItem(); }

MenuTemplateItem MenuPopup(const CString& text, std::vector<MenuTemplateItem> items)
{
    MenuTemplateItem m;
    m.text = text;
    m.popup = std::move(items);
    return m;
}
