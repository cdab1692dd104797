// Intrusive doubly linked list: each item carries its own links and a pointer to the list that
// owns it. A list owns its items and deletes them when it goes; an item leaves its list when it
// is destroyed. Plug-ins derive from KListItem, so the order of the virtual operations below is
// part of the contract with them.
#pragma once

#include <cstdint>

#include "foundation/CString.h"

class CFileEx;
class KList;

// Root of the persistent objects: load and save do nothing here.
class KPersistent {
public:
    virtual ~KPersistent() = default;
    virtual void Load(CFileEx& file);
    virtual void Save(CFileEx& file);
};

class KListItem : public KPersistent {
public:
    KListItem() = default;
    // A copy starts unlinked; assignment never touches the links.
    KListItem(const KListItem&) : KPersistent() {}
    KListItem& operator=(const KListItem&) { return *this; }
    ~KListItem() override;

    virtual const CString& GetClassName() const;
    // Position in the owner list, or -1 without owner.
    virtual int GetIndex() const;

    KList* GetOwner() const { return m_owner; }
    KListItem* GetNext() const { return m_next; }
    KListItem* GetPrev() const { return m_prev; }

private:
    friend class KList;
    friend struct PluginContractLayout; // checks the layout plug-ins rely on
    KList* m_owner = nullptr;
    KListItem* m_next = nullptr;
    KListItem* m_prev = nullptr;
};

class KList {
public:
    using ItemFunction = void (*)(KListItem* item, uintptr_t user);
    using ItemPredicate = bool (*)(KListItem* item, uintptr_t user);
    // Makes a new, unlinked item for the load forms; the class name is empty for LoadItems.
    using ItemFactory = KListItem* (*)(const CString& className, uintptr_t context);

    KList() = default;
    KList(const KList&) = delete;
    KList& operator=(const KList&) = delete;
    // Deletes every item, head first.
    virtual ~KList();

    // Moves all items of the other list to the end of this one; the other list ends empty.
    virtual void Append(KList& other);
    virtual void Add(KListItem* item);
    virtual int IndexOf(const KListItem* item) const;
    virtual KListItem* GetAt(int index) const;
    // Unlinks without deleting; null when the item is not in this list.
    virtual KListItem* Remove(KListItem* item);
    // Forgets all items without touching them (their links were handed elsewhere).
    virtual void Reset();

    // -1 when refused (null item, or one that has an owner); else the index it got.
    int Insert(KListItem* item, int index);
    void InsertBefore(KListItem* item, KListItem* position);
    void InsertAfter(KListItem* item, KListItem* position);
    bool Delete(KListItem* item);
    void DeleteAll();

    void ForEach(ItemFunction function, uintptr_t user) const;
    KListItem* FindIf(ItemPredicate predicate, uintptr_t user, int* index = nullptr) const;

    // Binary list form: tag 0x00010006, count, then each item's own record (the named form puts
    // the item's class name as a string record before it).
    void SaveItems(CFileEx& file) const;
    void SaveNamedItems(CFileEx& file) const;
    void LoadItems(CFileEx& file, ItemFactory factory, uintptr_t context);
    void LoadNamedItems(CFileEx& file, ItemFactory factory, uintptr_t context);

    int GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    KListItem* GetHead() const { return m_head; }
    KListItem* GetTail() const { return m_tail; }

    static constexpr uint32_t ListTag = 0x00010006;

private:
    friend struct PluginContractLayout; // checks the layout plug-ins rely on
    void LinkFirst(KListItem* item);
    void LinkLast(KListItem* item);
    void LinkBefore(KListItem* item, KListItem* position);
    bool Accepts(const KListItem* item) const { return item && !item->m_owner; }

    int32_t m_count = 0;
    KListItem* m_head = nullptr;
    KListItem* m_tail = nullptr;
};
