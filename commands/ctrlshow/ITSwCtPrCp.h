#pragma once
// /cN show and /cN show <property>... on an HBA (CPID 12): the controller
// summary (basic facts, drive table, on IR3 the virtual-drive table) or one
// "Controller Properties" table with a row per requested property.

#include "driver/ITCpFrame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quovarn::parser {
class OptionQuery;
}

namespace quovarn {

class ITSwCtPrCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 12; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITSwCtPrCp() = default;
    ~ITSwCtPrCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // The basic controller facts, in their order, into out; 0 or the code of
    // the manufacturing page 0 read.
    int getBasicCtrlInfo(int kind, std::uint32_t ctrlId, json::Object& out);
    // The drive table into "Response Data"; the last row's failure or 0.
    int getPdInfoTable(int kind, std::uint32_t ctrlId);
    // The virtual-drive table into "Response Data" (IR3); 0, or the code of
    // the list or of the first volume record that could not be read.
    int getLdInfoTable(int kind, std::uint32_t ctrlId);
    // The requested boot drive's /c path into text; found set on a match.
    int findReqBootDrive(int kind, std::uint32_t ctrlId, std::string& text, bool& found);

    // Requests 1/11 and 1/19 into a 112-byte record; on a failure they print
    // the request's console lines. The library's result.
    static int getPciInfo(int kind, std::uint32_t ctrlId, hadrix::HX_PCI_INFO* out);
    static int getDriverInfo(int kind, std::uint32_t ctrlId, hba::HX_DRIVER_VERSION_RECORD* out);
    // The virtual-drive table into data; the show all builds the same one.
    static int buildLdInfoTable(const char* owner, int kind, std::uint32_t ctrlId, json::Object& data);
    // The text of a failed virtual-drive table's row in both reports.
    static constexpr const char* kVdTableUnread = "Failed to get VD Info";

private:
    int summary(const hba::HbaIdentity& hba, int ctrlInfoCode);
    int properties(const hba::HbaIdentity& hba, const parser::OptionQuery& query, std::uint32_t first,
                   std::uint32_t end, const hadrix::KR_CTRL_INFO& info, int code);
    // A failed section or property: its status row alone in "Detailed
    // Status" (the firmware text of the code, else fixedText); a failed
    // property also fails the property road's document.
    void sectionRow(std::uint8_t ctrl, int code, const std::string& fixedText);
    void failedRow(std::uint8_t ctrl, int code, const std::string& fixedText);
    void valueRow(const std::string& label, const std::string& value);
    // The security protocol text of the summary's basic facts: 0, or the
    // code of a page that could not be read.
    int securityProtocol(int kind, std::uint32_t ctrlId, std::string& text);
    // The sorted drive records and BIOS page 2; a failed page read prints
    // the document with its text.
    int readSortedDrives(int kind, std::uint32_t ctrlId, std::uint8_t* biosPage2, bool emptyCache);

    std::vector<hba::HbaDriveRecord> sortedDrives_;
    std::uint32_t listCount_ = 0;
    bool failed_ = false;
};

} // namespace quovarn
