/*
 * Checks KList, a doubly linked list whose items derive from KListItem and carry their owner,
 * neighbours and index, along with the codes carried by KX exceptions. Items are allocated on the
 * heap and handed to the list, which deletes whatever it still holds on DeleteAll or when it is
 * destroyed. Remove and Reset give items up without deleting them. Item counts its own destruction
 * through an optional counter, so each test can tell unlinking apart from deleting. Values walks
 * the list and checks every link, each index and the count as it gathers values.
 */
#include <vector>

#include <gtest/gtest.h>

#include "foundation/KList.h"
#include "foundation/KX.h"

namespace {

// An item that counts its own destruction.
struct Item : KListItem {
    // Deaths may be null, in which case nothing is counted.
    explicit Item(int v, int* deaths = nullptr) : value(v), deaths(deaths) {}
    ~Item() override
    {
        if (deaths)
            ++*deaths;
    }
    int value;
    int* deaths;
};

// Values head to tail, checking every link and the count on the way.
std::vector<int> Values(const KList& list)
{
    std::vector<int> out;
    const KListItem* prev = nullptr;
    int n = 0;
    // Each item's index must match its place, so GetIndex has to stay right after every insert and
    // removal.
    for (KListItem* p = list.GetHead(); p; p = p->GetNext(), ++n) {
        EXPECT_EQ(p->GetOwner(), &list);
        EXPECT_EQ(p->GetPrev(), prev);
        EXPECT_EQ(p->GetIndex(), n);
        out.push_back(static_cast<Item*>(p)->value);
        prev = p;
    }
    // The tail must be the last item visited, and the count must equal the number walked.
    EXPECT_EQ(list.GetTail(), prev);
    EXPECT_EQ(list.GetCount(), n);
    return out;
}

void Fill(KList& list, std::initializer_list<int> values)
{
    // The list takes ownership of each item and deletes it when the list goes out of scope.
    for (int v : values)
        list.Add(new Item(v));
}

} // namespace

TEST(KXTest, CodesTravelWithTheException)
{
    try {
        throw KXPersistent(KX_BAD_TAG);
    } catch (const KX& e) {
        EXPECT_EQ(e.GetCode(), 3009);
    }
    try {
        throw KXStream(KX_WRITE_FAILED);
    } catch (const KX& e) {
        EXPECT_EQ(e.m_code, 3005);
        EXPECT_EQ(static_cast<const KXStream&>(e).GetExtra(), 0);
    }
    // what() must return text, not an empty string.
    EXPECT_STRNE(KX(KX_READ_FAILED).what(), "");
}

TEST(KListTest, InsertPositionsInAListOfThree)
{
    struct Case {
        int index;
        int result;
        std::vector<int> order;
    };
    // An index below zero or past the count appends at the end and returns the count, 3. Otherwise
    // the returned value is the position the item landed at.
    const Case cases[] = {
        {0, 0, {9, 1, 2, 3}},
        {1, 1, {1, 9, 2, 3}},
        {2, 2, {1, 2, 9, 3}},
        {3, 3, {1, 2, 3, 9}},
        {-1, 3, {1, 2, 3, 9}},
        {57, 3, {1, 2, 3, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        KList list;
        Fill(list, {1, 2, 3});
        auto* item = new Item(9);
        EXPECT_EQ(list.Insert(item, c.index), c.result);
        EXPECT_EQ(Values(list), c.order);
        EXPECT_EQ(item->GetIndex(), c.result);
    }
}

TEST(KListTest, InsertIntoEmptyListMakesHeadAndTail)
{
    // On an empty list any index puts the item at 0, as both head and tail.
    for (int index : {-1, 0, 5}) {
        KList list;
        auto* item = new Item(1);
        EXPECT_EQ(list.Insert(item, index), 0);
        EXPECT_EQ(list.GetHead(), item);
        EXPECT_EQ(list.GetTail(), item);
        EXPECT_EQ(Values(list), std::vector<int>{1});
    }
}

TEST(KListTest, InsertRefusesNullAndOwnedItems)
{
    KList a, b;
    Fill(a, {1, 2});
    Fill(b, {3});
    // A null item, another list's item or the list's own item is refused with -1, and both lists
    // stay as they were.
    EXPECT_EQ(a.Insert(nullptr, 0), -1);
    EXPECT_EQ(a.Insert(b.GetHead(), 0), -1);
    EXPECT_EQ(a.Insert(a.GetTail(), 0), -1);
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2}));
    EXPECT_EQ(Values(b), std::vector<int>{3});
}

