// The HBA flash command's board-microcontroller road: the controller's
// capabilities and part number, the file's microcontroller component for
// that part, and the programming.

#include "commands/flash/ITCtFlshCp.h"

#include "commands/flash/ImageLimits.h"
#include "commands/flash/PSOCHandler.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quovarn {
namespace {

constexpr std::size_t kUpdateByte = 2121;
constexpr std::uint8_t kUpdateBit = 0x08;
constexpr std::size_t kPartInfoByte = 2125;
constexpr std::uint8_t kPartInfoBit = 0x20;
constexpr std::size_t kPartNumberAt = offsetof(hadrix::KR_CTRL_INFO, psocPartNumber);
constexpr std::size_t kPartNumberChars = 16;
static_assert(kPartNumberAt == 2464, "board part number");
static_assert(kPartNumberAt + kPartNumberChars <= sizeof(hadrix::KR_CTRL_INFO), "part number within the record");

const char* const kPartRefused = "The image file is refused: its PSoC part cannot be programmed. Nothing was "
                                 "programmed.";

bool infoBit(const hadrix::KR_CTRL_INFO& info, std::size_t offset, std::uint8_t bit)
{
    return (reinterpret_cast<const std::uint8_t*>(&info)[offset] & bit) != 0;
}

// The board's part number: its 16 characters as a decimal number, kept
// in 16 bits.
std::uint16_t partNumberOf(const hadrix::KR_CTRL_INFO& info)
{
    const std::string text = hba::fieldText(reinterpret_cast<const std::uint8_t*>(&info) + kPartNumberAt,
                                            kPartNumberChars);
    return static_cast<std::uint16_t>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

int ITCtFlshCp::boardMicrocontrollerRoad(const hba::HbaIdentity& hba, const Request& request,
                                         const hadrix::KR_CTRL_INFO& info, bool invalidState)
{
    if (hba.kind == hba::kKindIr3)
        return refuse(-1, "PSoC programming is not supported on this controller");
    if (invalidState) {
        char text[128];
        std::snprintf(text, sizeof text, "Controller %d is in invalid state.Un-supported command to flash PSoC.",
                      static_cast<int>(hba.ctrlId));
        return refuse(-1, text);
    }
    const bool updateSupported = infoBit(info, kUpdateByte, kUpdateBit);
    const bool partInfoSupported = infoBit(info, kPartInfoByte, kPartInfoBit);
    const std::uint16_t part = partNumberOf(info);
    debugPrint(4, "ITCtFlshCp::process - board part number %u update %d part information %d", part,
               updateSupported ? 1 : 0, partInfoSupported ? 1 : 0);
    if (handler_.readFile2Buffer(request.path.c_str(), imagelimits::flashLimit(info.flashSize)) == nullptr)
        return refuse(-1, "Read File failed");
    handler_.getFlashHeadersInMem();
    const BoardComponentMatch match = handler_.matchBoardComponent(
        [part](const char* value) { return std::strtol(value, nullptr, 10) == static_cast<long>(part); });
    // Every programming needs the update; a part number in the image needs
    // the controller's own to be known, and one of them to match it.
    if (!updateSupported)
        return refuse(-1, "Controller does not support PSOC Update.");
    if (match.carriesPart && !partInfoSupported)
        return refuse(-1, "Controller does not support PSOC Part Information.");
    if (match.carriesPart && match.chosen == nullptr)
        return refuse(-1, "Controller base part number does not match with the image Base part number");

    consoleMessage("Downloading image.Please wait...\n\n");
    bool refused = false;
    const int result = programBoardPart(hba, match, refused);
    // A part refused before the bootloader was asked leaves the board as
    // it was; "failed" is for a programming that had begun.
    if (result != 0 && refused)
        return refuse(-1, kPartRefused);
    if (result != 0)
        return refuse(result, "PSoC programming failed.");
    return refuse(0, "CRITICAL! PSoC programming successful. Please power cycle the system for changes to take "
                     "effect.");
}

// The part goes with the bytes the file holds for it: from its header (the
// chosen component's, else the file's first) to the next component or the
// file's end; its layout must lie within them. A part that stands twice
// (two components that could be the board's) is not one part; nothing is
// sent for it.
int ITCtFlshCp::programBoardPart(const hba::HbaIdentity& hba, const BoardComponentMatch& match, bool& refused)
{
    const bool chosen = match.chosen != nullptr;
    if ((chosen ? match.accepted : match.boardComponents) > 1) {
        debugPrint(4, "ITCtFlshCp::process - the file holds %u board components for the board",
                   chosen ? match.accepted : match.boardComponents);
        refused = true;
        return -1;
    }
    const std::uint32_t at = chosen ? handler_.positionOf(*match.chosen) : 0;
    const std::uint32_t bytes = handler_.bytesUpToNextComponent(at);
    debugPrint(4, "ITCtFlshCp::process - programming the component at %u of %u bytes", at, bytes);
    if (!chosen)
        return PSOCHandler::PSOCProgramming(hba.ctrlId, handler_.buffer, bytes, &refused);
    const std::vector<std::uint8_t> component(handler_.buffer + at, handler_.buffer + at + bytes);
    return PSOCHandler::PSOCProgramming(hba.ctrlId, component.data(), bytes, &refused);
}

} // namespace quovarn
