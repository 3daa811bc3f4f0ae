// KeyValue, CmdObject and the option queries.

#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"

#include <gtest/gtest.h>

using namespace quovarn::parser;

namespace {

// Checks how a parsed option's text reads as a number, then the command object with its option
// list and the queries over it, and last the token classes. Options are stack objects appended by
// address, so the queries are compared by pointer. Tokens take the opposite path: heap objects
// handed to their list.
TEST(KeyValue, IntegerViews)
{
    struct Case {
        const char* text;
        int asInt;
        long long asLong;
    };
    // The int view is the low 32 bits of the long one. 3000000000 fits a long long but wraps to
    // 3000000000 - 4294967296 = -1294967296, and the 23-digit text clamps to the largest long
    // long, whose low 32 bits are all ones: -1. Reading is in base ten and stops at the first
    // non-digit, so "0x10" gives 0.
    const Case cases[] = {
        {"12abc", 12, 12}, {"abc", 0, 0}, {" -5", -5, -5}, {"0x10", 0, 0}, {"", 0, 0},
        {"3000000000", static_cast<int>(3000000000u), 3000000000LL},
        {"99999999999999999999999", -1, 9223372036854775807LL}, {"+7", 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KeyValue kv(451, c.text);
        EXPECT_EQ(kv.getValueAsInt(), c.asInt);
        EXPECT_EQ(getKeyValueInt(&kv), c.asInt);
        EXPECT_EQ(getKeyValueLong(&kv), c.asLong);
    }
    KeyValue a(1, "x");
    KeyValue b = a;
    b.setValue("y");
    EXPECT_EQ(a.getValue(), "x");
    EXPECT_STREQ(b.getValueCStr(), "y");
    // Keys keep 16 bits: 0x10005 loses its top bit and reads back as 5.
    KeyValue wide(0x10005, "");
    EXPECT_EQ(wide.getKey(), 5);
}

TEST(CmdObject, DefaultsCopyAndQueries)
{
    CmdObject command;
    EXPECT_EQ(command.getVerb(), 0xFFFF);
    EXPECT_EQ(command.getIndex(), 255);
    EXPECT_FALSE(command.isNewSyntax());
    EXPECT_EQ(command.getOutputMode(), 2);
    EXPECT_EQ(command.getPageValue(), 0);
    EXPECT_EQ(command.getCpid(), 0);

    OptionQuery empty(command.getOptionList());
    EXPECT_EQ(empty.getCount(), 0u);
    EXPECT_EQ(empty.getTokenCount(305), 0);
    EXPECT_EQ(empty.getKeyValue(305, 0), nullptr);
    EXPECT_EQ(empty.getKeyValueAt(0), nullptr);

    // Declared after command, so destroyed before it: the list must neither delete its options nor
    // touch them in its destructor.
    KeyValue c0(305, "0"), v1(451, "1"), v2(451, "2");
    command.getOptionList()->append(&c0);
    command.getOptionList()->append(&v1);
    command.getOptionList()->append(&v2);
    command.setVerb(131);
    command.setCpid(26);
    command.setPageValue(30);
    // 5 rather than 1 shows that the flag is not compared with 1.
    command.setNewSyntax(5);
    EXPECT_TRUE(command.isNewSyntax());

    OptionQuery q(command.getOptionList());
    EXPECT_EQ(q.getCount(), 3u);
    EXPECT_EQ(q.getTokenCount(451), 2);
    // The second argument counts only options with that key: v1 is occurrence 0 of 451 although it
    // stands at position 1 of the list.
    EXPECT_EQ(q.getKeyValue(451, 0), &v1);
    EXPECT_EQ(q.getKeyValue(451, 1), &v2);
    EXPECT_EQ(q.getKeyValue(451, 2), nullptr);
    EXPECT_EQ(q.getKeyValue(451, -1), nullptr);
    EXPECT_EQ(q.getKeyValueAt(2), &v2);
    EXPECT_EQ(q.getKeyValueAt(3), nullptr);
    EXPECT_EQ(q.getKeyValueAt(-1), nullptr);

    {
        // The index comes from the argument and the page value drops from 30 to 0; the rest
        // carries over, the options as the same pointers.
        CmdObject copy(command, 3);
        EXPECT_EQ(copy.getIndex(), 3);
        EXPECT_EQ(copy.getPageValue(), 0);
        EXPECT_EQ(copy.getVerb(), 131);
        EXPECT_EQ(copy.getCpid(), 26);
        EXPECT_TRUE(copy.isNewSyntax());
        EXPECT_EQ(OptionQuery(copy.getOptionList()).getKeyValueAt(1), &v1);
    }
    EXPECT_EQ(q.getCount(), 3u);  // the copy left the source's options alone
    // Called on a command whose verb is 131, create() still yields the defaults, so it is no way
    // to copy.
    std::unique_ptr<ParsedObject> fresh(command.create());
    EXPECT_EQ(fresh->getVerb(), 0xFFFF);
}

} // namespace

#include "parser/Token.h"

namespace {

TEST(Token, ValuesAndOwnership)
{
    TokenValueInt negative(-5);
    EXPECT_EQ(negative.toString(), "-5");
    EXPECT_EQ(negative.getValue(), -5);
    TokenValueStr text("Foo Bar");
    EXPECT_EQ(text.toString(), "Foo Bar");
    EXPECT_EQ(text.getValue(), "Foo Bar");

    TokenList list;
    list.append(new Token(233, new TokenValueInt(7)));
    list.append(new Token(131, new TokenValueStr("show")));
    // A token may have no value, so callers of getValue() must allow for null.
    list.append(new Token(164, nullptr));
    EXPECT_EQ(list.getCount(), 3);
    EXPECT_EQ(list.get(0)->getId(), 233);
    EXPECT_EQ(list.get(2)->getValue(), nullptr);
    EXPECT_EQ(list.get(3), nullptr);
    EXPECT_EQ(list.get(-1), nullptr);
    EXPECT_EQ(list.get(1)->isConsumed(), 0);
    list.get(1)->setConsumed(1);
    EXPECT_EQ(list.get(1)->isConsumed(), 1);
    // The list deletes its tokens and they their values (checked by the
    // leak sanitizer).
}

} // namespace
