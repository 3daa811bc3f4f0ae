#pragma once
// The response document model: a value holder (`UnknownElement`) for seven
// kinds of value, ordered objects and arrays, scalars that carry a display
// format for the text writer, and visitors that dispatch on the kind.
//
// Misuse is reported by a short message on standard output; nothing throws.

#include "runtime/os/LinkedList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quovarn::json {

class Object;
class Array;
class Null;
template <typename T>
class TrivialType_T;

// Display formats of scalars.
enum DisplayFormat : int32_t {
    FORMAT_DECIMAL = 0,  // signed decimal, plain text
    FORMAT_HEX = 1,      // signed: "0x%X" in text; text: byte dump
    FORMAT_UNSIGNED = 2, // unsigned decimal
};

class ConstVisitor {
public:
    virtual ~ConstVisitor() = default;
    virtual void Visit(const Array& array) = 0;
    virtual void Visit(const Object& object) = 0;
    virtual void Visit(const TrivialType_T<long>& number) = 0;
    virtual void Visit(const TrivialType_T<unsigned long long>& number) = 0;
    virtual void Visit(const TrivialType_T<std::string>& text) = 0;
    virtual void Visit(const TrivialType_T<bool>& boolean) = 0;
    virtual void Visit(const Null& null) = 0;
};

class Visitor {
public:
    virtual ~Visitor() = default;
    virtual void Visit(Array& array) = 0;
    virtual void Visit(Object& object) = 0;
    virtual void Visit(TrivialType_T<long>& number) = 0;
    virtual void Visit(TrivialType_T<unsigned long long>& number) = 0;
    virtual void Visit(TrivialType_T<std::string>& text) = 0;
    virtual void Visit(TrivialType_T<bool>& boolean) = 0;
    virtual void Visit(Null& null) = 0;
};

template <typename T>
class TrivialType_T {
public:
    TrivialType_T(const T& value = T(), int32_t format = 0) : value_(value), format_(format) {}
    TrivialType_T(const TrivialType_T&) = default;
    TrivialType_T& operator=(const TrivialType_T&) = default;

    const T& Value() const { return value_; }
    T& Value() { return value_; }
    int32_t Format() const { return format_; }
    operator const T&() const { return value_; }

    bool operator==(const TrivialType_T& other) const { return value_ == other.value_; }
    bool operator!=(const TrivialType_T& other) const { return !(*this == other); }

private:
    T value_;
    int32_t format_;
};

using Number = TrivialType_T<long>;
using UNumber = TrivialType_T<unsigned long long>;
using String = TrivialType_T<std::string>;
using Boolean = TrivialType_T<bool>;

class Null {
public:
    bool operator==(const Null&) const { return true; }
    bool operator!=(const Null&) const { return false; }
};

class UnknownElement {
public:
    UnknownElement();
    UnknownElement(const UnknownElement& other);
    // Takes the other's value; the other holds a null afterwards.
    UnknownElement(UnknownElement&& other);
    UnknownElement(const Object& object);
    UnknownElement(const Array& array);
    // An object or an array the caller gives up (a section a function
    // returned) is taken whole, not copied member by member.
    UnknownElement(Object&& object);
    UnknownElement(Array&& array);
    UnknownElement(const TrivialType_T<long>& number);
    UnknownElement(const TrivialType_T<unsigned long long>& number);
    UnknownElement(const TrivialType_T<std::string>& text);
    UnknownElement(const TrivialType_T<bool>& boolean);
    UnknownElement(const Null& null);
    ~UnknownElement();

    UnknownElement& operator=(const UnknownElement& other);
    // Takes the other's value; the other holds a null afterwards.
    UnknownElement& operator=(UnknownElement&& other);

    // Modifiable access: another kind held is replaced by an empty value of
    // the requested kind.
    operator Object&();
    operator Array&();
    operator TrivialType_T<long>&();
    operator TrivialType_T<unsigned long long>&();
    operator TrivialType_T<std::string>&();
    operator TrivialType_T<bool>&();
    operator Null&();

    // Read-only access: another kind held prints "\nBad Cast" and yields a
    // shared empty value of the requested kind.
    operator const Object&() const;
    operator const Array&() const;
    operator const TrivialType_T<long>&() const;
    operator const TrivialType_T<unsigned long long>&() const;
    operator const TrivialType_T<std::string>&() const;
    operator const TrivialType_T<bool>&() const;
    operator const Null&() const;

    UnknownElement& operator[](const std::string& name);
    const UnknownElement& operator[](const std::string& name) const;
    UnknownElement& operator[](size_t index);
    const UnknownElement& operator[](size_t index) const;
    // Literal indexes ([0]) would be ambiguous between the two forms.
    UnknownElement& operator[](int index) { return (*this)[static_cast<size_t>(index < 0 ? 0 : index)]; }
    const UnknownElement& operator[](int index) const
    {
        return (*this)[static_cast<size_t>(index < 0 ? 0 : index)];
    }
    UnknownElement& operator[](const char* name) { return (*this)[std::string(name)]; }
    const UnknownElement& operator[](const char* name) const { return (*this)[std::string(name)]; }

