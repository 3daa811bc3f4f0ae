#pragma once
// Programming an HBA's manufacturing data through configuration-page
// requests of its own: the board assembly and tracer numbers (manufacturing
// page 0), the PHYs' SAS addresses (manufacturing page 5, then a controller
// reset) and the SBR copy of manufacturing page 2.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/CommandProcessor.h"

namespace quovarn {
class CpController;
class ITStCtPrCp;
} // namespace quovarn

namespace quovarn::hba {

// The assembly number (when given) or the tracer number into NVRAM: 0 or
// -1 (a failed read or write says so on the console, on standard error with
// J; a value longer than 17 characters, or one with a control character or
// bytes that are no UTF-8, prints the document).
int SetManufacturingPage0(ITStCtPrCp* processor, CpController* controller, CmdObject* command,
                          std::uint32_t ctrlId);
// The SAS address over the PHYs of manufacturing page 5 in NVRAM, then the
// controller reset: 0, -1 or the library's result. An invalid address, a
// port table without the PHYs and a failed reset print the document.
int SetManufacturingPage5(ITStCtPrCp* processor, CpController* controller, CmdObject* command,
                          std::uint32_t ctrlId);
// Manufacturing page 2: when its current and NVRAM copies differ, the NVRAM
// copy is written again (updated 1). 0 or the library's result.
int SetSbr(ITStCtPrCp* processor, CpController* controller, CmdObject* command, std::uint32_t ctrlId,
           std::uint8_t* updated);

// A hexadecimal address (an optional "0x"/"0X", at most 16 characters with
// it, up to a blank) as two words: a text of at most 8 characters is the
// low word (the high word is left as it was); a longer one gives its first
// 8 digits to the high word and the rest to the low word. False for no
// digit, more than 16 characters, a character that is not a digit or
// anything but blanks after a blank (the words are then left as they were).
bool ConvertHex(const char* text, std::uint32_t* low, std::uint32_t* high);
// The sasaddhi value of the partial form, else the sasadd value; "" when
// the command has neither.
std::string getSASaddress(ITStCtPrCp* processor, CpController* controller, CmdObject* command);
bool ComparePageData(const std::uint8_t* first, const std::uint8_t* second, std::size_t length);

// How the SAS addresses spread over the PHYs.
enum class SasAddressMethod { Counting, DeviceName, Port };
// The entries (WWID, device name) of numPhys PHYs from the base address:
// counting upward in the low 36 bits (wrapping there), the same device name
// for every PHY, or the base plus each PHY's port (ports[i]).
struct PhyAddress {
    std::uint64_t wwid = 0;
    std::uint64_t deviceName = 0;
    bool deviceNameSet = false;
};
std::vector<PhyAddress> spreadSasAddress(std::uint32_t low, std::uint32_t high, std::size_t numPhys,
                                         SasAddressMethod method, const std::vector<std::uint8_t>& ports);

} // namespace quovarn::hba
