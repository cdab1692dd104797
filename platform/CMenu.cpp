/*
 * Builds menus as trees of CMenu objects: each item owns its popup through unique_ptr, and each
 * popup points back at its parent menu. Lookups by command search the whole tree depth first,
 * while lookups by position use only the menu's own items. Each change calls Touch, which walks up
 * to the root. Touch tells the window to redraw only when that root is the window's current menu.
 * The accelerator table is a flat list searched for an exact key and modifier match.
 */
#include "platform/CMenu.h"

#include "platform/CWnd.h"

namespace {

// Recurses into template popups; an item with id 0 and no text becomes a separator.
void Fill(CMenu& menu, const std::vector<MenuTemplateItem>& items)
{
    for (const auto& t : items) {
        if (!t.popup.empty()) {
            auto sub = std::make_unique<CMenu>();
            Fill(*sub, t.popup);
            menu.AppendPopup(t.text, std::move(sub));
        } else if (t.id == 0 && t.text.IsEmpty()) {
            menu.AppendMenu(MF_SEPARATOR);
        } else {
            menu.AppendMenu(MF_STRING | (t.grayed ? MF_GRAYED : 0), t.id, t.text);
        }
    }
}

} // namespace

bool CMenu::LoadMenu(int resourceId)
{
    const auto* items = CResources::Menu(resourceId);
    if (!items)
        return false;
    // Loading replaces the existing items instead of adding to them.
    m_items.clear();
    Fill(*this, *items);
    Touch();
    return true;
}

bool CMenu::AppendMenu(UINT flags, UINT id, const CString& text)
{
    Item it;
    // A separator always gets id 0, whatever id was passed.
    it.id = (flags & MF_SEPARATOR) ? 0 : id;
    it.text = text;
    it.flags = flags;
    m_items.push_back(std::move(it));
    Touch();
    return true;
}

bool CMenu::AppendPopup(const CString& text, std::unique_ptr<CMenu> popup)
{
    Item it;
    it.text = text;
    it.flags = MF_POPUP;
    // The parent link lets Touch from inside the popup reach the root, and the popup inherits the
    // root's window.
    popup->m_parentMenu = this;
    popup->m_window = m_window;
    it.popup = std::move(popup);
    m_items.push_back(std::move(it));
    Touch();
    return true;
}

CMenu* CMenu::GetSubMenu(int pos) const
{
    if (pos < 0 || pos >= GetMenuItemCount())
        return nullptr;
    return m_items[pos].popup.get();
}

CMenu::Item* CMenu::FindItem(UINT id, CMenu** owner, int* pos)
{
    // Searches depth first in item order, so the first match wins, even one inside an earlier
    // popup.
    for (int i = 0; i < GetMenuItemCount(); ++i) {
        Item& it = m_items[i];
        if (it.popup) {
            if (Item* found = it.popup->FindItem(id, owner, pos))
                return found;
        } else if (!it.IsSeparator() && it.id == id) {
            if (owner)
                *owner = this;
            if (pos)
                *pos = i;
            return &it;
        }
    }
    return nullptr;
}

const CMenu::Item* CMenu::FindItem(UINT id) const { return const_cast<CMenu*>(this)->FindItem(id); }

CMenu::Item* CMenu::Locate(UINT idOrPos, UINT flags)
{
    if (flags & MF_BYPOSITION)
        return ItemAt(static_cast<int>(idOrPos));
    return FindItem(idOrPos);
}

CString CMenu::GetMenuString(UINT idOrPos, UINT flags) const
{
    const Item* it = const_cast<CMenu*>(this)->Locate(idOrPos, flags);
    return it ? it->text : CString();
}

UINT CMenu::GetMenuState(UINT idOrPos, UINT flags) const
{
    const Item* it = const_cast<CMenu*>(this)->Locate(idOrPos, flags);
    // Returns the item's full flags, including MF_POPUP for a submenu.
    return it ? it->flags : static_cast<UINT>(-1);
}

UINT CMenu::EnableMenuItem(UINT idOrPos, UINT flags)
{
    Item* it = Locate(idOrPos, flags);
    if (!it)
        return static_cast<UINT>(-1);
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    // Only the grayed and disabled bits are replaced, so MF_ENABLED (0) clears both.
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    Touch();
    return old;
}

UINT CMenu::CheckMenuItem(UINT idOrPos, UINT flags)
{
    Item* it = Locate(idOrPos, flags);
    if (!it)
        return static_cast<UINT>(-1);
    UINT old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    Touch();
    return old;
}

bool CMenu::ModifyMenu(UINT idOrPos, UINT flags, UINT newId, const CString& text)
{
    Item* it = Locate(idOrPos, flags);
    if (!it)
        return false;
    // A popup item keeps its id; command lookups skip popups anyway.
    if (!it->popup)
        it->id = newId;
    it->text = text;
    // MF_POPUP is kept from the old flags, while grayed, disabled, checked and separator come only
    // from flags.
    it->flags = (it->flags & MF_POPUP) | (flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR));
    Touch();
    return true;
}

void CMenu::SetWindow(CWnd* wnd)
{
    // The window is pushed down to every submenu so that Touch finds it from any level.
    m_window = wnd;
    for (auto& it : m_items)
        if (it.popup)
            it.popup->SetWindow(wnd);
}

void CMenu::Touch()
{
    CMenu* top = this;
    while (top->m_parentMenu)
        top = top->m_parentMenu;
    // A menu not currently set on its window changes without a redraw request.
    if (top->m_window && top->m_window->GetMenu() == top)
        top->m_window->Changed(ChangeMenu);
}

bool CAccelTable::Load(int resourceId)
{
    const auto* e = CResources::Accelerators(resourceId);
    if (!e)
        return false;
    m_entries = *e;
    return true;
}

UINT CAccelTable::Find(UINT vk, unsigned mods) const
{
    // The first entry with exactly this key and these modifiers wins.
    for (const auto& e : m_entries)
        if (e.vk == vk && e.mods == mods)
            return e.command;
    return 0;
}
