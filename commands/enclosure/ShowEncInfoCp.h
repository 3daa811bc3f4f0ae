#pragma once
// The enclosure show processor (CPID 25) of Corvane controllers:
// /cN/eX show [all], show status [extended] and show phyerrorcounters. It
// also lends its enclosure list table to the controller summary.

#include "commands/enclosure/SesRecords.h"
#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>
#include <vector>

struct EnclRecord;

namespace quovarn {

class Adapter;
class CpController;
class RaidManager;

namespace parser {
class OptionQuery;
}

class ShowEncInfoCp : public MWCliRootCp {
public:
    // Serves controller kind 7 only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (25); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ShowEncInfoCp() = default;
    ~ShowEncInfoCp() override;

    int process(CpController* controller, CmdObject* command) override;

    // One row per enclosure of the de-duplicated table (built by the
    // caller) into table; 0, or the code of a routine that reported.
    int getListOfEncls(CpController* controller, json::Array& table);

    // A failure row of one enclosure.
    void crtDtldStatusForEncl(std::uint8_t ctrl, std::uint16_t enclId, int code, const std::string& text,
                              json::Object& row);
    // Drops trailing white space in place; a blank text becomes one blank.
    static void trimTrailingSpaces(char* text);

    static std::string getEnclListLegend();
    static std::string getPhyErrCntLegend();
    static std::string getEnclStatusLegend();

    // ---- enclosure table and connector texts
    int getEnclArrData(EnclRecord* record, json::Array& rows, RaidManager* manager, CpController* controller);
    void getEnclConnectorName(std::uint16_t deviceId, std::uint8_t subtype, std::uint16_t partner, std::string& out,
                              RaidManager* manager);
    void getConnectorname(std::uint16_t deviceId, std::uint8_t subtype, std::string& out, RaidManager* manager);
    void getConnameAndPhyInfo(std::uint8_t port, std::uint8_t subtype, std::string& out, RaidManager* manager);
    static int joinConnectorNames(const std::string& a, const std::string& b, std::string& out);
    static int parseConnectorRange(const char* text, std::int32_t* first, std::int32_t* second);
    int getEnclosurePortName(std::uint8_t ctrl, std::uint16_t enclId, std::string& out, CpController* controller);
    static int populatePortNumber(std::uint64_t sasAddress, std::uint8_t ports[4], const std::uint8_t* phyTable);
    static int getInquiryData(const std::uint8_t* pdInfo, InquiryTexts* out);
    bool isEnclDeviceInMultiPath(std::uint16_t deviceId, RaidManager* manager);

    // ---- enclosure properties
    int getEnclObjData(EnclRecord* record, json::Object& out, RaidManager* manager, CpController* controller);

    // ---- SES pages and status reports
    int GetEnclosurePages(std::uint8_t ctrl, std::uint16_t enclId, std::uint8_t page, std::uint16_t length,
                          std::uint8_t* out, CpController* controller);
    int FireEnclConfig(std::uint8_t ctrl, std::uint16_t enclId, EnclConfigRecord* record, CpController* controller);
    static std::uint32_t SESEnclGetElemOffset(const EnclConfigRecord* record, std::uint8_t type, std::uint8_t index);
    int GetEnclStatusFunc(std::uint8_t ctrl, std::uint16_t enclId, std::uint32_t size, std::uint8_t* record,
                          CpController* controller);
    int GetEnclStatusExFunc(std::uint8_t ctrl, std::uint16_t enclId, std::uint32_t size, std::uint8_t* record,
                            CpController* controller);
    static int FillEnclStatus(const EnclConfigRecord* config, std::uint8_t* record, const std::uint8_t* page);
    int FillEnclStatusEx(const EnclConfigRecord* config, std::uint8_t* record, const std::uint8_t* page);
    static int PrintEnclStatus(const std::uint8_t* record, json::Object& out);
    static int PrintEnclStatusEx(const std::uint8_t* record, json::Object& out);
    static void PrintEnclEleStatus(std::uint32_t status, json::Object& row);

    // ---- topology walk and PHY error counters (EnclTopology.cpp)
    int getTopology(CpController* controller);
    static void parsePhyErrorLog(const std::uint8_t* response, std::uint32_t counters[4]);
    static void crtPhyErrCntrRow(std::uint16_t enclId, std::uint8_t phy, const std::uint32_t counters[4],
                                 json::Object& row);
    const std::vector<ExpanderMapEntry>& expanderMap() const { return expanderMap_; }

private:
    struct Run;
    struct Walk;
    int lookUp(Run& run);
    int chooseForm(Run& run, const parser::OptionQuery& options);
    int selectEnclosures(Run& run, const parser::OptionQuery& options, bool* done);
    // One enclosure id; 0 to go on, another code to end the command with.
    int showEnclosure(Run& run, std::uint16_t id, bool* stop);
    int showList(Run& run, EnclRecord* record, bool* stop);
    int showAll(Run& run, EnclRecord* record);
    void showStatus(Run& run, EnclRecord* record);
    void showPhyCounters(Run& run, EnclRecord* record);
    void addLegend(Run& run);
    // A failure row of the current controller into "Detailed Status".
    void failureRow(std::uint16_t enclId, int code, const std::string& text);
    std::string fwTextOr(int code, const char* fallback);
    std::string portText(EnclRecord* record, std::uint16_t partner, bool enumSupported, RaidManager* manager,
                         CpController* controller);
    void identityBlock(EnclRecord* record, PhysicalDevice* pd, json::Object& info);
    void psocVersion(EnclRecord* record, PhysicalDevice* pd, json::Object& info);
    // The expanders' PHYs of one enclosure (phyerrorcounters).
    void expanderCounters(Run& run, std::uint16_t enclId, const ExpanderMapEntry& entry, int tableStatus,
                          const std::uint8_t* phyTable);

    // The walk's steps.
    int readPdList(CpController* controller, Walk& walk);
    int GetExpanderNumPhy(CpController* controller, std::uint64_t sasAddress, std::uint64_t* logicalId,
                          std::uint8_t* zoning);
    int VisitExpander(Walk& walk, std::size_t node, CpController* controller);

    bool plainShow_ = false;
    // The status of the first enclosure whose table row or properties could
    // not be read (its failure row says so); 0 while none failed.
    int tableFailure_ = 0;
    std::vector<ExpanderMapEntry> expanderMap_;
};

} // namespace quovarn
