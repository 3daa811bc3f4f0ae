#pragma once
// The full-report processor (CPID 47) of Corvane controllers: /cN show all
// [noforeign] gathers every show section of the controller, its strip sizes
// and platform security, the foreign configuration and the configuration
// tables into one document. A failed section leaves its status row and the
// report goes on.

#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>

namespace quovarn {

class Adapter;
class CpController;
class RaidManager;
class SwCtPrCp;
namespace parser {
class OptionQuery;
}

class SwCtAlCp : public MWCliRootCp {
public:
    // Serves controller kind 7 only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (47); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    SwCtAlCp() = default;
    ~SwCtAlCp() override;
    SwCtAlCp(const SwCtAlCp&) = delete;
    SwCtAlCp& operator=(const SwCtAlCp&) = delete;

    int process(CpController* controller, CmdObject* command) override;

    // The security protocol members from the manufacturing extended pages
    // 49-52; 0, or the code of the first of pages 49-51 that cannot be read.
    int getPlatformSecurityDetails(json::Object& out);

    // The configuration tables of the report, laid out as the full report
    // lays them out.
    int getDGInfo(RaidManager* manager);
    int getVDInfoTable(RaidManager* manager);
    int getEPDInfoTable(RaidManager* manager, bool epdLabel);
    int getJBODInfoTable(RaidManager* manager);
    int getPDInfoTable(RaidManager* manager);
    int getBBUInfoTable(CpController* controller);

private:
    struct Run;
    struct SectionStep;

    int start(Run& run);
    // Refreshes the configuration and takes its adapter anew.
    int refreshAdapter();
    void addSections(Run& run, const parser::OptionQuery& query);
    void addVersion(Run& run);
    void addCapabilities(Run& run);
    void addScheduledTasks(Run& run);
    void addSecurityProtocol(Run& run);
    int addForeignSummary(Run& run, const parser::OptionQuery& query);
    // Runs one builder of the adapter into object and records its result.
    int buildSection(Run& run, const SectionStep& step, json::Object& object);
    // Stores the section under its key, always or only when it succeeded.
    void addSection(Run& run, const SectionStep& step, bool onSuccessOnly = false);
    int addTables(Run& run);
    int getEncInfoTable(CpController* controller);
    int finish(Run& run);
    // Records a result; a failure puts its row alone in "Detailed Status",
    // with the firmware's text for the code or the step's own.
    void keep(Run& run, const char* step, int code, const std::string& failure);

    std::uint8_t ctrlNumber_ = 0;
    json::Object row_;
    // Builds the configuration tables; created before them.
    SwCtPrCp* showCtrl_ = nullptr;
    RaidManager* manager_ = nullptr;
    Adapter* adapter_ = nullptr;
};

} // namespace quovarn
