/*
 * Exercises the JSON element model: objects that keep their members in order, arrays that grow,
 * scalar values, and UnknownElement, which can hold any of these kinds. Values are compared
 * through the text a visitor renders, and member order through the names met while iterating.
 * Misuse is reported as a line on stdout and answered with a substitute value, so such calls are
 * wrapped in gtest's stdout capture, and one capture must be fetched before the next begins. Name
 * lookup changes at a size threshold, so the later object tests repeat their checks for small and
 * large objects.
 */
#include "runtime/json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using json::Array;
using json::Null;
using json::Object;
using json::UnknownElement;
using Text = json::TrivialType_T<std::string>;
using Signed = json::TrivialType_T<long>;
using Unsigned = json::TrivialType_T<unsigned long long>;

// A name that repeats is listed as often as it occurs, so comparing the result checks order and
// count together.
std::vector<std::string> names(const Object& o)
{
    std::vector<std::string> out;
    for (auto it = o.Begin(); it != o.End(); ++it)
        out.push_back(it->name);
    return out;
}

// Accept lets the element choose the visitor's overload for the kind it holds, and the rendering
// ends up in the visitor. The alignment is dropped here, so the test that needs it uses the
// visitor directly.
std::string textOf(const UnknownElement& e)
{
    UnknownElement::const_toStringVisitor v;
    e.Accept(v);
    return v.text;
}

TEST(JsonModel, AssigningAMemberTwiceKeepsItsPlace)
{
    Object o;
    o["Status"] = Text("first");
    o["Description"] = Text("d");
    // The name is already present, so this replaces the value where it stands: "Status" stays
    // ahead of "Description" and no third member appears.
    o["Status"] = Text("second");
    EXPECT_EQ(names(o), (std::vector<std::string>{"Status", "Description"}));
    EXPECT_EQ(textOf(o["Status"]), "second");
}

// This one name is exempt from the rule that names are unique: every assignment through the
// subscript adds a member, and so does Insert. The texts are read by iterating, because a
// subscript with this name does not simply pick an existing member.
TEST(JsonModel, LegacyMessageMayRepeat)
{
    Object o;
    for (const char* t : {"a", "b", "c"})
        o["Legacy Message"] = Text(t);
    EXPECT_EQ(o.Size(), 3u);
    std::vector<std::string> texts;
    for (auto it = o.Begin(); it != o.End(); ++it)
        texts.push_back(textOf(it->element));
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c"}));
    o.Insert(Object::Member("Legacy Message", Text("d")));
    EXPECT_EQ(o.Size(), 4u);
}

TEST(JsonModel, AppendKeepsExistingMembersAndReportsRepeats)
{
    Object target, other;
    target["Controller"] = Signed(0);
    other["Controller"] = Signed(7);
    other["Status"] = Text("Success");
    other["Model"] = Text("X");
    testing::internal::CaptureStdout();
    // One of the three names clashes. "Controller" keeps 0 instead of taking 7 and is reported
    // once; "Status" and "Model" go to the end in their source order, which gives 1 + 2 = 3
    // members.
    target.Append(other);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nObject member already exists\n");
    EXPECT_EQ(names(target), (std::vector<std::string>{"Controller", "Status", "Model"}));
    EXPECT_EQ(textOf(target["Controller"]), "0");
}

