/*
 * Keeps items in an intrusive doubly linked list with a count, where each item stores its owner,
 * next and previous pointers. Every insert form goes through Accepts, which refuses null and owned
 * items, and then links through LinkFirst, LinkLast or LinkBefore. Remove unlinks an item and
 * clears its pointers. Delete and the list destructor free the items, and an item's own destructor
 * unlinks it from whatever list still owns it.
 */
#include "foundation/KList.h"

void KPersistent::Load(CFileEx&) {}
void KPersistent::Save(CFileEx&) {}

KListItem::~KListItem()
{
    // Delete calls Remove before delete, so m_owner is already null here and the item is not
    // unlinked twice.
    if (m_owner)
        m_owner->Remove(this);
}

const CString& KListItem::GetClassName() const
{
    // A function-local static, so the returned reference stays valid.
    static const CString name("KListItem");
    return name;
}

int KListItem::GetIndex() const
{
    return m_owner ? m_owner->IndexOf(this) : -1;
}

KList::~KList()
{
    DeleteAll();
}

void KList::LinkFirst(KListItem* item)
{
    item->m_owner = this;
    item->m_prev = nullptr;
    item->m_next = m_head;
    if (m_head)
        m_head->m_prev = item;
    else
        m_tail = item;
    m_head = item;
    ++m_count;
}

void KList::LinkLast(KListItem* item)
{
    item->m_owner = this;
    item->m_next = nullptr;
    item->m_prev = m_tail;
    if (m_tail)
        m_tail->m_next = item;
    else
        m_head = item;
    m_tail = item;
    ++m_count;
}

// Callers pass a position in this list; a non-head position always has a previous item to link
// after.
void KList::LinkBefore(KListItem* item, KListItem* position)
{
    if (position == m_head) {
        LinkFirst(item);
        return;
    }
    item->m_owner = this;
    item->m_next = position;
    item->m_prev = position->m_prev;
    position->m_prev->m_next = item;
    position->m_prev = item;
    ++m_count;
}

int KList::Insert(KListItem* item, int index)
{
    if (!Accepts(item))
        return -1;
    // An empty list puts the item at 0 whatever index says.
    if (m_count == 0) {
        LinkLast(item);
        return 0;
    }
    if (index == 0) {
        LinkFirst(item);
        return 0;
    }
    // Out of range means append: with 3 items, index 5 or -1 puts the item at 3.
    if (index < 0 || index >= m_count) {
        const int old = m_count;
        LinkLast(item);
        return old;
    }
    LinkBefore(item, GetAt(index));
    return index;
}

void KList::Add(KListItem* item)
{
    Insert(item, -1);
}

void KList::InsertBefore(KListItem* item, KListItem* position)
{
    // A position from another list is refused, and a null position means the head.
    if (!Accepts(item) || (position && position->m_owner != this))
        return;
    if (!position)
        LinkFirst(item);
    else
        LinkBefore(item, position);
}

void KList::InsertAfter(KListItem* item, KListItem* position)
{
    if (!Accepts(item) || (position && position->m_owner != this))
        return;
    // A null position means the tail.
    if (!position || position == m_tail)
        LinkLast(item);
    else
        LinkBefore(item, position->m_next);
}

KListItem* KList::Remove(KListItem* item)
{
    if (!item || item->m_owner != this)
        return nullptr;
    if (item->m_prev)
        item->m_prev->m_next = item->m_next;
    else
        m_head = item->m_next;
    if (item->m_next)
        item->m_next->m_prev = item->m_prev;
    else
        m_tail = item->m_prev;
    // Cleared links let the item be inserted again, here or in another list.
    item->m_owner = nullptr;
    item->m_next = nullptr;
    item->m_prev = nullptr;
    --m_count;
    return item;
}

bool KList::Delete(KListItem* item)
{
    if (!Remove(item))
        return false;
    delete item;
    return true;
}

void KList::DeleteAll()
{
    // Each Delete moves m_head on, so the loop ends on an empty list.
    while (m_head)
        Delete(m_head);
}

void KList::Reset()
{
    // Only the list forgets its items; their links and owner pointers stay as they are.
    m_count = 0;
    m_head = nullptr;
    m_tail = nullptr;
}

void KList::Append(KList& other)
{
    // Appending a list to itself would link it into a ring; it is refused.
    if (&other == this || other.m_count == 0)
        return;
    // Items are given their new owner before the splice; this walk takes time in proportion to the
    // other list's length.
    for (KListItem* p = other.m_head; p; p = p->m_next)
        p->m_owner = this;
    if (m_tail) {
        m_tail->m_next = other.m_head;
        other.m_head->m_prev = m_tail;
    } else {
        m_head = other.m_head;
    }
    m_tail = other.m_tail;
    m_count += other.m_count;
    other.Reset();
}

KListItem* KList::GetAt(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    KListItem* p = m_head;
    // A walk from the head, so the cost grows with index.
    while (index-- > 0)
        p = p->m_next;
    return p;
}

int KList::IndexOf(const KListItem* item) const
{
    // The owner check returns -1 for a foreign item without walking the list.
    if (!item || item->m_owner != this)
        return -1;
    int index = 0;
    for (const KListItem* p = m_head; p; p = p->m_next, ++index)
        if (p == item)
            return index;
    return -1;
}

void KList::ForEach(ItemFunction function, uintptr_t user) const
{
    for (KListItem* p = m_head; p;) {
        // next is read before the call, so function may remove or delete the current item.
        KListItem* next = p->m_next;
        function(p, user);
        p = next;
    }
}

KListItem* KList::FindIf(ItemPredicate predicate, uintptr_t user, int* index) const
{
    int i = 0;
    for (KListItem* p = m_head; p; p = p->m_next, ++i) {
        if (predicate(p, user)) {
            if (index)
                *index = i;
            return p;
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}
