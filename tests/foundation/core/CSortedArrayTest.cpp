#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/CSortedArray.h"
#include "foundation/MulDivRound.h"

namespace {

// A key that decides the order and a tag that shows where equal elements went.
struct Elem {
    int key = 0;
    char tag = '?';
};

int CompareKeys(const Elem& a, const Elem& b, intptr_t, intptr_t)
{
    return a.key - b.key;
}

std::string Tags(const CArrayEx<Elem>& array)
{
    std::string s;
    for (const Elem& e : array)
        s += e.tag;
    return s;
}

CSortedArray<Elem> Make(const std::vector<Elem>& elems)
{
    CSortedArray<Elem> array(CompareKeys);
    for (const Elem& e : elems)
        array.Add(e);
    return array;
}

} // namespace

TEST(MulDivRoundTest, Table)
{
    const struct {
        int32_t a, b, c, result;
    } cases[] = {
        // 1 * 1 / 3: remainder 1 reaches 3 / 2 = 1, so it rounds up.
        {12, 96, 72, 16}, {10, 96, 72, 13}, {7, 3, 2, 11}, {-7, 3, 2, -10}, {9, 96, 72, 12},
        {1, 1, 3, 1},     {2, 1, 3, 1},     {0, 5, 7, 0},  {5, 1, 0, 0},    {-12, 96, 72, -16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDivRound(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST(CArrayExTest, BasicsAndIndexChecks)
{
    CArrayEx<int> a;
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.Add(5), 0);
    EXPECT_EQ(a.Add(7), 1);
    a.InsertAt(1, 6, 2);
    EXPECT_EQ((std::vector<int>(a.begin(), a.end())), (std::vector<int>{5, 6, 6, 7}));
    a.RemoveAt(1, 2);
    EXPECT_EQ(a.GetUpperBound(), 1);
    a.InsertAt(4, 9); // beyond the end: grows up to it
    EXPECT_EQ((std::vector<int>(a.begin(), a.end())), (std::vector<int>{5, 7, 0, 0, 9}));
    a.SetAtGrow(6, 1);
    EXPECT_EQ(a.GetSize(), 7);
    EXPECT_EQ(a[6], 1);

    CArrayEx<int> b;
    b.Copy(a);
    EXPECT_EQ(b.Append(a), 7);
    EXPECT_EQ(b.GetSize(), 14);
    b.SetSize(2);
    EXPECT_EQ(b.GetSize(), 2);

    EXPECT_THROW(a[7], CInvalidArgException);
    EXPECT_THROW(a.GetAt(-1), CInvalidArgException);
    EXPECT_THROW(a.SetAt(7, 0), CInvalidArgException);
    EXPECT_THROW(a.RemoveAt(6, 2), CInvalidArgException);
    EXPECT_THROW(a.InsertAt(-1, 0), CInvalidArgException);
    a.RemoveAll();
    EXPECT_THROW(a.ElementAt(0), CInvalidArgException);
}

TEST(CSortedArrayTest, InsertIntoEmptyAndBeforeTheEqualElement)
{
    CSortedArray<Elem> array(CompareKeys);
    EXPECT_EQ(array.InsertSorted({5, 'a'}), 0);
    EXPECT_EQ(array.InsertSorted({5, 'b'}), 0);
    EXPECT_EQ(Tags(array), "ba");
}

TEST(CSortedArrayTest, InsertPositionsFollowTheBinarySearch)
{
    struct Case {
        std::vector<Elem> before;
        Elem element;
        int count;
        int index;
        std::string after;
    };
    const Case cases[] = {
        {{{1, 'a'}, {3, 'b'}, {5, 'c'}}, {0, 'N'}, 1, 0, "Nabc"},
        {{{1, 'a'}, {3, 'b'}, {5, 'c'}}, {2, 'N'}, 1, 1, "aNbc"},
        {{{1, 'a'}, {3, 'b'}, {5, 'c'}}, {4, 'N'}, 1, 2, "abNc"},
        {{{1, 'a'}, {3, 'b'}, {5, 'c'}}, {9, 'N'}, 1, 3, "abcN"},
        {{{1, 'a'}, {3, 'b'}, {5, 'c'}}, {3, 'N'}, 2, 1, "aNNbc"},
        // Several equal elements: the new one goes before whichever the search met first.
        // Four 2s: mid = 3 / 2 = 1, so it lands before the second of them.
        {{{2, 'a'}, {2, 'b'}, {2, 'c'}, {2, 'd'}}, {2, 'N'}, 1, 1, "aNbcd"},
        // 1 2 2 2 9: mid = 2 hits the middle 2.
        {{{1, 'a'}, {2, 'b'}, {2, 'c'}, {2, 'd'}, {9, 'e'}}, {2, 'N'}, 1, 2, "abNcde"},
        // 1 1 1 2 2: mid = 2 (a 1) is below, then lo = 3, mid = 3 finds the first 2.
        {{{1, 'a'}, {1, 'b'}, {1, 'c'}, {2, 'd'}, {2, 'e'}}, {2, 'N'}, 1, 3, "abcNde"},
        // 1 2 2 2 2 2 2 2: mid = 3 finds a 2 in the middle of the run.
        {{{1, 'a'}, {2, 'b'}, {2, 'c'}, {2, 'd'}, {2, 'e'}, {2, 'f'}, {2, 'g'}, {2, 'h'}}, {2, 'N'}, 1, 3, "abcNdefgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        CSortedArray<Elem> array = Make(c.before);
        EXPECT_EQ(array.InsertSorted(c.element, c.count), c.index);
        EXPECT_EQ(Tags(array), c.after);
    }
}

TEST(CSortedArrayTest, InsertUsesContextsMinusOneAndZero)
{
    static std::vector<std::pair<intptr_t, intptr_t>> seen;
    seen.clear();
    CSortedArray<int> array([](const int& a, const int& b, intptr_t c1, intptr_t c2) {
        seen.emplace_back(c1, c2);
        return a - b;
    });
    array.InsertSorted(1);
    array.InsertSorted(2);
    ASSERT_FALSE(seen.empty());
    for (const auto& p : seen)
        EXPECT_EQ(p, (std::pair<intptr_t, intptr_t>(-1, 0)));
    EXPECT_EQ(array.FindSorted(2), 1);
    EXPECT_EQ(array.FindSorted(3), -1);
}

TEST(CSortedArrayTest, QuickSortTieBreaks)
{
    struct Case {
        std::vector<Elem> before;
        std::string after;
    };
    const Case cases[] = {
        {{}, ""},
        {{{1, 'a'}}, "a"},
        {{{1, 'a'}, {2, 'b'}}, "ab"},
        {{{2, 'a'}, {1, 'b'}}, "ba"},
        // Three equal elements: the outer two change places.
        {{{7, 'a'}, {7, 'b'}, {7, 'c'}}, "cba"},
        // Traced by hand: pivot b; swaps a/d and b/c, then each half of two is swapped.
        {{{7, 'a'}, {7, 'b'}, {7, 'c'}, {7, 'd'}}, "cdab"},
        {{{7, 'a'}, {7, 'b'}}, "ba"},
        {{{3, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {3, 'e'}}, "bdcea"},
        {{{5, 'a'}, {4, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}}, "edcba"},
        {{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {2, 'e'}, {1, 'f'}}, "dbfeac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        CSortedArray<Elem> array = Make(c.before);
        array.QuickSort();
        EXPECT_EQ(Tags(array), c.after);
        for (int i = 1; i < array.GetSize(); ++i)
            EXPECT_LE(array[i - 1].key, array[i].key);
    }
}

TEST(CSortedArrayTest, QuickSortRangeAndContexts)
{
    // The contexts reach the compare function: here context 1 reverses the order.
    auto compare = [](const int& a, const int& b, intptr_t reverse, intptr_t) { return reverse ? b - a : a - b; };
    CSortedArray<int> array(compare);
    for (int v : {4, 9, 3, 8, 1, 7})
        array.Add(v);
    array.QuickSort(0, 0, 1, 3);
    EXPECT_EQ((std::vector<int>(array.begin(), array.end())), (std::vector<int>{4, 3, 8, 9, 1, 7}));
    array.QuickSort(1, 0);
    EXPECT_EQ((std::vector<int>(array.begin(), array.end())), (std::vector<int>{9, 8, 7, 4, 3, 1}));
    array.QuickSort(0, 0, 3, 3); // first >= last: nothing
    EXPECT_EQ(array[3], 4);
}

TEST(CSortedArrayTest, QuickSortCopiesThroughAssignment)
{
    // Elements whose assignment does work (back links in the model) see it on every move.
    struct Counted {
        int key = 0;
        int* assignments = nullptr;
        Counted() = default;
        Counted(int k, int* n) : key(k), assignments(n) {}
        Counted(const Counted&) = default;
        Counted& operator=(const Counted& o)
        {
            key = o.key;
            assignments = o.assignments;
            ++*assignments;
            return *this;
        }
    };
    int n = 0;
    CSortedArray<Counted> array([](const Counted& a, const Counted& b, intptr_t, intptr_t) { return a.key - b.key; });
    array.Add({2, &n});
    array.Add({1, &n});
    n = 0;
    array.QuickSort();
    EXPECT_EQ(array[0].key, 1);
    EXPECT_GE(n, 2);
}
