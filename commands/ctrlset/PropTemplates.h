#pragma once
// The two row templates most property cases follow, with their rows as
// data: a switch (on/off to two numbers) and a bounded number.

#include "commands/ctrlset/StCtPrCp.h"
#include "model/Adapter.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"

#include <cstdint>
#include <type_traits>

namespace quovarn::ctrlset {

// Calls one adapter setter with a value already mapped and checked.
using PropSetter = int (*)(Adapter& adapter, std::uint32_t value);

// A PropSetter over an adapter setter of any of its argument forms.
template <auto Setter>
int callSetter(Adapter& adapter, std::uint32_t value)
{
    using Fn = decltype(Setter);
    const auto v8 = static_cast<std::uint8_t>(value);
    const auto v16 = static_cast<std::uint16_t>(value);
    const auto vInt = static_cast<int>(value);
    if constexpr (std::is_same_v<Fn, int (Adapter::*)(std::uint8_t)>)
        return (adapter.*Setter)(v8);
    else if constexpr (std::is_same_v<Fn, int (Adapter::*)(const std::uint8_t*)>)
        return (adapter.*Setter)(&v8);
    else if constexpr (std::is_same_v<Fn, int (Adapter::*)(std::uint16_t)>)
        return (adapter.*Setter)(v16);
    else if constexpr (std::is_same_v<Fn, int (Adapter::*)(const std::uint16_t*)>)
        return (adapter.*Setter)(&v16);
    else if constexpr (std::is_same_v<Fn, int (Adapter::*)(int)>)
        return (adapter.*Setter)(vInt);
    else if constexpr (std::is_same_v<Fn, int (Adapter::*)(const int*)>)
        return (adapter.*Setter)(&vInt);
    else
        return (adapter.*Setter)(value);
}

constexpr int kNoCapability = -1;

enum class FailText : std::uint8_t {
    Fixed,    // the row's text
    Firmware, // the firmware's text of the status, the row's text when it has none
};

constexpr FailText kFixed = FailText::Fixed;
constexpr FailText kFirmware = FailText::Firmware;

struct SwitchRow {
    std::uint16_t token;
    const char* label;
    int capByte; // controller-information byte, or kNoCapability
    std::uint8_t capBit;
    const char* refusal;
    std::uint8_t onValue;
    std::uint8_t offValue;
    PropSetter set;
    const char* failText;
    FailText failKind;
};

enum class Shown : std::uint8_t {
    Text,           // the text as typed, upper-cased
    TextPercent,    // "%s%%"
    ValuePercent,   // "%d%%"
    TextSeconds,    // "%s second(s)"
    ValueSeconds,   // "%d second(s)"
    ValueMinutes,   // "%d minutes"
};

struct NumberRow {
    std::uint16_t token;
    const char* label;
    int capByte; // kNoCapability: no capability test
    std::uint8_t capBit;
    const char* refusal; // null: "Operation not supported"
    std::uint32_t bound;
    const char* rangeText;
    PropSetter set;
    const char* failText;
    Shown shown;
};

void runSwitch(StCtPrCp& cp, PropRun& run, const SwitchRow& row);
void runNumber(StCtPrCp& cp, PropRun& run, const NumberRow& row);

// Whether the value lies in [low, high]; numbers beyond 32 bits never do.
inline bool inRange(long long value, long long low, long long high) { return value >= low && value <= high; }

// The word of the controller's vocabulary: the alternative one under OEM value 3.
const char* vocabularyWord(const char* standard, const char* alternative);

} // namespace quovarn::ctrlset
