#include "runtime/os/LinkedList.h"
#include "runtime/os/List.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
    std::vector<int> out;
    for (ArrayListIterator<int> it(&list); !it.isDone(); it.next())
        out.push_back(it.current());
    return out;
}

TEST(ArrayList, GrowsByFourAndKeepsOrder)
{
    ArrayList<int> list(0);
    EXPECT_EQ(list.getCapacity(), 0);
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
    list.remove(1);
    EXPECT_EQ(items(list), (std::vector<int>{2}));
}

TEST(ArrayList, SortsWithCStyleComparator)
{
    auto cmp = [](const void* a, const void* b) {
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
        list.remove(0);
        EXPECT_EQ(list[0], &b);
    } // destroying the list must not touch a or b (ASan would see a bad free)
    EXPECT_EQ(a + b, 3);
}

TEST(ArrayList, CapacityDoesNotWrapAtTheSixteenBitLimit)
{
    ArrayList<unsigned char> list(65528);
    for (unsigned i = 0; i < ArrayList<unsigned char>::kMaxCount; ++i)
        ASSERT_EQ(list.add(static_cast<unsigned char>(i)), 0);
    EXPECT_EQ(list.getCount(), 65535);
    EXPECT_EQ(list.getCapacity(), 65535);
    EXPECT_EQ(list.add(1), -1);
    EXPECT_EQ(list.getCount(), 65535);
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

TEST(LinkedList, NewListIsEmptyAndEndYieldsTheDefault)
{
    LinkedList<int> numbers;
    LinkedList<std::string> texts;
    EXPECT_TRUE(numbers.isEmpty());
    EXPECT_EQ(numbers.getCount(), 0);
    EXPECT_EQ(numbers.size(), 0);
    EXPECT_TRUE(numbers.begin() == numbers.end());
    EXPECT_EQ(*numbers.end(), 0);
    EXPECT_EQ(*texts.end(), "");
    EXPECT_EQ(numbers.end().operator->(), nullptr);
    EXPECT_EQ(numbers.getCount(), 0);
}

TEST(LinkedList, FindAndRemoveSetTheFoundFlag)
{
    LinkedList<int> list{1, 2, 1, 3};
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
    pointers.remove(nullptr);
    EXPECT_FALSE(pointers.wasFound());
    EXPECT_EQ(pointers.getCount(), 1);
}

TEST(LinkedList, InsertAtEveryKindOfPosition)
{
    LinkedList<int> list{10, 20};
    EXPECT_EQ(*list.insert(5, list.beforeBegin()), 5);
    EXPECT_EQ(*list.insert(30, list.end()), 30);
    EXPECT_EQ(*list.insert(15, list.begin()), 15); // after the first element
    EXPECT_EQ(items(list), (std::vector<int>{5, 15, 10, 20, 30}));
    // The answer is the first element equal to the value.
    auto it = list.insert(10, list.find(20));
    EXPECT_TRUE(it == list.find(10));
    EXPECT_EQ(items(list), (std::vector<int>{5, 15, 10, 20, 10, 30}));
    // An iterator on no node inserts nothing.
    list.insert(99, LinkedList<int>::Iterator());
    EXPECT_EQ(list.getCount(), 6);
}

TEST(LinkedList, GetGrowsWithDefaultValues)
{
    LinkedList<int> list{7};
    list.get(3) = 9;
    EXPECT_EQ(items(list), (std::vector<int>{7, 0, 0, 9}));
    LinkedList<std::string> texts;
    texts.get(0) = "x";
    EXPECT_EQ(texts.getCount(), 1);
    EXPECT_EQ(texts.get(0), "x");
}

TEST(LinkedList, CopyAssignClearAndCountConstruction)
{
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
