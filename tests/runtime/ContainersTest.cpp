/*
 * Checks ArrayList and LinkedList through their public calls, with std::vector values as the
 * reference for contents and order. The two items overloads flatten a container into a vector, so
 * one comparison covers count, order and values. The array tests cover growth, removal, sorting,
 * the 16-bit limit and iteration; the linked-list tests cover the sentinels, the found flag,
 * insertion and the position that get keeps between calls. Each test builds its own lists, so they
 * may run in any order.
 */
#include "runtime/os/LinkedList.h"
#include "runtime/os/List.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Walks by iterator and not by index, so that the reference reading does not go through get, whose
// kept position is itself under test.
template <typename T>
std::vector<T> items(const LinkedList<T>& list)
{
    std::vector<T> out;
    for (auto it = list.begin(); it != list.end(); ++it)
        out.push_back(*it);
    return out;
}

std::vector<int> items(ArrayList<int>& list)
{
    // isDone is asked before the first current, so an empty list yields an empty vector.
    std::vector<int> out;
    for (ArrayListIterator<int> it(&list); !it.isDone(); it.next())
        out.push_back(it.current());
    return out;
}

TEST(ArrayList, GrowsByFourAndKeepsOrder)
{
    ArrayList<int> list(0);
    EXPECT_EQ(list.getCapacity(), 0);
    // adds is the running total, not an increment: the fourth element still fits in capacity 4,
    // the fifth raises it to 8 and the ninth to 12.
    const struct { int adds; int capacity; } steps[] = {{1, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 12}};
    int added = 0;
    for (const auto& step : steps) {
        while (added < step.adds)
            EXPECT_EQ(list.add(added++ * 10), 0);
        EXPECT_EQ(list.getCapacity(), step.capacity) << "after " << step.adds << " adds";
    }
    EXPECT_EQ(items(list), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80}));
    EXPECT_EQ(list[8], 80);
}

TEST(ArrayList, RemoveMovesLaterElementsDown)
{
    ArrayList<int> list(2);
    list.remove(0); // empty: nothing
    EXPECT_EQ(list.getCount(), 0);
    for (int v : {1, 2, 3})
        list.add(v);
    list.remove(3); // index == count: nothing
    EXPECT_EQ(items(list), (std::vector<int>{1, 2, 3}));
    list.remove(0);
    EXPECT_EQ(items(list), (std::vector<int>{2, 3}));
    // After the first removal the list is {2, 3}, so index 1 is now the last element, 3, and
    // nothing is left to move down.
    list.remove(1);
    EXPECT_EQ(items(list), (std::vector<int>{2}));
}

TEST(ArrayList, SortsWithCStyleComparator)
{
    auto cmp = [](const void* a, const void* b) {
        // The sign of the difference gives the order; with values from 1 to 9 the subtraction
        // cannot overflow.
        return *static_cast<const int*>(a) - *static_cast<const int*>(b);
    };
    ArrayList<int> empty(0);
    empty.sort(cmp);
    EXPECT_EQ(empty.getCount(), 0);

    ArrayList<int> list(0);
    for (int v : {5, 3, 9, 1})
        list.add(v);
    list.sort(cmp);
    EXPECT_EQ(items(list), (std::vector<int>{1, 3, 5, 9}));

    // Strings need a sort that moves whole objects: swapping raw bytes, as qsort does, can break a
    // short string that points into itself.
    ArrayList<std::string> texts(0);
    for (const char* s : {"b", "c", "a"})
        texts.add(s);
    texts.sort([](const void* a, const void* b) {
        return static_cast<const std::string*>(a)->compare(*static_cast<const std::string*>(b));
    });
    EXPECT_EQ(texts[0], "a");
    EXPECT_EQ(texts[2], "c");
}

TEST(ArrayList, PointerListDoesNotOwnItsObjects)
{
    int a = 1, b = 2;
    {
        ArrayList<int*> list(0);
        list.add(&a);
        list.add(&b);
        // Only the pointer to a leaves the list; the one to b moves down to index 0.
        list.remove(0);
        EXPECT_EQ(list[0], &b);
    } // destroying the list must not touch a or b (ASan would see a bad free)
    EXPECT_EQ(a + b, 3);
}

TEST(ArrayList, CapacityDoesNotWrapAtTheSixteenBitLimit)
{
    // Starting at 65528, growth by four reaches 65532; the next step would be 65536, which is 0 in
    // sixteen bits. The capacity must stop at 65535 instead.
    ArrayList<unsigned char> list(65528);
    for (unsigned i = 0; i < ArrayList<unsigned char>::kMaxCount; ++i)
        ASSERT_EQ(list.add(static_cast<unsigned char>(i)), 0);
    EXPECT_EQ(list.getCount(), 65535);
    EXPECT_EQ(list.getCapacity(), 65535);
    // A full list refuses the element with -1 and keeps its count.
    EXPECT_EQ(list.add(1), -1);
    EXPECT_EQ(list.getCount(), 65535);
    // 65534 is 0xFFFE, so the stored byte is 254.
    EXPECT_EQ(list[65534], static_cast<unsigned char>(65534));
}

