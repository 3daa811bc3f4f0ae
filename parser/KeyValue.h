#pragma once
// One option of a parsed command: the token id naming it and its text as
// the grammar handed it over.

#include <cstdint>
#include <string>

namespace quovarn::parser {

// Decimal prefix conversion: leading white space, an optional sign, then
// digits up to the first other character; 0 without digits. Saturates at
// the 64-bit limits instead of overflowing.
long long decimalPrefixValue(const char* text);

class KeyValue {
public:
    KeyValue(int key, const std::string& value) : key_(static_cast<uint16_t>(key)), value_(value) {}
    KeyValue(const KeyValue&) = default;
    KeyValue& operator=(const KeyValue&) = default;
    virtual ~KeyValue() = default;

    uint16_t getKey() const { return key_; }
    void setKey(uint16_t key) { key_ = key; }
    std::string getValue() const { return value_; }
    const char* getValueCStr() const { return value_.c_str(); }
    void setValue(const std::string& value) { value_ = value; }

    // The value as a decimal integer, converted in 64 bits and cut to 32.
    int getValueAsInt() const;

private:
    uint16_t key_;
    std::string value_;
};

int getKeyValueInt(const KeyValue* option);
long long getKeyValueLong(const KeyValue* option);

} // namespace quovarn::parser
