/*
 * Implements a tree of typed values that switch kind on demand. Each element owns exactly one
 * heap-allocated holder, and visitors recover the concrete type from it: writable access converts
 * the element to the kind asked for, while read-only access reports a mismatch and hands out a
 * shared default. Objects and arrays keep their entries in linked lists, and an object adds a name
 * index once a lookup finds it large enough. Failed reads still yield a usable reference, so
 * chained lookups continue after a misuse message. Another set of visitor methods turns a value
 * into table text and an alignment.
 */
#include "runtime/json/Elements.h"

#include "runtime/os/DiagnosticStream.h"

#include <cstdio>
#include <utility>

namespace quovarn::json {
namespace {

// Misuse messages go straight to the screen, around the output buffer.
void reportMisuse(const char* message)
{
    FILE* out = diagnosticStream();
    std::fputs(message, out);
    std::fputc('\n', out);
}

// One immutable instance per type, created on first use and kept until the program ends, so a
// failed cast can return a reference that doesn't dangle.
template <typename T>
const T& sharedDefault()
{
    static const T value{};
    return value;
}

const UnknownElement& nullElement()
{
    static const UnknownElement value;
    return value;
}

} // namespace

std::string signedText(long value, int32_t format)
{
    // Negative values are replaced before formatting, so -1 gives "255" in decimal and "0xFF" in
    // hex.
    long shown = value < 0 ? 255 : value;
    char text[32];
    if (format == FORMAT_HEX)
        std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned int>(shown));
    else
        std::snprintf(text, sizeof text, "%ld", shown);
    return text;
}

std::string unsignedText(unsigned long long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%llu", value);
    return text;
}

// ---------------------------------------------------------------- element

UnknownElement::UnknownElement() : m_pImp(new Imp_T<Null>(Null())) {}
UnknownElement::UnknownElement(const UnknownElement& other) : m_pImp(other.m_pImp->Clone()) {}
// The source gets a fresh null holder because the rest of the class dereferences m_pImp unchecked;
// it must never be a null pointer. That allocation can throw, so this constructor isn't noexcept.
UnknownElement::UnknownElement(UnknownElement&& other) : m_pImp(other.m_pImp)
{
    other.m_pImp = new Imp_T<Null>(Null());
}
UnknownElement::UnknownElement(const Object& object) : m_pImp(new Imp_T<Object>(object)) {}
UnknownElement::UnknownElement(const Array& array) : m_pImp(new Imp_T<Array>(array)) {}
UnknownElement::UnknownElement(Object&& object) : m_pImp(new Imp_T<Object>(std::move(object))) {}
UnknownElement::UnknownElement(Array&& array) : m_pImp(new Imp_T<Array>(std::move(array))) {}
UnknownElement::UnknownElement(const TrivialType_T<long>& number) : m_pImp(new Imp_T<TrivialType_T<long>>(number)) {}
UnknownElement::UnknownElement(const TrivialType_T<unsigned long long>& number)
    : m_pImp(new Imp_T<TrivialType_T<unsigned long long>>(number))
{
}
UnknownElement::UnknownElement(const TrivialType_T<std::string>& text)
    : m_pImp(new Imp_T<TrivialType_T<std::string>>(text))
{
}
UnknownElement::UnknownElement(const TrivialType_T<bool>& boolean) : m_pImp(new Imp_T<TrivialType_T<bool>>(boolean)) {}
UnknownElement::UnknownElement(const Null& null) : m_pImp(new Imp_T<Null>(null)) {}

UnknownElement::~UnknownElement() { delete m_pImp; }

UnknownElement& UnknownElement::operator=(UnknownElement&& other)
{
    if (&other != this) {
        // Taken before the old value goes: the other may live inside it.
        Imp* taken = other.m_pImp;
        // If the other element is nested in this one's value, the delete below destroys it too. It
        // then frees this substitute null and not the holder just taken.
        other.m_pImp = new Imp_T<Null>(Null());
        delete m_pImp;
        m_pImp = taken;
    }
    return *this;
}

