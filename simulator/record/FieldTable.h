#pragma once
// Named fields of a firmware record, so that a machine description can set
// any field by its name and a record is built from one table.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "simulator/record/DescriptionError.h"
#include "simulator/record/Record.h"

namespace quovarn::sim {

enum class FieldKind : uint8_t {
    Uint,  // little-endian unsigned integer of width bytes
    Bits,  // bitCount bits from bitLow of the byte at offset
    Text,  // NUL-padded text of width bytes
    Bytes, // raw bytes, given as a hex string
};

struct FieldDef {
    const char* name;
    uint16_t offset;
    uint16_t width;
    uint8_t bitLow;
    uint8_t bitCount;
    FieldKind kind;
};

// A number from a description value: a JSON number, a bool, or a string in
// decimal or 0x hex. Throws a DescriptionError (of no path: the caller names
// the key) for anything else.
uint64_t numberFrom(const nlohmann::json& v);
// Bytes from a hex string ("0a0b..", blanks allowed); a DescriptionError
// for anything else.
std::vector<uint8_t> bytesFromHex(const std::string& hex);
// What a value is, for a message: "a text", "a list", "true or false", ...
const char* kindOf(const nlohmann::json& v);
// A value of the description as what like is (a DescriptionError of no
// path, the caller names the key, for a value of another kind): a number (or
// a text of one) for a number, a bit (true, false, 0 or 1) for a bool, a text
// for a text, a hex text for bytes, an object or a list for a JSON default
// that is one (any value for a null one).
[[noreturn]] void descriptionKindError(const char* must, const nlohmann::json& v);
bool bitFrom(const nlohmann::json& v);
// An object where like is one, a list where like is one (a DescriptionError
// of no path otherwise).
inline void descriptionKindCheck(const nlohmann::json& v, const nlohmann::json& like)
{
    if (like.is_object() && !v.is_object())
        descriptionKindError("an object", v);
    if (like.is_array() && !v.is_array())
        descriptionKindError("a list", v);
}
template <typename T>
auto descriptionAs(const nlohmann::json& v, const T& like)
{
    if constexpr (std::is_same_v<T, bool>) {
        return bitFrom(v);
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(numberFrom(v));
    } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
        if (!v.is_string())
            descriptionKindError("a hex text", v);
        return bytesFromHex(v.template get<std::string>());
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        descriptionKindCheck(v, like);
        return v;
    } else {
        static_assert(std::is_convertible_v<const T&, std::string>, "a number, a bit, a text, bytes or a JSON value");
        if (!v.is_string())
            descriptionKindError("a text", v);
        return v.template get<std::string>();
    }
}

// The member key of a description object that a request reads when it
// comes, as what the default is: absent (or the object itself null, left
// out), the default; a value of another kind a DescriptionError naming the
// key. An object that is no object is one of no key: the caller reads it
// through descriptionValue too, to have its key named.
const nlohmann::json* descriptionMember(const nlohmann::json& object, const char* key);
template <typename T>
auto descriptionValue(const nlohmann::json& object, const char* key, const T& dflt)
{
    using Value = decltype(descriptionAs(object, dflt));
    const nlohmann::json* v = descriptionMember(object, key);
    if (v == nullptr)
        return Value(dflt);
    return readingAt(key, [v, &dflt] { return descriptionAs(*v, dflt); });
}
// Item i of the description list at key (key[i] in a message).
template <typename T>
auto descriptionItem(const nlohmann::json& list, const char* key, size_t i, const T& like)
{
    return readingAt(joinPath(key, itemKey(i)), [&list, i, &like] { return descriptionAs(list.at(i), like); });
}
// The same for a member, or an item of a list, that is an object or a list
// (as empty is), read in place: a large one (an enclosure's SES content) is
// not copied for every request. Absent: empty, which outlives the call.
inline const nlohmann::json& descriptionRef(const nlohmann::json& object, const char* key, const nlohmann::json& empty)
{
    const nlohmann::json* v = descriptionMember(object, key);
    if (v == nullptr)
        return empty;
    readingAt(key, [v, &empty] { descriptionKindCheck(*v, empty); });
    return *v;
}
inline const nlohmann::json& descriptionItemRef(const nlohmann::json& list, const char* key, size_t i,
                                                const nlohmann::json& like)
{
    const nlohmann::json& v = list.at(i);
    readingAt(joinPath(key, itemKey(i)), [&v, &like] { descriptionKindCheck(v, like); });
    return v;
}
inline uint64_t descriptionNumber(const nlohmann::json& object, const char* key, uint64_t dflt)
{
    return descriptionValue(object, key, dflt);
}
inline bool descriptionBit(const nlohmann::json& object, const char* key, bool dflt)
{
    return descriptionValue(object, key, dflt);
}

// A number member of at most max, or dflt where the member is missing.
template <typename T>
T descriptionBounded(const nlohmann::json& object, const char* key, T dflt, uint64_t max)
{
    auto it = object.find(key);
    if (it == object.end())
        return dflt;
    const uint64_t v = numberFrom(*it);
    if (v > max)
        throw DescriptionError(key, "is out of range");
    return static_cast<T>(v);
}

// Refuses an object with a member not among known (what names the object).
void checkMembers(const nlohmann::json& object, std::initializer_list<const char*> known, const char* what);
std::string hexOf(const uint8_t* p, size_t n);
inline std::string hexOf(const std::vector<uint8_t>& bytes) { return hexOf(bytes.data(), bytes.size()); }
// A number as "0x" and at least digits hexadecimal digits, in small or
// capital letters.
std::string hexNumber(uint64_t v, int digits);
std::string hexNumberUpper(uint64_t v, int digits);

const FieldDef* findField(const FieldDef* table, size_t count, const std::string& name);
// Writes one field; throws a DescriptionError naming the field for a value
// of the wrong kind.
void writeField(Record& rec, const FieldDef& f, const nlohmann::json& value);
// Writes every member of values that names a field of the table; members
// that name no field are reported through unknown (when given).
void applyFields(Record& rec, const FieldDef* table, size_t count, const nlohmann::json& values,
                 std::string* unknown = nullptr);
// The same where every member must name a field: one that names none is a
// DescriptionError at what.
void applyNamedFields(Record& rec, const FieldDef* table, size_t count, const nlohmann::json& values,
                      const std::string& what);

} // namespace quovarn::sim