TEST(KListTest, InsertBeforeAndAfter)
{
    KList list, other;
    Fill(list, {1, 2, 3});
    Fill(other, {7});
    KListItem* second = list.GetAt(1);

    list.InsertBefore(new Item(10), second);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 10, 2, 3}));
    list.InsertAfter(new Item(20), second);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 10, 2, 20, 3}));
    list.InsertBefore(new Item(0), list.GetHead());
    list.InsertAfter(new Item(99), list.GetTail());
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 10, 2, 20, 3, 99}));
    // A null position means the front for InsertBefore and the end for InsertAfter.
    list.InsertBefore(new Item(-1), nullptr);
    list.InsertAfter(new Item(100), nullptr);
    EXPECT_EQ(Values(list), (std::vector<int>{-1, 0, 1, 10, 2, 20, 3, 99, 100}));

    // A position of another list, an owned item or no item: nothing happens.
    int deaths = 0;
    // The counter lets the test delete stray itself once it has checked that the list never took
    // it.
    auto* stray = new Item(5, &deaths);
    // Each call below is refused: a position in another list, an item already owned, or a null
    // item.
    list.InsertBefore(stray, other.GetHead());
    list.InsertAfter(stray, other.GetHead());
    list.InsertAfter(other.GetHead(), list.GetHead());
    list.InsertBefore(nullptr, list.GetHead());
    EXPECT_EQ(stray->GetOwner(), nullptr);
    EXPECT_EQ(list.GetCount(), 9);
    EXPECT_EQ(Values(other), std::vector<int>{7});
    delete stray;
    EXPECT_EQ(deaths, 1);
}

TEST(KListTest, RemoveUnlinksWithoutDeleting)
{
    int deaths = 0;
    KList list, other;
    for (int v : {1, 2, 3, 4})
        list.Add(new Item(v, &deaths));
    Fill(other, {8});

    KListItem* head = list.GetHead();
    // Remove returns the item cut loose, with no owner, no next and index -1, but does not delete
    // it.
    EXPECT_EQ(list.Remove(head), head);
    EXPECT_EQ(head->GetOwner(), nullptr);
    EXPECT_EQ(head->GetNext(), nullptr);
    EXPECT_EQ(head->GetIndex(), -1);
    KListItem* tail = list.GetTail();
    EXPECT_EQ(list.Remove(tail), tail);
    EXPECT_EQ(Values(list), (std::vector<int>{2, 3}));

    // Null, an item already removed, or an item of another list all give nullptr.
    EXPECT_EQ(list.Remove(nullptr), nullptr);
    EXPECT_EQ(list.Remove(head), nullptr);
    EXPECT_EQ(list.Remove(other.GetHead()), nullptr);
    EXPECT_EQ(Values(other), std::vector<int>{8});
    EXPECT_EQ(deaths, 0);
    delete head;
    delete tail;
    EXPECT_EQ(deaths, 2);
}