UnknownElement& UnknownElement::operator=(const UnknownElement& other)
{
    if (&other != this) {
        // Clone first: the other may live inside this element's own value.
        Imp* copy = other.m_pImp->Clone();
        delete m_pImp;
        m_pImp = copy;
    }
    return *this;
}

// Yields a reference into the current holder, replacing the holder first if its kind differs.
// References obtained earlier to the old value dangle after such a replacement.
template <typename T>
T& UnknownElement::ConvertTo()
{
    CastVisitor_T<T> cast;
    m_pImp->Accept(cast);
    if (cast.m_pElement == nullptr) {
        delete m_pImp;
        m_pImp = new Imp_T<T>(T());
        // The cast visitor still has no target at this point; visiting again points it at the
        // value inside the new holder.
        m_pImp->Accept(cast);
    }
    return *cast.m_pElement;
}

// Unlike ConvertTo, this leaves the element as it is. On a mismatch the result is the shared
// default, which is not part of this document.
template <typename T>
const T& UnknownElement::CastTo() const
{
    ConstCastVisitor_T<T> cast;
    m_pImp->Accept(cast);
    if (cast.m_pElement == nullptr) {
        reportMisuse("\nBad Cast");
        return sharedDefault<T>();
    }
    return *cast.m_pElement;
}

UnknownElement::operator Object&() { return ConvertTo<Object>(); }
UnknownElement::operator Array&() { return ConvertTo<Array>(); }
UnknownElement::operator TrivialType_T<long>&() { return ConvertTo<TrivialType_T<long>>(); }
UnknownElement::operator TrivialType_T<unsigned long long>&() { return ConvertTo<TrivialType_T<unsigned long long>>(); }
UnknownElement::operator TrivialType_T<std::string>&() { return ConvertTo<TrivialType_T<std::string>>(); }
UnknownElement::operator TrivialType_T<bool>&() { return ConvertTo<TrivialType_T<bool>>(); }
UnknownElement::operator Null&() { return ConvertTo<Null>(); }

UnknownElement::operator const Object&() const { return CastTo<Object>(); }
UnknownElement::operator const Array&() const { return CastTo<Array>(); }
UnknownElement::operator const TrivialType_T<long>&() const { return CastTo<TrivialType_T<long>>(); }
UnknownElement::operator const TrivialType_T<unsigned long long>&() const
{
    return CastTo<TrivialType_T<unsigned long long>>();
}
UnknownElement::operator const TrivialType_T<std::string>&() const { return CastTo<TrivialType_T<std::string>>(); }
UnknownElement::operator const TrivialType_T<bool>&() const { return CastTo<TrivialType_T<bool>>(); }
UnknownElement::operator const Null&() const { return CastTo<Null>(); }

// Writing through a path builds it: on a null element, e["a"]["b"] turns e into an object, adds
// "a" as null, then turns that into an object holding "b". A scalar or array met on the way is
// discarded.
UnknownElement& UnknownElement::operator[](const std::string& name) { return ConvertTo<Object>()[name]; }
// On an element that isn't an object two messages appear: the failed cast, then the missing member
// in the shared empty object. The result is the shared null element.
const UnknownElement& UnknownElement::operator[](const std::string& name) const { return CastTo<Object>()[name]; }
UnknownElement& UnknownElement::operator[](size_t index) { return ConvertTo<Array>()[index]; }
const UnknownElement& UnknownElement::operator[](size_t index) const { return CastTo<Array>()[index]; }

void UnknownElement::Accept(ConstVisitor& visitor) const
{
    const Imp* imp = m_pImp;
    imp->Accept(visitor);
}
void UnknownElement::Accept(Visitor& visitor) { m_pImp->Accept(visitor); }