    void Accept(ConstVisitor& visitor) const;
    void Accept(Visitor& visitor);

    bool operator==(const UnknownElement& other) const;
    bool operator!=(const UnknownElement& other) const { return !(*this == other); }

    // The kind held, for writers and tests.
    bool isObject() const;
    bool isArray() const;
    bool isNull() const;

    class Imp;
    template <typename T>
    class Imp_T;
    class CastVisitor;
    template <typename T>
    class CastVisitor_T;
    class ConstCastVisitor;
    template <typename T>
    class ConstCastVisitor_T;
    class const_toStringVisitor;
    class toStringVisitor;

private:
    template <typename T>
    T& ConvertTo();
    template <typename T>
    const T& CastTo() const;

    Imp* m_pImp;
};

class Object {
public:
    struct Member {
        Member(const std::string& nameIn = std::string(), const UnknownElement& elementIn = UnknownElement())
            : name(nameIn), element(elementIn)
        {
        }
        Member(const Member&) = default;
        Member(Member&&) = default;
        Member& operator=(const Member&) = default;
        Member& operator=(Member&&) = default;
        bool operator==(const Member& other) const { return name == other.name && element == other.element; }
        bool operator!=(const Member& other) const { return !(*this == other); }

        std::string name;
        UnknownElement element;
    };

    using Members = LinkedList<Member>;
    using iterator = Members::Iterator;
    using const_iterator = Members::Iterator;

    // The name that may occur any number of times in one object.
    static constexpr const char* kLegacyMessage = "Legacy Message";

    Object() = default;
    Object(const Object& other) = default;
    Object& operator=(const Object& other) = default;
    // Takes the other's members (and its index, whose keys live in those
    // members); the other is left empty.
    Object(Object&& other) noexcept : index_(std::move(other.index_)) { members_.swap(other.members_); }

    size_t Size() const { return static_cast<size_t>(members_.getCount()); }
    bool Empty() const { return members_.isEmpty(); }

    iterator Begin() const { return members_.begin(); }
    iterator End() const { return members_.end(); }
    iterator begin() const { return members_.begin(); }
    iterator end() const { return members_.end(); }

    iterator Find(const std::string& name) const;
    iterator Insert(const Member& member);
    iterator Insert(const Member& member, iterator where);
    // The same for a member the caller no longer needs: it is not copied.
    iterator Insert(Member&& member);

    UnknownElement& operator[](const std::string& name);
    const UnknownElement& operator[](const std::string& name) const;

    void Append(const Object& other);
    void Clear()
    {
        members_.clear();
        index_.drop();
    }

    bool operator==(const Object&) const { return true; }
    bool operator!=(const Object&) const { return false; }

    // Objects of more members than this find a name through an index
    // beside the list instead of walking the list.
    static constexpr size_t kIndexedFrom = 32;

private:
    // The first member of each name, built when a lookup meets an object
    // of more than kIndexedFrom members and kept up to date by appends.
    // The keys are the names held in the list's nodes, which never move.
    // A copy starts without one: its keys would name the other's members.
    class NameIndex {
    public:
        NameIndex() = default;
        NameIndex(const NameIndex&) {}
        NameIndex& operator=(const NameIndex&)
        {
            drop();
            return *this;
        }
        NameIndex(NameIndex&& other) noexcept = default;
        bool built() const { return first_ != nullptr; }
        void build(const Members& members);
        void drop() { first_.reset(); }
        // A new member: the first of its name unless one is indexed already.
        void add(iterator member) { first_->emplace(member->name, member); }
        bool find(const std::string& name, iterator* found) const;
        bool contains(const std::string& name) const { return first_->count(name) != 0; }

    private:
        // Null until built, so that the many small objects copy nothing more.
        std::unique_ptr<std::unordered_map<std::string_view, iterator>> first_;
    };

    iterator append(const Member& member);
    iterator append(Member&& member);
    iterator indexed(iterator added);
    bool exists(const std::string& name, iterator* existing) const;

    mutable Members members_;
    mutable NameIndex index_;
};

class Array {
public:
    using Elements = LinkedList<UnknownElement>;
    using iterator = Elements::Iterator;
    using const_iterator = Elements::Iterator;

    Array() = default;
    Array(const Array& other) = default;
    Array& operator=(const Array& other) = default;
    // Takes the other's elements; the other is left empty.
    Array(Array&& other) noexcept { elements_.swap(other.elements_); }

    size_t Size() const { return static_cast<size_t>(elements_.getCount()); }
    bool Empty() const { return elements_.isEmpty(); }

    iterator Begin() const { return elements_.begin(); }
    iterator End() const { return elements_.end(); }
    iterator begin() const { return elements_.begin(); }
    iterator end() const { return elements_.end(); }