TEST(KListTest, DeleteAndItemDestructorKeepTheListConsistent)
{
    int deaths = 0;
    KList list;
    for (int v : {1, 2, 3, 4})
        list.Add(new Item(v, &deaths));

    // Deleting an item that is still linked takes it out of its list first, so the list stays
    // whole.
    delete list.GetAt(1); // still linked: leaves its list first
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3, 4}));
    EXPECT_TRUE(list.Delete(list.GetTail()));
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(deaths, 2);

    Item outside(5);
    // Delete returns false for an item it does not hold and leaves that item alone, which matters
    // for this stack object.
    EXPECT_FALSE(list.Delete(&outside));
    EXPECT_FALSE(list.Delete(nullptr));

    list.DeleteAll();
    EXPECT_EQ(deaths, 4);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHead(), nullptr);
    // After DeleteAll the list can be used again.
    list.Add(new Item(6, &deaths)); // still usable
    EXPECT_EQ(Values(list), std::vector<int>{6});
}

TEST(KListTest, DestroyingTheListDeletesEveryItem)
{
    int deaths = 0;
    {
        KList list;
        for (int v : {1, 2, 3})
            list.Add(new Item(v, &deaths));
    }
    // Leaving the scope deleted all three items.
    EXPECT_EQ(deaths, 3);
}

TEST(KListTest, AppendMovesEverythingAndEmptiesTheSource)
{
    KList a, b, empty;
    Fill(a, {1, 2});
    Fill(b, {3, 4, 5});
    a.Append(b);
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(b.GetCount(), 0);
    EXPECT_EQ(b.GetHead(), nullptr);
    EXPECT_EQ(b.GetTail(), nullptr);

    a.Append(empty);
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3, 4, 5}));
    empty.Append(a);
    EXPECT_EQ(Values(empty), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(a.IsEmpty());

    // Appending a list to itself is refused instead of turning the list into a ring.
    empty.Append(empty); // onto itself: refused rather than making a ring
    EXPECT_EQ(Values(empty), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(KListTest, ResetForgetsWithoutTouching)
{
    int deaths = 0;
    KList list;
    auto* item = new Item(1, &deaths);
    list.Add(item);
    // Reset empties the list without deleting its items or unlinking them.
    list.Reset();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(deaths, 0);
    // Reset leaves the item's own links alone: it still names its former list.
    EXPECT_EQ(item->GetOwner(), &list);
    // The item can still be deleted after the Reset and is counted once.
    delete item;
    EXPECT_EQ(deaths, 1);
}

TEST(KListTest, GetAtIndexOfAndSearch)
{
    KList a, b;
    Fill(a, {10, 20, 30});
    Fill(b, {40});
    EXPECT_EQ(a.GetAt(-1), nullptr);
    EXPECT_EQ(a.GetAt(3), nullptr);
    EXPECT_EQ(static_cast<Item*>(a.GetAt(2))->value, 30);
    EXPECT_EQ(a.IndexOf(a.GetTail()), 2);
    EXPECT_EQ(a.IndexOf(nullptr), -1);
    EXPECT_EQ(a.IndexOf(b.GetHead()), -1);
    Item loose(0);
    EXPECT_EQ(loose.GetIndex(), -1);
    EXPECT_EQ(loose.GetClassName(), CString("KListItem"));

    int sum = 0;
    // The user value is the address of sum, passed as uintptr_t and cast back inside, so the
    // result is 10 + 20 + 30.
    a.ForEach([](KListItem* p, uintptr_t user) { *reinterpret_cast<int*>(user) += static_cast<Item*>(p)->value; },
              reinterpret_cast<uintptr_t>(&sum));
    EXPECT_EQ(sum, 60);

    auto above = [](KListItem* p, uintptr_t limit) { return static_cast<Item*>(p)->value > static_cast<int>(limit); };
    int index = 99;
    // FindIf returns the first match and writes its index: above 15 that is 20, at index 1. With
    // no match it returns nullptr and writes -1, and the index pointer may be left out.
    EXPECT_EQ(a.FindIf(above, 15, &index), a.GetAt(1));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(a.FindIf(above, 30, &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(a.FindIf(above, 0), a.GetHead());
}
