#pragma once
// The event description table of the flavour and GenerateDescStr, which
// prints a row's template with an event's arguments into its description.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "hadrix/core/Flavour.h"
#include "hadrix/events/HxEventRecords.h"

namespace quovarn::hadrix::HX_FLAVOUR {

// One row of the description table.
struct HX_EVENT_DESC {
    std::uint32_t code;      // equal to the row index (0xFFFF for IR3's extra row)
    std::uint16_t locale;    // locale bits, copied into the record
    std::int8_t eventClass;  // signed class, copied into the record
    std::uint32_t argType;   // low byte copied into the record
    const char* text;        // printf-style template; nullptr for a code without text
};

// Rows in the flavour's table: IT 652 (codes 0-651), IR3 646 (0-645).
constexpr std::uint32_t HX_EVENT_DESC_COUNT = kIsIT ? 652u : 646u;
// IR3's diagnostic-trigger event, a row outside the array.
constexpr std::uint32_t HX_EVENT_CODE_DIAG_TRIGGER = 0xFFFF;

// The flavour's table, indexed by code.
extern const HX_EVENT_DESC gEventDescTable[HX_EVENT_DESC_COUNT];

// The row of a code: element `code` of the table, IR3's extra row for
// 0xFFFF, nullptr for a code the flavour does not have.
const HX_EVENT_DESC* GetEventDesc(std::uint32_t code);

// Size of the description buffer the mappers format into (zeroed by them).
constexpr std::size_t HX_EVENT_DESC_BUF_SIZE = 512;

// One argument of GenerateDescStr: a 32-bit word (drive address word, LD
// word with the target id in the low 16 bits, state, number, progress word
// with the progress in the low 16 bits and the seconds in the high 16), a
// 64-bit LBA or SAS address, or one of the records types 1, 21 and 29 take.
class HxDescArg {
public:
    enum class Kind : std::uint8_t { Word, Wide, CdbSense, LdProp, PdAddress };

    // Integers of up to 32 bits are words, 64-bit integers wide values.
    template <typename T, std::enable_if_t<std::is_integral_v<T> && (sizeof(T) <= 4), int> = 0>
    HxDescArg(T word) : kind_(Kind::Word), value_(static_cast<std::uint32_t>(word)) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && (sizeof(T) == 8), int> = 0>
    HxDescArg(T wide) : kind_(Kind::Wide), value_(static_cast<std::uint64_t>(wide)) {}
    HxDescArg(const KR_EVT_ARGS_CDB_SENSE_S& cdbSense) : kind_(Kind::CdbSense), cdbSense_(&cdbSense) {}
    HxDescArg(const KR_EVT_LD_PROP_BLOCK& block) : kind_(Kind::LdProp), ldProp_(&block) {}
    HxDescArg(const KR_EVT_ARGS_PD_ADDRESS& pdAddress) : kind_(Kind::PdAddress), pdAddress_(&pdAddress) {}

    Kind kind() const { return kind_; }
    // The value of a Word or Wide argument.
    std::uint64_t value() const { return value_; }
    const KR_EVT_ARGS_CDB_SENSE_S* cdbSense() const { return kind_ == Kind::CdbSense ? cdbSense_ : nullptr; }
    const KR_EVT_LD_PROP_BLOCK* ldProp() const { return kind_ == Kind::LdProp ? ldProp_ : nullptr; }
    const KR_EVT_ARGS_PD_ADDRESS* pdAddress() const { return kind_ == Kind::PdAddress ? pdAddress_ : nullptr; }

private:
    Kind kind_;
    union {
        std::uint64_t value_;
        const KR_EVT_ARGS_CDB_SENSE_S* cdbSense_;
        const KR_EVT_LD_PROP_BLOCK* ldProp_;
        const KR_EVT_ARGS_PD_ADDRESS* pdAddress_;
    };
};

// The LD word and the progress word as GenerateDescStr takes them.
constexpr std::uint32_t HxDescLdWord(std::uint16_t targetId) { return targetId; }
constexpr std::uint32_t HxDescProgressWord(std::uint16_t progress, std::uint16_t seconds) {
    return static_cast<std::uint32_t>(progress) | (static_cast<std::uint32_t>(seconds) << 16);
}

// Prints `text` with the arguments of `argType` into `out` (room
// `outSize`, NUL-terminated). Writes nothing when the template is missing,
// the type is not one the flavour formats, the count differs from the
// type's, or an argument is not of the kind the type takes. A conversion
// of the template without a value of its kind prints nothing.
void GenerateDescStr(char* out, std::size_t outSize, std::uint32_t argType, const char* text,
                     std::initializer_list<HxDescArg> args);

// Copies at most 127 characters of a formatted description into a record.
void SetEventDescription(KR_EVT_DETAIL& record, const char* text);

} // namespace quovarn::hadrix::HX_FLAVOUR