TEST(ArrayListIterator, EmptyIsDoneAndResetStartsAgain)
{
    ArrayList<int> list(0);
    ArrayListIterator<int> it(&list, 0);
    EXPECT_TRUE(it.isDone());
    list.add(7);
    list.add(8);
    EXPECT_FALSE(it.isDone()); // the count is read anew
    it.next();
    EXPECT_EQ(it.current(), 8);
    it.reset();
    EXPECT_EQ(it.current(), 7);
    ArrayListIterator<int> fromReference(list, 1);
    EXPECT_EQ(fromReference.current(), 8);
}

TEST(ArrayList, RangeForWalksTheElementsInPlace)
{
    ArrayList<int> empty(0);
    int seen = 0;
    for (int& v : empty)
        seen += v + 1;
    EXPECT_EQ(seen, 0);

    struct Record {
        int id;
        char payload[512];
    };
    ArrayList<Record> records(0);
    for (int id : {3, 1, 2, 5, 8}) // across a growth of the storage
        records.add(Record{id, {}});
    std::vector<int> ids;
    for (Record& r : records) {
        ids.push_back(r.id);
        r.id *= 10;
    }
    EXPECT_EQ(ids, (std::vector<int>{3, 1, 2, 5, 8}));
    EXPECT_EQ(records.get(4).id, 80); // written in place, not into a copy
    records.remove(0);
    // The const reference makes the loop use the const begin and end. The ids were multiplied by
    // ten above and the first record, 30, is gone.
    const ArrayList<Record>& view = records;
    ids.clear();
    for (const Record& r : view)
        ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<int>{10, 20, 50, 80}));
}

TEST(LinkedList, NewListIsEmptyAndEndYieldsTheDefault)
{
    LinkedList<int> numbers;
    LinkedList<std::string> texts;
    EXPECT_TRUE(numbers.isEmpty());
    EXPECT_EQ(numbers.getCount(), 0);
    EXPECT_EQ(numbers.size(), 0);
    EXPECT_TRUE(numbers.begin() == numbers.end());
    // Unlike in the standard containers, dereferencing end is defined here: it gives the default
    // value, while the arrow operator gives null.
    EXPECT_EQ(*numbers.end(), 0);
    EXPECT_EQ(*texts.end(), "");
    EXPECT_EQ(numbers.end().operator->(), nullptr);
    EXPECT_EQ(numbers.getCount(), 0);
}

TEST(LinkedList, FindAndRemoveSetTheFoundFlag)
{
    LinkedList<int> list{1, 2, 1, 3};
    // Only the first match goes; the second 1 stays.
    list.remove(1);
    EXPECT_TRUE(list.wasFound());
    EXPECT_EQ(items(list), (std::vector<int>{2, 1, 3}));
    list.remove(0); // 0 is only the sentinels' value
    EXPECT_FALSE(list.wasFound());
    EXPECT_EQ(list.getCount(), 3);
    EXPECT_TRUE(list.find(42) == list.end());
    EXPECT_FALSE(list.wasFound());
    EXPECT_EQ(*list.find(3), 3);
    EXPECT_TRUE(list.wasFound());

    int a = 0;
    LinkedList<int*> pointers;
    pointers.append(&a);
    // Null is the default value of a pointer element, so a search that looked at the sentinels
    // would wrongly match here.
    pointers.remove(nullptr);
    EXPECT_FALSE(pointers.wasFound());
    EXPECT_EQ(pointers.getCount(), 1);
}

TEST(LinkedList, InsertAtEveryKindOfPosition)
{
    LinkedList<int> list{10, 20};
    // insert places the value after the given position, so the front is reached through
    // beforeBegin; end appends.
    EXPECT_EQ(*list.insert(5, list.beforeBegin()), 5);
    EXPECT_EQ(*list.insert(30, list.end()), 30);
    EXPECT_EQ(*list.insert(15, list.begin()), 15); // after the first element
    EXPECT_EQ(items(list), (std::vector<int>{5, 15, 10, 20, 30}));
    // The answer is the first element equal to the value.
    auto it = list.insert(10, list.find(20));
    // The new 10 is at index 4, but the iterator returned is on the older 10 at index 2. With
    // duplicates it does not identify the inserted node.
    EXPECT_TRUE(it == list.find(10));
    EXPECT_EQ(items(list), (std::vector<int>{5, 15, 10, 20, 10, 30}));
    // An iterator on no node inserts nothing.
    list.insert(99, LinkedList<int>::Iterator());
    EXPECT_EQ(list.getCount(), 6);
}

TEST(LinkedList, GetGrowsWithDefaultValues)
{
    LinkedList<int> list{7};
    // Indexes 1 to 3 do not exist yet: get appends default values up to index 3 and returns a
    // reference, through which 9 is stored.
    list.get(3) = 9;
    EXPECT_EQ(items(list), (std::vector<int>{7, 0, 0, 9}));
    LinkedList<std::string> texts;
    texts.get(0) = "x";
    EXPECT_EQ(texts.getCount(), 1);
    EXPECT_EQ(texts.get(0), "x");
}

