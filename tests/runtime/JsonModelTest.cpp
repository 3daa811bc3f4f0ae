#include "runtime/json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using json::Array;
using json::Null;
using json::Object;
using json::UnknownElement;
using Text = json::TrivialType_T<std::string>;
using Signed = json::TrivialType_T<long>;
using Unsigned = json::TrivialType_T<unsigned long long>;

std::vector<std::string> names(const Object& o)
{
    std::vector<std::string> out;
    for (auto it = o.Begin(); it != o.End(); ++it)
        out.push_back(it->name);
    return out;
}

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
    o["Status"] = Text("second");
    EXPECT_EQ(names(o), (std::vector<std::string>{"Status", "Description"}));
    EXPECT_EQ(textOf(o["Status"]), "second");
}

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
    auto it = o.Insert(Object::Member("b", Signed(2)), o.Begin());
    EXPECT_EQ(it->name, "b");
    EXPECT_EQ(names(o), (std::vector<std::string>{"a", "b", "c"}));
    testing::internal::CaptureStdout();
    auto again = o.Insert(Object::Member("c", Signed(9)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nObject member already exists\n");
    EXPECT_EQ(again->name, "c");
    EXPECT_EQ(textOf(o["c"]), "3");
}

TEST(JsonModel, ArraysGrowAndReadOnlyAccessIsBounded)
{
    Array a;
    UnknownElement& last = a[5];
    EXPECT_EQ(a.Size(), 6u);
    EXPECT_TRUE(last.isNull());
    Array three;
    for (long v : {1L, 2L, 3L})
        three.Insert(Signed(v));
    const Array& ro = three;
    testing::internal::CaptureStdout();
    const UnknownElement& e = ro[9];
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nArray out of bounds\n");
    EXPECT_EQ(textOf(e), "3");
    const Array empty;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(empty[0].isNull());
    testing::internal::GetCapturedStdout();
}

TEST(JsonModel, ReadOnlyMisuseMessages)
{
    Object o;
    const Object& ro = o;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ro["missing"].isNull());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nObject member not found\n");
    o["x"] = Text("last");
    testing::internal::CaptureStdout();
    EXPECT_EQ(textOf(ro["missing"]), "last");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(o.Size(), 1u);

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
    Object& o = e;
    EXPECT_TRUE(o.Empty());
    EXPECT_TRUE(e.isObject());
    e["k"] = Signed(1);
    Array& a = e;
    EXPECT_TRUE(a.Empty());
}

TEST(JsonModel, EqualityAndTextForm)
{
    EXPECT_TRUE(UnknownElement(Signed(16, 0)) == UnknownElement(Signed(16, 1)));
    EXPECT_TRUE(UnknownElement(Object()) == UnknownElement(Object()));
    Object full;
    full["a"] = Signed(1);
    EXPECT_TRUE(UnknownElement(full) == UnknownElement(Object()));
    EXPECT_TRUE(UnknownElement(Array()) == UnknownElement(Array()));
    EXPECT_FALSE(UnknownElement(Text("1")) == UnknownElement(Signed(1)));
    EXPECT_TRUE(UnknownElement() == UnknownElement(Null()));
    EXPECT_TRUE(Object::Member("a", Signed(1)) == Object::Member("a", Signed(1)));
    EXPECT_FALSE(Object::Member("a", Signed(1)) == Object::Member("b", Signed(1)));

    const struct { UnknownElement e; const char* text; int alignment; } cases[] = {
        {Signed(-1), "255", 2}, {Signed(-1, 1), "0xFF", 2}, {Signed(26, 1), "0x1A", 2}, {Signed(26, 2), "26", 2},
        {Unsigned(18446744073709551615ull, 2), "18446744073709551615", 2}, {Unsigned(1ull << 63, 2), "9223372036854775808", 2},
        {Text("x y"), "x y", 1}, {json::Boolean(true), "true", 1}, {Null(), "<Null>", 1}, {Object(), "<Object>", 1},
        {Array(), "<Array>", 1},
    };
    for (const auto& c : cases) {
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
    UnknownElement e = inner;
    inner["v"] = Signed(2);
    EXPECT_EQ(textOf(e["v"]), "1");
    const UnknownElement& self = e; // assignment to itself, through a reference
    e = self;
    EXPECT_EQ(textOf(e["v"]), "1");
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

} // namespace
