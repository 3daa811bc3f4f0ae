#pragma once
// Fixed-size callback values: bound either to a plain function or to an
// object and one of its member functions, copied by value into registry
// slots and handler tables, comparable, and empty by default.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quovarn {

class CBFunctorBase {
public:
    using PlainFunc = void (*)();
    static constexpr std::size_t kFunctionArea = 16;

    CBFunctorBase() { std::memset(funcArea_, 0, sizeof funcArea_); }

    // The common path of both bindings: a member-function pointer is copied
    // byte for byte (the rest of the area zeroed); a plain function goes
    // into the first 8 bytes.
    CBFunctorBase(void* callee, PlainFunc func, const void* memFunc, std::size_t memFuncSize)
        : callee_(callee)
    {
        std::memset(funcArea_, 0, sizeof funcArea_);
        if (callee_ != nullptr) {
            std::size_t n = memFuncSize < sizeof funcArea_ ? memFuncSize : sizeof funcArea_;
            std::memcpy(funcArea_, memFunc, n);
        } else {
            std::memcpy(funcArea_, &func, sizeof func);
        }
    }

    bool operator==(const CBFunctorBase& other) const
    {
        if (callee_ == nullptr)
            return other.callee_ == nullptr && getFunc() == other.getFunc();
        if (other.callee_ == nullptr)
            return false;
        return callee_ == other.callee_ && std::memcmp(funcArea_, other.funcArea_, sizeof funcArea_) == 0;
    }
    bool operator!=(const CBFunctorBase& other) const { return !(*this == other); }

    // A strict order: callbacks without a callee (the empty one first, then
    // by the address of their function) before every callback with one;
    // those by the address of the callee, then by the bytes of the
    // member-function pointer, as unsigned bytes.
    bool operator<(const CBFunctorBase& other) const
    {
        if (callee_ == nullptr)
            return other.callee_ != nullptr ||
                   reinterpret_cast<std::uintptr_t>(getFunc()) < reinterpret_cast<std::uintptr_t>(other.getFunc());
        if (other.callee_ == nullptr)
            return false;
        if (callee_ != other.callee_)
            return reinterpret_cast<std::uintptr_t>(callee_) < reinterpret_cast<std::uintptr_t>(other.callee_);
        return std::memcmp(funcArea_, other.funcArea_, sizeof funcArea_) < 0;
    }

    bool isSet() const { return callee_ != nullptr || getFunc() != nullptr; }

    void* getCallee() const { return callee_; }
    const void* getMemFunc() const { return funcArea_; }
    PlainFunc getFunc() const
    {
        PlainFunc f;
        std::memcpy(&f, funcArea_, sizeof f);
        return f;
    }

private:
    void* callee_ = nullptr;
    unsigned char funcArea_[kFunctionArea];
};

// One argument and a result, e.g. CBFunctor1wRet<unsigned short, CommandProcessor*>.
template <class P1, class RT>
class CBFunctor1wRet : public CBFunctorBase {
public:
    using Invoker = RT (*)(const CBFunctor1wRet&, P1);

    CBFunctor1wRet() = default;
    CBFunctor1wRet(Invoker invoker, void* callee, PlainFunc func, const void* memFunc, std::size_t size)
        : CBFunctorBase(callee, func, memFunc, size), invoker_(invoker)
    {
    }

    // The callback must not be empty; every holder checks first.
    RT operator()(P1 p1) const { return invoker_(*this, p1); }

    template <class R2, class A2>
    static CBFunctor1wRet bindFunction(R2 (*func)(A2))
    {
        return CBFunctor1wRet(&invokeFunction<R2, A2>, nullptr, reinterpret_cast<PlainFunc>(func), nullptr, 0);
    }

    template <class C, class R2, class A2>
    static CBFunctor1wRet bindMember(C* object, R2 (C::*memFunc)(A2))
    {
        static_assert(sizeof memFunc <= kFunctionArea, "member-function pointer too large");
        return CBFunctor1wRet(&invokeMember<C, R2, A2>, object, nullptr, &memFunc, sizeof memFunc);
    }

private:
    template <class R2, class A2>
    static RT invokeFunction(const CBFunctor1wRet& self, P1 p1)
    {
        auto func = reinterpret_cast<R2 (*)(A2)>(self.getFunc());
        return func(p1);
    }

    template <class C, class R2, class A2>
    static RT invokeMember(const CBFunctor1wRet& self, P1 p1)
    {
        R2 (C::*memFunc)(A2);
        std::memcpy(&memFunc, self.getMemFunc(), sizeof memFunc);
        return (static_cast<C*>(self.getCallee())->*memFunc)(p1);
    }

    Invoker invoker_ = nullptr;
};

// Two arguments and a result, e.g. CBFunctor2wRet<Controller*, ParsedObject*, CpController*>.
template <class P1, class P2, class RT>
class CBFunctor2wRet : public CBFunctorBase {
public:
    using Invoker = RT (*)(const CBFunctor2wRet&, P1, P2);

    CBFunctor2wRet() = default;
    CBFunctor2wRet(Invoker invoker, void* callee, PlainFunc func, const void* memFunc, std::size_t size)
        : CBFunctorBase(callee, func, memFunc, size), invoker_(invoker)
    {
    }

    RT operator()(P1 p1, P2 p2) const { return invoker_(*this, p1, p2); }

    template <class R2, class A1, class A2>
    static CBFunctor2wRet bindFunction(R2 (*func)(A1, A2))
    {
        return CBFunctor2wRet(&invokeFunction<R2, A1, A2>, nullptr, reinterpret_cast<PlainFunc>(func), nullptr, 0);
    }

    template <class C, class R2, class A1, class A2>
    static CBFunctor2wRet bindMember(C* object, R2 (C::*memFunc)(A1, A2))
    {
        static_assert(sizeof memFunc <= kFunctionArea, "member-function pointer too large");
        return CBFunctor2wRet(&invokeMember<C, R2, A1, A2>, object, nullptr, &memFunc, sizeof memFunc);
    }

private:
    template <class R2, class A1, class A2>
    static RT invokeFunction(const CBFunctor2wRet& self, P1 p1, P2 p2)
    {
        auto func = reinterpret_cast<R2 (*)(A1, A2)>(self.getFunc());
        return func(p1, p2);
    }

    template <class C, class R2, class A1, class A2>
    static RT invokeMember(const CBFunctor2wRet& self, P1 p1, P2 p2)
    {
        R2 (C::*memFunc)(A1, A2);
        std::memcpy(&memFunc, self.getMemFunc(), sizeof memFunc);
        return (static_cast<C*>(self.getCallee())->*memFunc)(p1, p2);
    }

    Invoker invoker_ = nullptr;
};

} // namespace quovarn
