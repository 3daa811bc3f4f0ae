#include "runtime/support/CBFunctor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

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

// The 16 bytes a member callback holds for a member-function pointer.
template <class M>
std::vector<unsigned char> memberBytes(M memFunc)
{
    std::vector<unsigned char> bytes(CBFunctorBase::kFunctionArea, 0);
    std::memcpy(bytes.data(), &memFunc, sizeof memFunc);
    return bytes;
}

bool bytesBelow(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return a[i] < b[i];
    return false;
}

template <class T>
bool addressBelow(T* a, T* b)
{
    return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
}

TEST(CBFunctor, Ordering)
{
    Handler hs[2];
    Handler* low = addressBelow(&hs[0], &hs[1]) ? &hs[0] : &hs[1];
    Handler* high = low == &hs[0] ? &hs[1] : &hs[0];
    const bool twiceFirst = addressBelow(&twice, &thrice);
    const bool handleFirst = bytesBelow(memberBytes(&Handler::handle), memberBytes(&Handler::other));
    // A callee with a member area of zeros only still has a callee.
    const unsigned char zeros[CBFunctorBase::kFunctionArea] = {};
    const F1 zeroMember(nullptr, high, nullptr, zeros, sizeof zeros);

    struct Case {
        std::string name;
        F1 a, b;
        bool aBelowB, bBelowA;
    };
    const Case cases[] = {
        {"empty, empty", F1(), F1(), false, false},
        {"empty, plain", F1(), F1::bindFunction(&twice), true, false},
        {"empty, member", F1(), F1::bindMember(low, &Handler::handle), true, false},
        {"empty, member of zero bytes", F1(), zeroMember, true, false},
        {"plain, same plain", F1::bindFunction(&twice), F1::bindFunction(&twice), false, false},
        {"plain, other plain", F1::bindFunction(&twice), F1::bindFunction(&thrice), twiceFirst, !twiceFirst},
        {"plain, member", F1::bindFunction(&twice), F1::bindMember(low, &Handler::handle), true, false},
        {"plain, member of zero bytes", F1::bindFunction(&thrice), zeroMember, true, false},
        {"member, same member", F1::bindMember(low, &Handler::handle), F1::bindMember(low, &Handler::handle),
         false, false},
        {"members on two objects", F1::bindMember(low, &Handler::other), F1::bindMember(high, &Handler::handle),
         true, false},
        {"two members on one object", F1::bindMember(low, &Handler::handle), F1::bindMember(low, &Handler::other),
         handleFirst, !handleFirst},
        {"member of zero bytes, member on the same object", zeroMember, F1::bindMember(high, &Handler::other),
         bytesBelow(std::vector<unsigned char>(CBFunctorBase::kFunctionArea, 0), memberBytes(&Handler::other)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a < c.b, c.aBelowB);
        EXPECT_EQ(c.b < c.a, c.bBelowA);
        // Neither below the other exactly when equal.
        EXPECT_EQ(!(c.a < c.b) && !(c.b < c.a), c.a == c.b);
    }

    // A strict order: a set keeps one of each and the empty callback first.
    std::set<F1> set = {F1::bindMember(high, &Handler::handle), F1::bindFunction(&thrice), F1(),
                        F1::bindMember(low, &Handler::other), F1::bindFunction(&twice), F1(),
                        F1::bindMember(low, &Handler::handle), F1::bindFunction(&twice)};
    ASSERT_EQ(set.size(), 6u);
    EXPECT_TRUE(*set.begin() == F1());
    EXPECT_FALSE(set.begin()->isSet());
    std::vector<F1> ordered(set.begin(), set.end());
    EXPECT_TRUE(std::is_sorted(ordered.begin(), ordered.end()));
    EXPECT_EQ(ordered[5].getCallee(), high);
}

} // namespace
} // namespace quovarn
