// The binary form of a list: tag, count, then each item's own record, optionally preceded by
// the item's class name.
#include "foundation/CFileEx.h"
#include "foundation/CStringEx.h"
#include "foundation/KList.h"
#include "foundation/KX.h"

void KList::SaveItems(CFileEx& file) const
{
    file.WriteDword(ListTag);
    file.WriteLong(m_count);
    for (KListItem* p = m_head; p; p = p->m_next)
        p->Save(file);
}

void KList::SaveNamedItems(CFileEx& file) const
{
    file.WriteDword(ListTag);
    file.WriteLong(m_count);
    for (KListItem* p = m_head; p; p = p->m_next) {
        CStringEx(p->GetClassName()).Save(file);
        p->Save(file);
    }
}

void KList::LoadItems(CFileEx& file, ItemFactory factory, uintptr_t context)
{
    DeleteAll();
    if (file.ReadDword() != ListTag)
        throw KXPersistent(KX_BAD_TAG);
    const int32_t count = file.ReadLong();
    const CString noName;
    for (int32_t i = 0; i < count; ++i) {
        KListItem* item = factory(noName, context);
        if (!item)
            throw KXPersistent(KX_BAD_TAG);
        Add(item);
        item->Load(file);
    }
}

void KList::LoadNamedItems(CFileEx& file, ItemFactory factory, uintptr_t context)
{
    DeleteAll();
    if (file.ReadDword() != ListTag)
        throw KXPersistent(KX_BAD_TAG);
    const int32_t count = file.ReadLong();
    // Each item starts with a name record of at least 8 bytes: a damaged count is caught here.
    if (count > 0)
        file.RequireBytes(static_cast<uint64_t>(count) * 8u);
    for (int32_t i = 0; i < count; ++i) {
        CStringEx name;
        name.Load(file);
        KListItem* item = factory(name, context); // null: a class this reader does not know
        if (!item)
            throw KXPersistent(KX_BAD_TAG);
        Add(item);
        item->Load(file);
    }
}