// Values of different kinds are unequal, so a signed 5 doesn't equal an unsigned 5. Scalars
// compare by value and ignore their display format.
bool UnknownElement::operator==(const UnknownElement& other) const { return m_pImp->Compare(*other.m_pImp); }

// Tests the kind with a visitor directly, so asking neither converts the element nor prints a
// message.
bool UnknownElement::isObject() const
{
    ConstCastVisitor_T<Object> cast;
    Accept(cast);
    return cast.m_pElement != nullptr;
}

bool UnknownElement::isArray() const
{
    ConstCastVisitor_T<Array> cast;
    Accept(cast);
    return cast.m_pElement != nullptr;
}

bool UnknownElement::isNull() const
{
    ConstCastVisitor_T<Null> cast;
    Accept(cast);
    return cast.m_pElement != nullptr;
}

// ---------------------------------------------------------------- object

void Object::NameIndex::build(const Members& members)
{
    first_ = std::make_unique<std::unordered_map<std::string_view, iterator>>();
    first_->reserve(static_cast<size_t>(members.getCount()));
    // emplace keeps the entry already present, so walking from the front leaves the first member
    // of a repeated name in the index, matching what a linear search would find.
    for (iterator it = members.begin(); it != members.end(); ++it)
        first_->emplace(it->name, it);
}

// Needs a built index. On a miss, *found is left untouched.
bool Object::NameIndex::find(const std::string& name, iterator* found) const
{
    auto it = first_->find(name);
    if (it == first_->end())
        return false;
    *found = it->second;
    return true;
}

Object::iterator Object::Find(const std::string& name) const
{
    // With the limit at 32, a lookup among 33 members builds the index. Once built it stays in use
    // even for fewer members, until dropped. Both fields are mutable, so a const lookup can write
    // to the object.
    if (!index_.built() && Size() > kIndexedFrom)
        index_.build(members_);
    if (index_.built()) {
        iterator found;
        return index_.find(name, &found) ? found : members_.end();
    }
    for (iterator it = members_.begin(); it != members_.end(); ++it) {
        if (it->name == name)
            return it;
    }
    return members_.end();
}

// Each append must pass through here, or a built index would miss the new member and Find would
// report it absent. Without an index there is nothing to do, since a later build reads the whole
// list.
Object::iterator Object::indexed(iterator added)
{
    if (index_.built())
        index_.add(added);
    return added;
}

Object::iterator Object::append(const Member& member)
{
    members_.append(member);
    return indexed(members_.last());
}

Object::iterator Object::append(Member&& member)
{
    members_.append(std::move(member));
    return indexed(members_.last());
}

bool Object::exists(const std::string& name, iterator* existing) const
{
    // The repeatable name skips the search and leaves *existing unset; callers may read it only
    // after a true result.
    if (name == kLegacyMessage)
        return false;
    *existing = Find(name);
    if (*existing == members_.end())
        return false;
    reportMisuse("\nObject member already exists");
    return true;
}

Object::iterator Object::Insert(const Member& member) { return Insert(member, members_.end()); }

// A duplicate name returns the member already there, with its value unchanged, and the argument is
// not moved from.
Object::iterator Object::Insert(Member&& member)
{
    iterator existing;
    if (exists(member.name, &existing))
        return existing;
    return append(std::move(member));
}

Object::iterator Object::Insert(const Member& member, iterator where)
{
    iterator existing;
    if (exists(member.name, &existing))
        return existing;
    if (where == members_.end())
        return append(member);
    // A member placed before others of its name would be the first of
    // them: the index is built again when next needed.
    if (index_.built() && index_.contains(member.name))
        index_.drop();
    iterator added = members_.insert(member, where);
    if (index_.built() && added != members_.end())
        index_.add(added);
    return added;
}

// An unknown name is added with a null element. The repeatable name adds a new member at each
// call, so two writes through it make two members, and it can't be used to reach an earlier one.
UnknownElement& Object::operator[](const std::string& name)
{
    if (name != kLegacyMessage) {
        iterator existing = Find(name);
        if (existing != members_.end())
            return existing->element;
    }
    return append(Member(name))->element;
}

