/*
 * Converts JSON values to numbers, bits, bytes and texts and writes them into a record where a
 * field table places them. applyNamedFields calls applyFields, which looks each member up with
 * findField and hands it to writeField, and that picks the conversion by the field's kind. The
 * converters report errors with an empty path, and readingAt in their callers adds the field name
 * and then the record's name. The only state kept between calls is findField's index of large
 * tables.
 */
#include "simulator/record/FieldTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace quovarn::sim {

const char* kindOf(const nlohmann::json& v)
{
    switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::string: return "a text";
    case nlohmann::json::value_t::boolean: return "true or false";
    case nlohmann::json::value_t::binary: return "binary data";
    case nlohmann::json::value_t::discarded: return "nothing";
    case nlohmann::json::value_t::number_float: return "a number with a fraction";
    default: return "a number";
    }
}

// Accepts booleans, integers and texts of a number; null, fractions, lists and objects throw. A
// negative integer wraps to 64-bit two's complement, so -1 comes back as 0xFFFFFFFFFFFFFFFF.
uint64_t numberFrom(const nlohmann::json& v)
{
    if (v.is_boolean())
        return v.get<bool>() ? 1 : 0;
    // is_number_integer is true for unsigned values too, so this test comes first and values above
    // INT64_MAX are read as unsigned.
    if (v.is_number_unsigned())
        return v.get<uint64_t>();
    if (v.is_number_integer())
        return static_cast<uint64_t>(v.get<int64_t>());
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        size_t used = 0;
        uint64_t n = 0;
        try {
            n = std::stoull(s, &used, 0);
        } catch (const std::exception&) {
            used = 0;
        }
        // used stays 0 when stoull throws, as it does for an empty text or an overflow. A used
        // short of the length means trailing characters: "12x" stops at 2 of 3 and is refused.
        if (used == 0 || used != s.size())
            throw DescriptionError("", "must be a number (a text of one in decimal or 0x hex), not the text \"" + s +
                                           "\"");
        return n;
    }
    throw DescriptionError("", std::string("must be a number, not ") + kindOf(v));
}

// Null counts as an object without members. The result points into object, so it is valid only
// while object lives and that member stays in it. A member that is present but null gives a
// pointer to the null value, not nullptr.
const nlohmann::json* descriptionMember(const nlohmann::json& object, const char* key)
{
    if (object.is_null())
        return nullptr;
    if (!object.is_object())
        descriptionKindError("an object", object);
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

void descriptionKindError(const char* must, const nlohmann::json& v)
{
    throw DescriptionError("", std::string("must be ") + must + ", not " + kindOf(v));
}

// Any nonzero number counts as true, so 2 and the text "0x10" do as well.
bool bitFrom(const nlohmann::json& v)
{
    if (!v.is_boolean() && !v.is_number_integer() && !v.is_string())
        descriptionKindError("true or false (or 0 or 1)", v);
    try {
        return numberFrom(v) != 0;
    } catch (const std::invalid_argument&) {
        // numberFrom's own message speaks of a number, so it is replaced by one that names what a
        // bit may be.
        descriptionKindError("true or false (or 0 or 1)", v);
    }
}

std::vector<uint8_t> bytesFromHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    // The first digit of a byte waits here, -1 meaning none does. Separators are skipped wherever
    // they stand, so "1:2" and "12" both give the byte 0x12.
    int high = -1;
    for (char c : hex) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c == ' ' || c == ':' || c == '\n')
            continue;
        else
            throw DescriptionError("", "must be hex digits, not \"" + hex + "\"");
        if (high < 0) {
            high = d;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + d));
            high = -1;
        }
    }
    if (high >= 0)
        throw DescriptionError("", "must be whole bytes of hex digits (an even number), not \"" + hex + "\"");
    return out;
}

std::string hexOf(const uint8_t* p, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        s.push_back(digits[p[i] >> 4]);
        s.push_back(digits[p[i] & 15]);
    }
    return s;
}

