#pragma once
// The energy-pack show processor (CPID 29) of Corvane controllers:
// /cN/bbu show ... for a battery module and /cN/hc show ... for a Holdcell
// (flash-backed) module. The controller show commands use its summary
// handler for their energy-pack table.

#include "commands/energypack/BbuRecords.h"
#include "commands/energypack/BbuShared.h"
#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quovarn {

class Adapter;
class CpController;

class SwBbuCp : public MWCliRootCp {
public:
    // Serves controller kind 7 only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (29); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    SwBbuCp();
    ~SwBbuCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // The one-row summary (Model, State, RetentionTime, Temp, Mode, MfgDate,
    // Next Learn) into target, on reads of its own; 34 or 1 when the
    // controller has no energy pack.
    int handleBbuShowInfo(CpController* controller, json::Object& target);

    // The text of a firmware time value into buffer (at least 21 bytes).
    static void formatFwTime(std::uint32_t value, char* buffer);

private:
    // A pack record's DCMD (mailbox zero but for byte 0), logged.
    template <class Record>
    int sendCmd(std::uint32_t opcode, Record& record, CpController* controller, std::uint8_t mbox0 = 0)
    {
        logSend(opcode);
        return bbu::sendRecord(controller, opcode, record, mbox0);
    }
    void logSend(std::uint32_t opcode);

    // Row helpers: code 0 builds the property row, any other code the
    // failure row; addRow then files it in the section or the failures.
    void fillRow(int code, const std::string& label, const std::string& value, const std::string& message);
    void fillRowNum(int code, const std::string& label, long value, const std::string& message);
    void addRow(int code);
    void row(const std::string& label, const std::string& value) { fillRow(0, label, value, ""), addRow(0); }
    void rowNum(const std::string& label, long value) { fillRowNum(0, label, value, ""), addRow(0); }
    void storeSection(const std::string& name);
    int getBbuGetOem(int& oem);

    // process steps.
    int fail(int code, const std::string& message);
    int checkModule(bool hcObject);
    void readRecords(CpController* controller);
    int runSubCommands(CpController* controller, CmdObject* command);
    int endWithFailureRows(int code);

    // Handlers.
    int handleGetBbuStatus(CpController* controller);
    int handleGetBbuCapacityInfo();
    int handleGetBbuDesignInfo();
    int handleGetBbuProperties();
    int handleGetGasGaugeEEPData(CpController* controller, CmdObject* command);
    int handleShowAvailableBbuModes(CpController* controller);
    int handleShowBbuLearn();
    // The whole mode list (count, then 8-byte entries); 0 or the failed
    // read's code, -1 for a count the list cannot hold (and, when
    // emptyFails, for an empty list, which then is not read again).
    int getBBUModeList(CpController* controller, std::vector<std::uint8_t>& list, bool emptyFails = false);
    void printBbuModes(const std::vector<std::uint8_t>& list);

    // Printers.
    void printBbuStatus(CpController* controller);
    void printStatusSummary(CpController* controller, int& stateCode);
    void printFirmwareStatus(int stateCode, bool nvCacheRow);
    void printGaugeStatus(int stateCode);
    void printBbuCapInfo();
    void printBbuDesignInfo();
    void printModuleRows(const char* prefix, const bbu::HcModuleInfo& m, bool pcbPrefix);
    // A row of the status printout: with a failed state query every row
    // after it carries the query's code.
    void statusRow(int code, const std::string& label, const std::string& value);
    void statusRowNum(int code, const std::string& label, long value);
    void printBbuProperties();
    int printGaugeEEPData(CpController* controller, CmdObject* command);
    int printBbuDesignMode(CpController* controller, std::string& line1, std::string& line2);

    // The manager's adapter (after a refresh when asked); a failure is
    // reported and returned.
    int lookUpAdapter(CpController* controller, bool refresh);
    std::string modelName(const bbu::BbuStatus& status, const bbu::BbuDesignInfo* design) const;

    Adapter* adapter = nullptr;
    bbu::BbuStatus status{};
    bbu::BbuDesignInfo design{};
    bbu::BbuCapacityInfo capacity{};
    bbu::MfcMfg2 mfg{};
    bbu::BbuProperties properties{};
    bbu::HcModuleInfo modules[2]{};
    std::uint8_t ctrlNumber = 0;
    json::Object failureRow;
    json::Object propertyRow;
    json::Array failureRows;
    json::Array sectionRows;
    std::string scratch;
    bool stat_kr_bbu_design_info = true;
    bool stat_kr_bbu_capacity_info = true;
    bool stat_kr_mfc_mfg_2 = true;
    bool stat_kr_bbu_properties = true;
    bool moduleRecord1Valid = false;
    bool moduleRecord2Valid = false;
    std::string description;
    int oemValue = 0;
    bool isHC = false;
    int firstFailure = 0; // code of the first failure row
};

} // namespace quovarn
