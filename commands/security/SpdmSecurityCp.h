#pragma once
// The SPDM certificate-slot processor (CPID 114): /cN show, export, import,
// set (invalidate) and get security spdm slotgroup=G slot=S. Corvane
// controllers answer through the adapter's platform-security DCMDs, HBAs of
// the IT flavour through the same requests of the HBA library.

#include "cvfdata/records/KrSecurity.h"
#include "cvfdata/records/KrSecurityPages.h"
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

    // The requests of the controller's family: the adapter's on a Corvane
    // controller, the HBA library's (through ITUtils) on an HBA.
    bool onHba() const { return hbaKind != 0; }
    bool platformSecuritySupported();
    int readPage50();
    int readSecurityPage();
    int sendExport(KrPsecCsrReqRes& record);
    int sendImport(KrPsecCerChainReq& record);
    int sendInvalidate(KrPsecSlotMgmtReq& record);
    std::string errorText(int status);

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
    int hbaKind = 0;            // 15 on an HBA of the IT flavour, else 0
    std::uint32_t hbaCtrlId = 0; // the HBA's library controller id
    MfgExtPage50 page50{};
    std::vector<std::uint8_t> pageBytes = std::vector<std::uint8_t>(sizeof(SpdmSecurityPage0), 0);
};

} // namespace quovarn
