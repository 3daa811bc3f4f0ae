#pragma once
// /cN show all on an HBA (CPID 47): everything the library can say about
// one HBA, one section per step in a fixed order; a section that cannot be
// read keeps its place, and the first of them leaves its row in "Detailed
// Status" and its code as the report's. The system-wide collection runs
// process without a command object.

#include "driver/ITCpFrame.h"

#include <cstdint>
#include <vector>

namespace quovarn {

class ITSwCtAlCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 47; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITSwCtAlCp() = default;
    ~ITSwCtAlCp() override = default;

    // The command object is not read (it may be null). The first failed
    // section's code, 0 when every section was read.
    int process(CpController* controller, CmdObject* command) override;

    // The section builders: 0, or the code of the request that failed.
    int getShowBasic(int kind, std::uint32_t ctrlId, json::Object& section);
    int getShowVersion(int kind, std::uint32_t ctrlId, json::Object& section);
    int getShowBus(int kind, std::uint32_t ctrlId, json::Object& section);
    int getShowPendingImages(int kind, std::uint32_t ctrlId, json::Object& section);
    int getShowStatus(int kind, std::uint32_t ctrlId, json::Object& section);
    int getShowSupportedAdpOperations(int kind, std::uint32_t ctrlId, json::Object& section);
    int getShowSupportedPDOperations(int kind, std::uint32_t ctrlId, json::Object& section);
    int getShowHwConfig(int kind, std::uint32_t ctrlId, json::Object& section);
    int getShowBoot(int kind, std::uint32_t ctrlId, json::Object& section);
    int getShowCapabilities(int kind, std::uint32_t ctrlId, json::Object& section);

    // Request 1/11; a failure prints the document at once ("GetPciInfo Failed").
    int getPciInfo(int kind, std::uint32_t ctrlId, hadrix::HX_PCI_INFO* out);
    // Request 1/19; a failure prints its console lines and goes on.
    int getDriverInfo(int kind, std::uint32_t ctrlId, hba::HX_DRIVER_VERSION_RECORD* out);

    // The virtual-drive table of the controller show into "Response Data" (IR3).
    int getLdInfoTable(int kind, std::uint32_t ctrlId);
    // The enclosure table into data ("Enclosure Information", partners
    // folded); 0 or the code of the list or controller read, or of the
    // first enclosure whose record could not be read (it has no row).
    int getEnclInfoTable(int kind, std::uint32_t ctrlId, json::Object& data);
    // The detailed display of every drive, in enclosure and slot order,
    // into drives; the last drive's code.
    int getPdDetails(int kind, std::uint32_t ctrlId, json::Object& drives, CpController* controller);

    bool drivesShown() const { return pdShown_ != 0; }
    // After process: the code of the first table (enclosures, volumes,
    // drives) that could not be read, 0 when all were. The collection keeps
    // a report by it: a table left out would say there is nothing, while
    // the other sections keep their members and rows.
    int tablesCode() const { return tablesFailure_; }

private:
    // A failed step: the first one's code is the report's, its row alone
    // in "Detailed Status".
    void stepFailed(std::uint8_t ctrl, int code, const char* fixedText);

    std::vector<hba::HbaDriveRecord> sortedDrives_;
    std::uint8_t pdShown_ = 0;
    int firstFailure_ = 0;
    int tablesFailure_ = 0;
};

} // namespace quovarn