// A missing name yields the last member's element, or the shared null if the object is empty. For
// a repeated name the first member is returned.
const UnknownElement& Object::operator[](const std::string& name) const
{
    iterator existing = Find(name);
    if (existing != members_.end())
        return existing->element;
    reportMisuse("\nObject member not found");
    if (members_.isEmpty())
        return nullElement();
    return members_.last()->element;
}

void Object::Append(const Object& other)
{
    // Inserting from itself would lengthen the list during the walk: each repeatable member adds
    // another at the end, and the loop would never finish. The copy fixes the set of members to
    // insert.
    if (&other == this) {
        const Object copy(other);
        Append(copy);
        return;
    }
    // Names already present keep their current value and are reported one by one; only new names
    // and repeatable members are added.
    for (iterator it = other.members_.begin(); it != other.members_.end(); ++it)
        Insert(*it);
}

// ---------------------------------------------------------------- array

Array::iterator Array::Insert(const UnknownElement& element) { return Insert(element, elements_.end()); }

Array::iterator Array::Insert(UnknownElement&& element)
{
    elements_.append(std::move(element));
    return elements_.last();
}

Array::iterator Array::Insert(const UnknownElement& element, iterator where)
{
    if (where == elements_.end()) {
        elements_.append(element);
        return elements_.last();
    }
    return elements_.insert(element, where);
}

// Writing past the end fills the gap with nulls: index 2 on an empty array creates three elements
// and returns the third.
UnknownElement& Array::operator[](size_t index)
{
    while (Size() <= index)
        elements_.append(UnknownElement());
    // Covers every call that has just grown the array, so filling by ascending index doesn't walk
    // the list each time. Other positions are reached by stepping from the front.
    if (index + 1 == Size())
        return *elements_.last();
    iterator it = elements_.begin();
    for (size_t i = 0; i < index; ++i)
        ++it;
    return *it;
}

// Reading never grows the array. An index past the end yields the last element, so index 7 of
// three elements gives the third, or the shared null when there are none.
const UnknownElement& Array::operator[](size_t index) const
{
    if (index >= Size()) {
        reportMisuse("\nArray out of bounds");
        if (Empty())
            return nullElement();
        return *elements_.last();
    }
    iterator it = elements_.begin();
    for (size_t i = 0; i < index; ++i)
        ++it;
    return *it;
}

// ---------------------------------------------------------------- text form

void UnknownElement::const_toStringVisitor::Visit(const Array&)
{
    // Containers appear as a fixed placeholder; their contents are not visited.
    text = "<Array>";
    alignment = ALIGN_LEFT;
}

void UnknownElement::const_toStringVisitor::Visit(const Object&)
{
    text = "<Object>";
    alignment = ALIGN_LEFT;
}

void UnknownElement::const_toStringVisitor::Visit(const TrivialType_T<long>& number)
{
    // The display format counts here, unlike for unsigned numbers below, which come out in decimal
    // whatever format they carry.
    text = signedText(number.Value(), number.Format());
    alignment = ALIGN_RIGHT;
}

void UnknownElement::const_toStringVisitor::Visit(const TrivialType_T<unsigned long long>& number)
{
    text = unsignedText(number.Value());
    alignment = ALIGN_RIGHT;
}

void UnknownElement::const_toStringVisitor::Visit(const TrivialType_T<std::string>& value)
{
    // The string is passed on as it is; its display format is not applied here.
    text = value.Value();
    alignment = ALIGN_LEFT;
}

void UnknownElement::const_toStringVisitor::Visit(const TrivialType_T<bool>& boolean)
{
    text = boolean.Value() ? "true" : "false";
    alignment = ALIGN_LEFT;
}

void UnknownElement::const_toStringVisitor::Visit(const Null&)
{
    text = "<Null>";
    alignment = ALIGN_LEFT;
}

} // namespace quovarn::json
