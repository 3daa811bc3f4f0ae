// The firmware debug setting: /cN set debug type=<t> option=<o> [level=<hex>]
// and /cN set debug reset all, one firmware request each.

#include "commands/ctrlset/PropTemplates.h"

#include "parser/TokenIds.h"

namespace quovarn {

std::uint8_t StCtPrCp::hexDigitValue(char c, int base)
{
    if (base != 10 && base != 16)
        return 255;
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0');
    if (base == 16 && c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    if (base == 16 && c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    return 255;
}

int StCtPrCp::ConvertHex(const std::string& text, std::uint32_t* low, std::uint32_t* high)
{
    constexpr std::size_t kMaxChars = 16;
    std::size_t at = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 2 : 0;
    bool valid = text.size() <= kMaxChars;
    std::uint64_t value = 0;
    for (; valid && at < text.size(); ++at) {
        const std::uint8_t digit = hexDigitValue(text[at], 16);
        valid = digit != 255;
        value = (value << 4) | digit;
    }
    if (!valid) {
        handleOuput(1, "Given String is not a valid number!");
        return 0;
    }
    *low = static_cast<std::uint32_t>(value);
    *high = static_cast<std::uint32_t>(value >> 32);
    return 1;
}

namespace ctrlset {
namespace {

using namespace parser;

constexpr long long kMaxDebugType = 128;

void invalidInput(StCtPrCp& cp, PropRun& run)
{
    json::Object row;
    row["Ctrl"] = json::TrivialType_T<long>(run.ctrl);
    row["Status"] = json::TrivialType_T<std::string>("Failed");
    row["Description"] = json::TrivialType_T<std::string>("Invalid Input Parameter");
    run.code = -1;
    cp.addFailureObject(run, row);
}

void sendDebug(StCtPrCp& cp, PropRun& run, std::uint16_t type, std::uint8_t option, std::uint64_t level,
               const char* shown)
{
    const int status = run.adapter->setFirmwareDebug(type, option, level);
    run.code = status;
    if (status == 0) {
        cp.addRow(run, 0, shown);
        return;
    }
    json::Object row;
    row["Ctrl"] = json::TrivialType_T<long>(run.ctrl);
    row["Status"] = json::TrivialType_T<std::string>(cp.fwText(status));
    cp.addFailureObject(run, row);
}

void firmwareDebug(StCtPrCp& cp, PropRun& run)
{
    run.label = "FW Debug Option";
    if (!run.has(TOKEN_RAID_TYPE)) {
        sendDebug(cp, run, 0, 3, 0, "RESET");
        return;
    }
    // Both numbers are checked whole: type=65537 is not type 1.
    const long long type = getKeyValueLong(run.first(TOKEN_RAID_TYPE));
    const long long option = getKeyValueLong(run.first(TOKEN_OPTION));
    if (!inRange(type, 0, kMaxDebugType) || !inRange(option, 0, 4) || option == 3) {
        invalidInput(cp, run);
        return;
    }
    std::uint64_t level = 0;
    if (KeyValue* levelOption = run.first(TOKEN_LEVEL)) {
        if (option == 2) {
            invalidInput(cp, run);
            return;
        }
        std::uint32_t low = 0, high = 0;
        if (cp.ConvertHex(levelOption->getValue(), &low, &high) == 0) {
            run.stop = true; // the document is printed
            run.stopCode = 1;
            return;
        }
        level = (static_cast<std::uint64_t>(high) << 32) | low;
    }
    static const char* const kShown[] = {"", "SET", "CLEAR", "", "DUMP"};
    sendDebug(cp, run, static_cast<std::uint16_t>(type), static_cast<std::uint8_t>(option), level,
              kShown[option]);
}

} // namespace

void addDebugCases(PropCaseTable& table)
{
    table.add(TOKEN_DEBUG, &firmwareDebug);
    table.passOver({TOKEN_RAID_TYPE, TOKEN_OPTION, TOKEN_LEVEL});
}

} // namespace ctrlset
} // namespace quovarn
