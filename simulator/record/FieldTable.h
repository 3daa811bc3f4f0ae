#pragma once
// Named fields of a firmware record, so that a machine description can set
// any field by its name and a record is built from one table.

#include <cstdint>
#include <string>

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
// A member of a description object that a request reads when it comes:
// absent, the default; a number (or a text of one), a bit true, false, 0 or
// 1; anything else a DescriptionError naming the key.
uint64_t descriptionNumber(const nlohmann::json& object, const char* key, uint64_t dflt);
bool descriptionBit(const nlohmann::json& object, const char* key, bool dflt);
std::string hexOf(const uint8_t* p, size_t n);

const FieldDef* findField(const FieldDef* table, size_t count, const std::string& name);
// Writes one field; throws a DescriptionError naming the field for a value
// of the wrong kind.
void writeField(Record& rec, const FieldDef& f, const nlohmann::json& value);
// Writes every member of values that names a field of the table; members
// that name no field are reported through unknown (when given).
void applyFields(Record& rec, const FieldDef* table, size_t count, const nlohmann::json& values,
                 std::string* unknown = nullptr);

} // namespace quovarn::sim
