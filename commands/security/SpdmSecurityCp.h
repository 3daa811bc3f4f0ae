#pragma once
// The SPDM certificate-slot processor (CPID 114): /cN show, export, import,
// set (invalidate) and get security spdm slotgroup=G slot=S. Corvane
// controllers answer through the adapter's platform-security DCMDs.

#include "commands/ctrlshow/SwCtAlCpPages.h"
#include "driver/MWCliRootCp.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quovarn {

class CpController;

namespace parser {
class OptionQuery;
} // namespace parser

// Security page 0 of a certificate slot (4264 bytes).
#pragma pack(push, 1)
struct SpdmSecurityPage0 {
    std::uint8_t reserved0[10];
    std::uint16_t chainLength;  // 10
    std::uint8_t flags;         // 12: bit 0 sealed, bit 2 certificate
    std::uint8_t reserved13[155];
    std::uint8_t chain[4096];   // 168
};
#pragma pack(pop)
static_assert(sizeof(SpdmSecurityPage0) == 4264, "security page 0");
static_assert(offsetof(SpdmSecurityPage0, chainLength) == 10, "chainLength");
static_assert(offsetof(SpdmSecurityPage0, flags) == 12, "flags");
static_assert(offsetof(SpdmSecurityPage0, chain) == 168, "chain");

class SpdmSecurityCp : public MWCliRootCp {
public:
    // Serves the controller kinds 7 and 15.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (114); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    SpdmSecurityCp() = default;
    ~SpdmSecurityCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // The subject line as sent: ended at its first line end after the first
    // character, white space trimmed on both sides.
    static void cleanSubject(std::string& text);

private:
    int readOptions(CpController* controller, CmdObject* command, const parser::OptionQuery& query);
    int getBasicSecurityInfo(const parser::OptionQuery& query);
    int validateAndReadSubject();
    int dispatch();
    int handleShowSlotStaus();
    int handleExportCSR();
    int handleImportCSR();
    int handleInvalidateSlot();
    int handleGetCSR();
    // Writes the bytes to the file path whole, or leaves the path as it was.
    bool writeWholeFile(const std::uint8_t* bytes, std::size_t length);
    // Ends an import or invalidate: 89 (done, reset to complete) is success.
    int finishWrite(int status);

    int pageStatus = 0;
    std::uint16_t verb = 0;
    std::uint8_t slotGroup = 0;
    std::uint8_t slot = 0;
    std::string filePath;
    std::string subjectFilePath;
    std::string subject;
    std::string operationText;
    bool seal = false;
    bool invalidate = false;
    bool force = false;
    Adapter* adapter = nullptr;
    MfgExtPage50 page50{};
    std::vector<std::uint8_t> pageBytes = std::vector<std::uint8_t>(sizeof(SpdmSecurityPage0), 0);
};

} // namespace quovarn