    iterator Insert(const UnknownElement& element);
    iterator Insert(const UnknownElement& element, iterator where);
    // The same for an element the caller no longer needs (a temporary made
    // from an object or an array): it is not copied once more.
    iterator Insert(UnknownElement&& element);

    UnknownElement& operator[](size_t index);
    const UnknownElement& operator[](size_t index) const;

    void Clear() { elements_.clear(); }

    bool operator==(const Array&) const { return true; }
    bool operator!=(const Array&) const { return false; }

private:
    mutable Elements elements_;
};

// The holder of one value.
class UnknownElement::Imp {
public:
    virtual ~Imp() = default;
    virtual Imp* Clone() const = 0;
    virtual bool Compare(const Imp& other) const = 0;
    virtual void Accept(ConstVisitor& visitor) const = 0;
    virtual void Accept(Visitor& visitor) = 0;
};

template <typename T>
class UnknownElement::Imp_T : public UnknownElement::Imp {
public:
    explicit Imp_T(const T& value) : value_(value) {}
    explicit Imp_T(T&& value) : value_(std::move(value)) {}
    Imp* Clone() const override { return new Imp_T<T>(value_); }
    bool Compare(const Imp& other) const override;
    void Accept(ConstVisitor& visitor) const override { visitor.Visit(value_); }
    void Accept(Visitor& visitor) override { visitor.Visit(value_); }

private:
    T value_;
};

class UnknownElement::ConstCastVisitor : public ConstVisitor {
public:
    void Visit(const Array&) override {}
    void Visit(const Object&) override {}
    void Visit(const TrivialType_T<long>&) override {}
    void Visit(const TrivialType_T<unsigned long long>&) override {}
    void Visit(const TrivialType_T<std::string>&) override {}
    void Visit(const TrivialType_T<bool>&) override {}
    void Visit(const Null&) override {}
};

template <typename T>
class UnknownElement::ConstCastVisitor_T : public UnknownElement::ConstCastVisitor {
public:
    using ConstCastVisitor::Visit;
    void Visit(const T& value) override { m_pElement = &value; }
    const T* m_pElement = nullptr;
};

class UnknownElement::CastVisitor : public Visitor {
public:
    void Visit(Array&) override {}
    void Visit(Object&) override {}
    void Visit(TrivialType_T<long>&) override {}
    void Visit(TrivialType_T<unsigned long long>&) override {}
    void Visit(TrivialType_T<std::string>&) override {}
    void Visit(TrivialType_T<bool>&) override {}
    void Visit(Null&) override {}
};

template <typename T>
class UnknownElement::CastVisitor_T : public UnknownElement::CastVisitor {
public:
    using CastVisitor::Visit;
    void Visit(T& value) override { m_pElement = &value; }
    T* m_pElement = nullptr;
};

// Alignment of a value's text form in a table cell.
enum Alignment : int32_t { ALIGN_NONE = 0, ALIGN_LEFT = 1, ALIGN_RIGHT = 2 };

// The text form of one value, as the text tables show it.
class UnknownElement::const_toStringVisitor : public ConstVisitor {
public:
    void Visit(const Array& array) override;
    void Visit(const Object& object) override;
    void Visit(const TrivialType_T<long>& number) override;
    void Visit(const TrivialType_T<unsigned long long>& number) override;
    void Visit(const TrivialType_T<std::string>& text) override;
    void Visit(const TrivialType_T<bool>& boolean) override;
    void Visit(const Null& null) override;

    std::string text;
    int32_t alignment = ALIGN_NONE;
};

class UnknownElement::toStringVisitor : public Visitor {
public:
    void Visit(Array& array) override { inner_.Visit(array), sync(); }
    void Visit(Object& object) override { inner_.Visit(object), sync(); }
    void Visit(TrivialType_T<long>& number) override { inner_.Visit(number), sync(); }
    void Visit(TrivialType_T<unsigned long long>& number) override { inner_.Visit(number), sync(); }
    void Visit(TrivialType_T<std::string>& text) override { inner_.Visit(text), sync(); }
    void Visit(TrivialType_T<bool>& boolean) override { inner_.Visit(boolean), sync(); }
    void Visit(Null& null) override { inner_.Visit(null), sync(); }

    std::string text;
    int32_t alignment = ALIGN_NONE;

private:
    void sync()
    {
        text = inner_.text;
        alignment = inner_.alignment;
    }
    const_toStringVisitor inner_;
};

// The text of a signed value as both writers show it: a negative value
// shows as 255; format 1 gives "0x%X" of the low 32 bits.
std::string signedText(long value, int32_t format);
// The text of an unsigned value: decimal, all 64 bits (never negative).
std::string unsignedText(unsigned long long value);

template <typename T>
bool UnknownElement::Imp_T<T>::Compare(const Imp& other) const
{
    ConstCastVisitor_T<T> cast;
    other.Accept(cast);
    return cast.m_pElement != nullptr && *cast.m_pElement == value_;
}

} // namespace quovarn::json

namespace json = quovarn::json;