TEST(JsonModel, InsertAtAPositionAndRepeatedInsert)
{
    Object o;
    o["a"] = Signed(1);
    o["c"] = Signed(3);
    // The new member goes behind the one the position points at: Begin() is "a", so "b" lands
    // between "a" and "c". The iterator returned points at the new member.
    auto it = o.Insert(Object::Member("b", Signed(2)), o.Begin());
    EXPECT_EQ(it->name, "b");
    EXPECT_EQ(names(o), (std::vector<std::string>{"a", "b", "c"}));
    testing::internal::CaptureStdout();
    // A refused insert still returns a usable iterator, to the member that was already there, and
    // the value 9 is dropped.
    auto again = o.Insert(Object::Member("c", Signed(9)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nObject member already exists\n");
    EXPECT_EQ(again->name, "c");
    EXPECT_EQ(textOf(o["c"]), "3");
}

TEST(JsonModel, ArraysGrowAndReadOnlyAccessIsBounded)
{
    Array a;
    // Subscripting a modifiable array past its end grows it up to that index: index 5 on an empty
    // array gives elements 0 to 5, with a null at the new end.
    UnknownElement& last = a[5];
    EXPECT_EQ(a.Size(), 6u);
    EXPECT_TRUE(last.isNull());
    Array three;
    for (long v : {1L, 2L, 3L})
        three.Insert(Signed(v));
    // The const reference selects the read-only subscript, which cannot grow the array.
    const Array& ro = three;
    testing::internal::CaptureStdout();
    // Index 9 with three elements is reported and answered with the last element, so the reference
    // stays valid.
    const UnknownElement& e = ro[9];
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nArray out of bounds\n");
    EXPECT_EQ(textOf(e), "3");
    // With no last element to fall back on, an empty array answers with a null. The message is
    // captured only to keep it off the console; its text is not checked here.
    const Array empty;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(empty[0].isNull());
    testing::internal::GetCapturedStdout();
}

TEST(JsonModel, ReadOnlyMisuseMessages)
{
    Object o;
    // Through a const object the subscript must not create the missing member. It prints a message
    // and yields a substitute: a null while the object is empty, an existing member's value
    // afterwards.
    const Object& ro = o;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ro["missing"].isNull());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nObject member not found\n");
    o["x"] = Text("last");
    testing::internal::CaptureStdout();
    EXPECT_EQ(textOf(ro["missing"]), "last");
    testing::internal::GetCapturedStdout();
    // Still one member, so neither failed lookup inserted "missing".
    EXPECT_EQ(o.Size(), 1u);

    // A const element cannot be changed to the requested kind. Each mismatched conversion prints
    // its own message and yields a default instead, an empty object or the number 0, so two
    // conversions give two messages.
    const UnknownElement text = Text("t");
    testing::internal::CaptureStdout();
    const Object& bad = text;
    EXPECT_TRUE(bad.Empty());
    const Signed& badNumber = text;
    EXPECT_EQ(badNumber.Value(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nBad Cast\n\nBad Cast\n");
}

TEST(JsonModel, ModifiableAccessReplacesAnotherKind)
{
    UnknownElement e = Text("gone");
    // Asking a modifiable element for another kind discards what it held: the text is gone and e
    // now holds a new, empty object. Merely binding the reference does this.
    Object& o = e;
    EXPECT_TRUE(o.Empty());
    EXPECT_TRUE(e.isObject());
    e["k"] = Signed(1);
    // The object and its member "k" are replaced in turn. The reference o belonged to that object
    // and is not used from here on.
    Array& a = e;
    EXPECT_TRUE(a.Empty());
}

TEST(JsonModel, EqualityAndTextForm)
{
    // The second argument selects how the number is displayed and takes no part in the comparison.
    EXPECT_TRUE(UnknownElement(Signed(16, 0)) == UnknownElement(Signed(16, 1)));
    EXPECT_TRUE(UnknownElement(Object()) == UnknownElement(Object()));
    Object full;
    full["a"] = Signed(1);
    // Two objects compare equal whatever their members are, so equality of elements must not be
    // used to detect changed contents.
    EXPECT_TRUE(UnknownElement(full) == UnknownElement(Object()));
    EXPECT_TRUE(UnknownElement(Array()) == UnknownElement(Array()));
    // The kind counts as well as the value: both sides render as "1", yet they differ.
    EXPECT_FALSE(UnknownElement(Text("1")) == UnknownElement(Signed(1)));
    EXPECT_TRUE(UnknownElement() == UnknownElement(Null()));
    EXPECT_TRUE(Object::Member("a", Signed(1)) == Object::Member("a", Signed(1)));
    EXPECT_FALSE(Object::Member("a", Signed(1)) == Object::Member("b", Signed(1)));

    // Numbers carry alignment 2 and everything else 1. Without a format, -1 shows as 255, the
    // value of its low byte; format 1 gives hexadecimal and format 2 plain decimal. The two
    // unsigned values lie above the signed 64-bit range, so they would come out negative if they
    // passed through a signed type.
    const struct { UnknownElement e; const char* text; int alignment; } cases[] = {
        {Signed(-1), "255", 2}, {Signed(-1, 1), "0xFF", 2}, {Signed(26, 1), "0x1A", 2}, {Signed(26, 2), "26", 2},
        {Unsigned(18446744073709551615ull, 2), "18446744073709551615", 2}, {Unsigned(1ull << 63, 2), "9223372036854775808", 2},
        {Text("x y"), "x y", 1}, {json::Boolean(true), "true", 1}, {Null(), "<Null>", 1}, {Object(), "<Object>", 1},
        {Array(), "<Array>", 1},
    };
    for (const auto& c : cases) {
        // A new visitor for each case, so no text or alignment carries over from the previous one.
        UnknownElement::const_toStringVisitor v;
        c.e.Accept(v);
        EXPECT_EQ(v.text, c.text);
        EXPECT_EQ(v.alignment, c.alignment) << c.text;
    }
}

TEST(JsonModel, CopiesAreDeepAndSelfAssignmentIsHarmless)
{
    Object inner;
    inner["v"] = Signed(1);
    // The element takes its own copy of the object, so changing inner from 1 to 2 afterwards does
    // not show in e.
    UnknownElement e = inner;
    inner["v"] = Signed(2);
    EXPECT_EQ(textOf(e["v"]), "1");
    const UnknownElement& self = e; // assignment to itself, through a reference
    e = self;
    EXPECT_EQ(textOf(e["v"]), "1");
    // The source lives inside the target, so its value has to be secured before the old contents
    // are released.
    e = e["v"]; // assigning a part of itself
    EXPECT_EQ(textOf(e), "1");

    Object copy;
    copy["x"] = Text("a");
    Object other = copy;
    other["x"] = Text("b");
    EXPECT_EQ(textOf(copy["x"]), "a");
    copy.Clear();
    EXPECT_TRUE(copy.Empty());
}

// Objects of every size find the first member of a name, keep their order
// and tell their own members from a copy's; the larger ones look names up
// through an index that appends, inserts, copies and Clear must keep true.
TEST(JsonModel, ObjectsOfEverySizeFindTheFirstMemberOfAName)
{
    // Sizes below the threshold, exactly at it, just past it and well past it.
    for (size_t n : {size_t(3), Object::kIndexedFrom, Object::kIndexedFrom + 1, 4 * Object::kIndexedFrom}) {
        SCOPED_TRACE(n);
        Object o;
        std::vector<std::string> order;
        for (size_t i = 0; i < n; ++i) {
            const std::string name = "m" + std::to_string(i);
            o[name] = Signed(long(i));
            order.push_back(name);
            // Two legacy messages go in, one behind "m1" and one at the very end, giving n + 2
            // members. For n = 3 the order is m0, m1, legacy, m2, legacy.
            if (i == 1 || i == n - 1) {
                o["Legacy Message"] = Text(i == 1 ? "first" : "last");
                order.push_back("Legacy Message");
            }
        }
        EXPECT_EQ(names(o), order);
        for (size_t i = 0; i < n; ++i) {
            auto it = o.Find("m" + std::to_string(i));
            ASSERT_NE(it, o.End());
            EXPECT_EQ(textOf(it->element), std::to_string(i));
        }
        // One name just past the last and one that is a prefix of them all: only a whole name may
        // match.
        EXPECT_EQ(o.Find("m" + std::to_string(n)), o.End());
        EXPECT_EQ(o.Find("m"), o.End());
        EXPECT_EQ(textOf(o.Find("Legacy Message")->element), "first");

        // Assigning to a member keeps its place; a repeated insert keeps the old value.
        o["m0"] = Text("again");
        EXPECT_EQ(names(o), order);
        testing::internal::CaptureStdout();
        auto kept = o.Insert(Object::Member("m1", Signed(99)));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nObject member already exists\n");
        EXPECT_EQ(kept, o.Find("m1"));
        EXPECT_EQ(textOf(o["m1"]), "1");

        // A "Legacy Message" put before the first one becomes the first.
        o.Insert(Object::Member("Legacy Message", Text("earliest")), o.Begin());
        // Begin() is "m0", so the new message stands before the one behind "m1". A lookup that
        // remembered the old first position would still answer "first".
        EXPECT_EQ(textOf(o.Find("Legacy Message")->element), "earliest");
        // A new name inserted inside the object is found where it went.
        auto placed = o.Insert(Object::Member("inside", Signed(7)), o.Begin());
        EXPECT_EQ(placed, o.Find("inside"));
        EXPECT_EQ((++o.Begin())->name, "inside");

        // A copy finds its own members, and the original keeps its values.
        Object copy = o;
        // Different addresses show that the copy's lookup leads to its own elements and not back
        // into the original.
        EXPECT_NE(&copy.Find("m0")->element, &o.Find("m0")->element);
        copy["m0"] = Text("copy");
        copy["added"] = Signed(1);
        EXPECT_EQ(textOf(o["m0"]), "again");
        EXPECT_EQ(o.Find("added"), o.End());
        Object assigned;
        assigned["x"] = Signed(0);
        assigned = copy;
        // Assignment replaces the whole contents, so the earlier member "x" must no longer be
        // found.
        EXPECT_EQ(assigned.Find("x"), assigned.End());
        EXPECT_EQ(textOf(assigned.Find("m0")->element), "copy");
        EXPECT_NE(&assigned.Find("added")->element, &copy.Find("added")->element);

        // Appending to itself repeats every name but the legacy messages.
        const size_t before = o.Size();
        testing::internal::CaptureStdout();
        // The object is read while it grows, so the walk has to end at the original last member,
        // or the newly added legacy messages would be met again. Three of them exist by now
        // ("earliest", "first", "last"), so n + 4 members become n + 7.
        o.Append(o);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(o.Size(), before + 3);
        EXPECT_EQ(textOf(o.Find("Legacy Message")->element), "earliest");

        // After Clear the names are gone and new members are found again.
        o.Clear();
        EXPECT_EQ(o.Find("m0"), o.End());
        for (size_t i = 0; i < n; ++i)
            o["n" + std::to_string(i)] = Signed(long(i));
        // Asked again after refilling, since the new members must not bring old names back into
        // the lookup.
        EXPECT_EQ(o.Find("m0"), o.End());
        EXPECT_EQ(textOf(o.Find("n" + std::to_string(n - 1))->element), std::to_string(n - 1));
        EXPECT_EQ(o.Size(), n);
    }
}

// Values the caller no longer needs are taken whole: the element given up
// holds a null, and the containers keep their rules.
TEST(JsonModel, MovedValuesAreTakenWhole)
{
    Object row;
    row["a"] = Signed(1);
    // This copies row, so the moves below empty only the copies.
    UnknownElement given = row;
    UnknownElement taken(std::move(given));
    // Reading a moved-from element is deliberate: the model defines its state as null.
    EXPECT_TRUE(given.isNull());
    EXPECT_EQ(textOf(taken["a"]), "1");
    UnknownElement other;
    other = std::move(taken);
    EXPECT_TRUE(taken.isNull());
    EXPECT_EQ(textOf(other["a"]), "1");
    // Taking a part of itself keeps that part.
    other["b"] = Text("x");
    other = std::move(other["b"]);
    EXPECT_EQ(textOf(other), "x");

    Array table;
    table.Insert(row); // a temporary made from the row
    UnknownElement second = row;
    table.Insert(std::move(second));
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(table.Size(), 2u);
    EXPECT_EQ(textOf(table[1]["a"]), "1");
    EXPECT_EQ(textOf(row["a"]), "1"); // the caller's own row stays

    Object o;
    o.Insert(Object::Member("k", Signed(1)));
    Object::Member again("k", Signed(2));
    testing::internal::CaptureStdout();
    auto kept = o.Insert(std::move(again));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nObject member already exists\n");
    // The old value 1 stays, so a moved member is refused by the same rule as a copied one.
    EXPECT_EQ(textOf(kept->element), "1");
    for (int i = 0; i < 3; ++i)
        o.Insert(Object::Member("Legacy Message", Text(std::to_string(i))));
    EXPECT_EQ(names(o), (std::vector<std::string>{"k", "Legacy Message", "Legacy Message", "Legacy Message"}));
}

// An object or an array given up is taken with its members in their
// order (an indexed object keeps finding them); what gave them up is
// empty and usable again.
TEST(JsonModel, ObjectsAndArraysGivenUpAreTakenWithTheirMembers)
{
    // The small size and the indexed one must behave alike when their contents change owner.
    for (size_t n : {size_t(3), 4 * Object::kIndexedFrom}) {
        SCOPED_TRACE(n);
        Object section;
        std::vector<std::string> order;
        for (size_t i = 0; i < n; ++i) {
            order.push_back("m" + std::to_string(i));
            section[order.back()] = Signed(long(i));
        }
        EXPECT_NE(section.Find("m1"), section.End()); // builds the index of a large one
        Object holder;
        holder["first"] = Signed(0);
        holder["section"] = std::move(section);
        EXPECT_TRUE(section.Empty());
        // The lookup has to be emptied along with the members, or it would still lead to elements
        // that now belong to holder.
        EXPECT_EQ(section.Find("m1"), section.End());
        section["again"] = Signed(5);
        EXPECT_EQ(names(section), std::vector<std::string>{"again"});

        const Object& taken = holder["section"];
        EXPECT_EQ(names(taken), order);
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(textOf(taken.Find("m" + std::to_string(i))->element), std::to_string(i));
        // The member added to section after the move must not appear here: the two objects share
        // nothing any more.
        EXPECT_EQ(taken.Find("again"), taken.End());
        EXPECT_EQ(names(holder), (std::vector<std::string>{"first", "section"}));

        Object moved(std::move(holder));
        EXPECT_TRUE(holder.Empty());
        EXPECT_EQ(names(moved), (std::vector<std::string>{"first", "section"}));
        EXPECT_EQ(textOf(moved["section"]["m2"]), "2");
    }

    Array rows;
    rows.Insert(Signed(1));
    rows.Insert(Text("two"));
    Object table;
    table["rows"] = std::move(rows);
    EXPECT_TRUE(rows.Empty());
    // The emptied array starts again from zero, so one insert gives size 1 while the two taken
    // rows stay in table.
    rows.Insert(Signed(3));
    EXPECT_EQ(rows.Size(), 1u);
    const Array& kept = table["rows"];
    ASSERT_EQ(kept.Size(), 2u);
    EXPECT_EQ(textOf(kept[0]), "1");
    EXPECT_EQ(textOf(kept[1]), "two");
}

} // namespace
