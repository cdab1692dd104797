// Menus (a menu bar of popups, items with run-time texts, enabled and check states) and
// accelerator tables.
#pragma once

#include <memory>
#include <vector>

#include "foundation/CString.h"
#include "platform/Resources.h"
#include "platform/WinTypes.h"

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;

class CMenu {
public:
    struct Item {
        UINT id = 0;
        CString text;
        UINT flags = 0;
        std::unique_ptr<CMenu> popup;
        bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
        bool IsEnabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) == 0; }
    };

    CMenu() = default;
    bool LoadMenu(int resourceId);
    bool AppendMenu(UINT flags, UINT id = 0, const CString& text = CString());
    bool AppendPopup(const CString& text, std::unique_ptr<CMenu> popup);

    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    CMenu* GetSubMenu(int pos) const;
    CString GetMenuString(UINT idOrPos, UINT flags) const;
    UINT GetMenuState(UINT idOrPos, UINT flags) const;
    // Previous state (MF_GRAYED etc.), or -1 (as unsigned) when there is no such item.
    UINT EnableMenuItem(UINT idOrPos, UINT flags);
    UINT CheckMenuItem(UINT idOrPos, UINT flags);
    bool ModifyMenu(UINT idOrPos, UINT flags, UINT newId, const CString& text);

    // Finds an item by command anywhere below this menu.
    Item* FindItem(UINT id, CMenu** owner = nullptr, int* pos = nullptr);
    const Item* FindItem(UINT id) const;
    Item* ItemAt(int pos) { return pos >= 0 && pos < GetMenuItemCount() ? &m_items[pos] : nullptr; }
    const std::vector<Item>& Items() const { return m_items; }

    // The window the menu bar belongs to (set by CWnd::SetMenu), told about changes.
    void SetWindow(CWnd* wnd);
    CWnd* Window() const { return m_window; }

private:
    Item* Locate(UINT idOrPos, UINT flags);
    void Touch();

    std::vector<Item> m_items;
    CWnd* m_window = nullptr;
    CMenu* m_parentMenu = nullptr;
};

class CAccelTable {
public:
    CAccelTable() = default;
    explicit CAccelTable(std::vector<AccelEntry> entries) : m_entries(std::move(entries)) {}
    bool Load(int resourceId);
    // Command of a key with modifiers, or 0.
    UINT Find(UINT vk, unsigned mods) const;
    const std::vector<AccelEntry>& Entries() const { return m_entries; }

private:
    std::vector<AccelEntry> m_entries;
};
