#pragma once
// The shape of a single-row property query of /cN show: support test,
// getter, how its value reads and what its failure says.

#include "commands/ctrlshow/SwCtPrCpRun.h"
#include "model/Adapter.h"

#include <cstdint>
#include <string>

namespace quovarn {

// How a value reads: the text of values 0 to 3 (null: see otherwise), the
// text of every other value, or a printf format of the unsigned value.
struct ValueTexts {
    const char* byValue[4];
    const char* otherwise;
    const char* format;
};

inline constexpr ValueTexts kOnWhenOne{{"OFF", "ON"}, "OFF", nullptr};
inline constexpr ValueTexts kOnWhenZero{{"ON"}, "OFF", nullptr};
inline constexpr ValueTexts kOnWhenSet{{"OFF"}, "ON", nullptr};
inline constexpr ValueTexts kDecimal{{}, nullptr, "%u"};
inline constexpr ValueTexts kPercent{{}, nullptr, "%u%%"};
inline constexpr ValueTexts kSeconds{{}, nullptr, "%u second(s)"};

// A value without a text (otherwise null) reads as unmapped.
std::string valueText(const ValueTexts& texts, std::uint32_t value, const std::string& unmapped = std::string());

using CaseGetter = int (*)(Adapter*, std::uint32_t*);

// An accessor with an out-parameter of any width, as a case getter.
template <typename T, int (Adapter::*Get)(T*)>
int caseGet(Adapter* adapter, std::uint32_t* value)
{
    T v{};
    const int status = (adapter->*Get)(&v);
    *value = static_cast<std::uint32_t>(v);
    return status;
}

// A capability query that answers 1 for yes, as a support getter.
template <int (Adapter::*Query)()>
int caseSupport(Adapter* adapter, std::uint32_t* value)
{
    *value = (adapter->*Query)() == 1 ? 1 : 0;
    return 0;
}

struct SwCtPrCp::Case {
    std::uint16_t token;
    const char* label;
    CaseGetter get;
    ValueTexts texts;
    // The failure text; "%s" in it is the label. With firmwareText the
    // firmware's status text comes first and this is the fallback.
    const char* failure;
    bool firmwareText = false;
    // Support: a controller-information bit (byte 0: none) or a query.
    unsigned supportByte = 0;
    unsigned supportBit = 0;
    const char* refusal = nullptr;
    CaseGetter supported = nullptr;
    // The support query's result is the recorded status.
    bool recordSupport = false;
    // The status 255 is recorded before the support test.
    bool preset255 = false;
    // Message templates of the label and the refusal (-1: none).
    int labelTemplate = -1;
    int refusalTemplate = -1;
    // A value that no table describes.
    std::string (*format)(std::uint32_t) = nullptr;
};

// The case of the token, or null.
const SwCtPrCp::Case* findCase(std::uint16_t token);

// The vocabulary word of the controller's personality.
inline const char* word(const char* standard, const char* alternative)
{
    return alternativeVocabulary() ? alternative : standard;
}

} // namespace quovarn