void checkMembers(const nlohmann::json& object, std::initializer_list<const char*> known, const char* what)
{
    if (!object.is_object())
        throw DescriptionError(what, "must be an object");
    // Stops at the first unknown member. It throws a plain std::invalid_argument without a path,
    // which rethrowBelow in a caller can place under a key.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
            throw std::invalid_argument(std::string("unknown ") + what + " member " + it.key());
}

std::string hexNumber(uint64_t v, int digits)
{
    // Room for 0x, the 16 digits of the largest value and the terminator. digits is a minimum
    // width: 0x1A with 4 gives 0x001a, and longer values are not cut.
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%0*llx", digits, static_cast<unsigned long long>(v));
    return buf;
}

std::string hexNumberUpper(uint64_t v, int digits)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%0*llX", digits, static_cast<unsigned long long>(v));
    return buf;
}

const FieldDef* findField(const FieldDef* table, size_t count, const std::string& name)
{
    if (count < 32) {
        for (size_t i = 0; i < count; ++i)
            if (name == table[i].name)
                return &table[i];
        return nullptr;
    }
    // Large tables get an index of their names, built on first use.
    static std::unordered_map<const FieldDef*, std::unordered_map<std::string, const FieldDef*>> indexes;
    // The index is kept by the table's address and holds pointers into it, so a table of 32 or
    // more fields must stay in place and unchanged after its first lookup. emplace keeps the first
    // of two equal names, as the scan above does.
    auto& index = indexes[table];
    if (index.empty())
        for (size_t i = 0; i < count; ++i)
            index.emplace(table[i].name, &table[i]);
    auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

void writeField(Record& rec, const FieldDef& f, const nlohmann::json& value)
{
    switch (f.kind) {
    case FieldKind::Uint:
        rec.put(f.offset, readingAt(f.name, [&value] { return numberFrom(value); }), f.width);
        break;
    case FieldKind::Bits:
        rec.bits(f.offset, f.bitLow, f.bitCount, readingAt(f.name, [&value] { return numberFrom(value); }));
        break;
    case FieldKind::Text:
        if (!value.is_string())
            throw DescriptionError(f.name, std::string("must be a text, not ") + kindOf(value));
        rec.text(f.offset, f.width, value.get<std::string>());
        break;
    case FieldKind::Bytes: {
        if (!value.is_string())
            throw DescriptionError(f.name, std::string("must be a hex text, not ") + kindOf(value));
        std::vector<uint8_t> b = readingAt(f.name, [&value] { return bytesFromHex(value.get<std::string>()); });
        // Bytes beyond the field's width are dropped without an error, so that they cannot run
        // into the field behind it. Fewer bytes are passed on as they are, without padding.
        if (b.size() > f.width)
            b.resize(f.width);
        rec.raw(f.offset, b);
        break;
    }
    }
}

// Values that are not an object change nothing. Unknown names do not stop the loop: they are
// gathered as "a, b" if the caller passed a string, and otherwise skipped silently. Members come
// in the JSON object's name order, not in the order of the description.
void applyFields(Record& rec, const FieldDef* table, size_t count, const nlohmann::json& values,
                 std::string* unknown)
{
    if (!values.is_object())
        return;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const FieldDef* f = findField(table, count, it.key());
        if (f == nullptr) {
            if (unknown != nullptr)
                *unknown += (unknown->empty() ? "" : ", ") + it.key();
            continue;
        }
        writeField(rec, *f, it.value());
    }
}

void applyNamedFields(Record& rec, const FieldDef* table, size_t count, const nlohmann::json& values,
                      const std::string& what)
{
    std::string unknown;
    readingAt(what, [&] { applyFields(rec, table, count, values, &unknown); });
    // Known fields have been written by now, so a caller that catches this error holds a record
    // already changed.
    if (!unknown.empty())
        throw DescriptionError(what, std::string("unknown field ") + unknown);
}

} // namespace quovarn::sim
