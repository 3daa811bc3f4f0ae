#include "runtime/support/CBFunctor.h"

#include <gtest/gtest.h>

namespace quovarn {
namespace {

int twice(unsigned short v) { return 2 * v; }
int thrice(unsigned short v) { return 3 * v; }
long add(int a, long b) { return a + b; }

struct Handler {
    virtual ~Handler() = default;
    virtual int handle(unsigned short v) { return v + 1; }
    int other(unsigned short v) { return v + 100; }
};
struct Derived : Handler {
    int handle(unsigned short v) override { return v + 2; }
};

using F1 = CBFunctor1wRet<unsigned short, int>;

TEST(CBFunctor, EmptyCallbacksAreEqualAndUnset)
{
    F1 a, b;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.isSet());
    F1 bound = F1::bindFunction(&twice);
    EXPECT_FALSE(a == bound);
    EXPECT_FALSE(bound == a);
    EXPECT_TRUE(bound.isSet());
}

TEST(CBFunctor, PlainFunctionsCompareByFunction)
{
    EXPECT_TRUE(F1::bindFunction(&twice) == F1::bindFunction(&twice));
    EXPECT_FALSE(F1::bindFunction(&twice) == F1::bindFunction(&thrice));
    EXPECT_EQ(F1::bindFunction(&thrice)(7), 21);
    // An unsigned 16-bit argument arrives zero-extended.
    EXPECT_EQ(F1::bindFunction(&twice)(0xFFFF), 2 * 65535);
}

TEST(CBFunctor, MemberCallbacksCompareByObjectAndFunction)
{
    Handler h1, h2;
    F1 m1 = F1::bindMember(&h1, &Handler::handle);
    EXPECT_TRUE(m1.isSet());
    EXPECT_TRUE(m1 == F1::bindMember(&h1, &Handler::handle));
    EXPECT_FALSE(m1 == F1::bindMember(&h2, &Handler::handle));
    EXPECT_FALSE(m1 == F1::bindMember(&h1, &Handler::other));
    F1 plain = F1::bindFunction(&twice);
    EXPECT_FALSE(m1 == plain);
    EXPECT_FALSE(plain == m1);
    EXPECT_EQ(m1(1), 2);
    EXPECT_EQ(F1::bindMember(&h1, &Handler::other)(1), 101);
}

TEST(CBFunctor, VirtualMemberDispatchesOnDynamicType)
{
    Derived d;
    Handler* base = &d;
    F1 m = F1::bindMember(base, &Handler::handle);
    EXPECT_EQ(m(1), 3);
}

TEST(CBFunctor, TwoArgumentsAndCopies)
{
    using F2 = CBFunctor2wRet<int, long, long>;
    F2 f = F2::bindFunction(&add);
    F2 copy = f;
    EXPECT_TRUE(copy == f);
    EXPECT_EQ(copy(2, 40), 42);
    EXPECT_FALSE(F2() == f);
    EXPECT_TRUE(F2() == F2());
}

} // namespace
} // namespace quovarn