// get keeps the position it last reached; every change to the list must
// leave get answering the element now at each index.
TEST(LinkedList, GetByIndexFollowsEveryChange)
{
    using Change = void (*)(LinkedList<int>&, std::vector<int>&);
    // Each change alters the list and its reference vector alike; lambdas without captures convert
    // to the plain function pointer.
    const struct {
        const char* name;
        Change change;
    } changes[] = {
        {"append", [](LinkedList<int>& l, std::vector<int>& v) { l.append(90); v.push_back(90); }},
        {"prepend", [](LinkedList<int>& l, std::vector<int>& v) { l.prepend(91); v.insert(v.begin(), 91); }},
        {"insert after the third",
         [](LinkedList<int>& l, std::vector<int>& v) { l.insert(92, l.find(20)); v.insert(v.begin() + 3, 92); }},
        {"remove the reached element", [](LinkedList<int>& l, std::vector<int>& v) { l.remove(30); v.erase(v.begin() + 3); }},
        {"remove the first", [](LinkedList<int>& l, std::vector<int>& v) { l.remove(0); v.erase(v.begin()); }},
        {"erase", [](LinkedList<int>& l, std::vector<int>& v) { l.erase(l.find(10)); v.erase(v.begin() + 1); }},
        {"clear and refill",
         [](LinkedList<int>& l, std::vector<int>& v) {
             l.clear();
             l.append(7);
             v = {7};
         }},
        {"assign", [](LinkedList<int>& l, std::vector<int>& v) { l = LinkedList<int>{5, 6}; v = {5, 6}; }},
        {"grow through get", [](LinkedList<int>& l, std::vector<int>& v) { l.get(7) = 77; v.resize(8); v[7] = 77; }},
        {"swap with a list walked to its end",
         [](LinkedList<int>& l, std::vector<int>& v) {
             LinkedList<int> other{8, 9};
             // Both lists hold a kept position before the swap, so one left behind would lead into
             // the other list's nodes.
             EXPECT_EQ(other.get(1), 9);
             l.swap(other);
             EXPECT_EQ(items(other), (std::vector<int>{0, 10, 20, 30, 40, 50}));
             EXPECT_EQ(other.get(4), 40);
             v = {8, 9};
         }},
        {"taken by another and refilled",
         [](LinkedList<int>& l, std::vector<int>& v) {
             // The list moved from must be empty and still take new elements.
             LinkedList<int> taken(std::move(l));
             EXPECT_EQ(taken.get(5), 50);
             EXPECT_TRUE(l.isEmpty());
             l.append(4);
             v = {4};
         }},
    };
    for (const auto& c : changes) {
        LinkedList<int> list{0, 10, 20, 30, 40, 50};
        std::vector<int> expected{0, 10, 20, 30, 40, 50};
        EXPECT_EQ(list.get(3), 30); // the position kept is index 3
        c.change(list, expected);
        // Stops on a wrong count, since the loops below index expected by the list's count.
        ASSERT_EQ(list.getCount(), static_cast<int>(expected.size())) << c.name;
        for (int i = 0; i < list.getCount(); ++i)
            EXPECT_EQ(list.get(i), expected[i]) << c.name << ", index " << i;
        // The forward pass leaves the kept position at the end, so this one asks for indexes
        // before it.
        for (int i = list.getCount() - 1; i >= 0; --i)
            EXPECT_EQ(list.get(i), expected[i]) << c.name << ", backwards, index " << i;
    }
    // A copy walks its own nodes.
    LinkedList<int> original{1, 2, 3};
    // Walking to index 2 before copying matters: a position copied as it is would point at the
    // original's node 3, removed below.
    EXPECT_EQ(original.get(2), 3);
    LinkedList<int> copy(original);
    original.remove(3);
    EXPECT_EQ(copy.get(2), 3);
    copy.get(1) = 20;
    EXPECT_EQ(original.get(1), 2);
}

TEST(LinkedList, CopyAssignClearAndCountConstruction)
{
    // The first argument is the count of values that follow; in braces, all four numbers would be
    // elements.
    LinkedList<int> original(3, 1, 2, 3);
    LinkedList<int> copy(original);
    copy.append(4);
    EXPECT_EQ(items(original), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(items(copy), (std::vector<int>{1, 2, 3, 4}));
    const LinkedList<int>& self = copy; // assignment to itself, through a reference
    copy = self;
    EXPECT_EQ(copy.getCount(), 4);
    copy = original;
    EXPECT_EQ(items(copy), (std::vector<int>{1, 2, 3}));
    copy.clear();
    // Clearing an already empty list must change nothing.
    copy.clear();
    EXPECT_EQ(copy.getCount(), 0);
    EXPECT_TRUE(copy.begin() == copy.end());

    auto it = original.begin();
    EXPECT_EQ(*it++, 1);
    EXPECT_EQ(*it, 2);
    ++it;
    ++it;
    ++it; // stays at the end
    EXPECT_TRUE(it == original.end());
}

} // namespace
