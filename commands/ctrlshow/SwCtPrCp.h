#pragma once
// The show-controller processor (CPID 12) of Corvane controllers: /cN show
// prints the controller summary (basic sections, security protocol, dual
// images and the configuration tables); /cN show <property> answers the
// property queries.

#include "driver/CorvaneCreator.h"
#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>

struct KrPcieLaneConnections;
struct tm;

namespace quovarn {

namespace parser {
class OptionQuery;
}
class CpController;
class RaidManager;

// Whether the controller's vocabulary is the alternative one (LD, Array, Adapter).
bool alternativeVocabulary();

// The reports that show the summary tables: /cN show and the full report
// of /cN show all lay a few of them out differently.
enum class TableLayout { summary, fullReport };

class SwCtPrCp : public MWCliRootCp {
public:
    // Serves controller kind 7 only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (12); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    SwCtPrCp() = default;
    ~SwCtPrCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    static void fillCtrlPropRow(std::uint8_t ctrl, int code, const std::string& label, const std::string& text,
                                json::Object& row);
    static void fillCtrlStatusRow(std::uint8_t ctrl, int code, const std::string& message, json::Object& row);
    // A failed section's status row (built in row), alone in "Detailed Status".
    static void putFailureRow(json::Array& detailed, json::Object& row, std::uint8_t ctrl, std::uint8_t code,
                              const std::string& text);

    // The summary tables; each adds its count, table and legend to the
    // response data when it found at least one row (the full report's
    // topology: at least one numbered drive group).
    int getDGInfo(RaidManager* manager, TableLayout layout = TableLayout::summary);
    int getMissingDrvTable(RaidManager* manager);
    int getVDInfoTable(RaidManager* manager, TableLayout layout = TableLayout::summary);
    int getEPDInfoTable(RaidManager* manager, bool epdLabel, TableLayout layout = TableLayout::summary);
    int getJBODInfoTable(RaidManager* manager);
    int getPDInfoTable(RaidManager* manager, TableLayout layout = TableLayout::summary);
    // The enclosure list of the enclosure processor; 0, or the code of an
    // enclosure list that could not be read.
    int getEncInfoTable(CpController* controller);
    // The energy-pack members; a controller without a pack (1 or 34) is no failure.
    int getBBUInfoTable(CpController* controller);
    // Drive order: enclosure device id, then slot, then device id.
    static int comparePdEnclSlot(const void* first, const void* second);

    // A single-row property query: its support test, getter, value texts
    // and failure texts.
    struct Case;

    // The controller-information record.
    static constexpr std::uint32_t kCtrlInfoBytes = 2488;

    // The power-saving rows: values to properties, failures and the refusal
    // to failures; -1 without power-saving support, else the last step's result.
    int processShowDSCmd(CpController* ctrl, json::Array& properties, json::Array& failures);
    // 0 when write-back caching is possible now, else -1; leaves a
    // "WBSUPPORT" row in "Detailed Status".
    int CheckCachePolicyImmediateWB(CpController* ctrl);
    // One DCMD without mailbox at the opcode's default length; its result.
    static int sendCmd(std::uint32_t opcode, std::uint8_t* buffer, CpController* ctrl);
    // The link configurations into "Response Data"; 0 or the failed step's code.
    int processShowLinkInfo(CpController* ctrl);
    // The row of one current or pending configuration entry.
    void generateLinkConfig(const std::uint8_t* entries, std::uint16_t laneBase, const KrPcieLaneConnections& lanes,
                            std::uint16_t entryIndex, json::Object& row);
    // "Controller" and "Power(milli watts)" into result; the DCMD's result.
    int processShowPowerMonitorCmd(CpController* ctrl, json::Object& result);

private:
    struct Run;
    int runSummary(Run& run);
    // The property road: every option from first up to end, then the rows.
    int runProperties(Run& run, parser::OptionQuery& query, std::uint32_t first, std::uint32_t end);
    // One property keyword; false when the command ends at once (result set).
    bool showProperty(Run& run, std::uint16_t token, int* result);
    bool showPropertyII(Run& run, std::uint16_t token, int* result);
    void runCase(Run& run, const Case& c);
    // A row of the current label into properties (toFailures false) or
    // failures (true, which also marks the command failed).
    void addRow(Run& run, int code, const std::string& text, bool toFailures);
    void showEmergencySpares(Run& run);
    void showCopyBack(Run& run);
    void showBootDrive(Run& run);
    void showBios(Run& run);
    void showPatrolRead(Run& run);
    // A schedule's next start, or the failure of its read.
    void startTimeRow(Run& run, int status, const struct tm& start, const char* failure);
    void showConsistencyCheck(Run& run);
    void showPersonality(Run& run);
    void showAutoConfig(Run& run, bool pdCache);
    void showAutoConfigSettings(Run& run, const std::uint8_t* supported, const std::uint8_t* current, bool personality);
    void showDriveFailureEvents(Run& run);
    void showBackplane(Run& run);
    void showPerfModes(Run& run);
    void showPci(Run& run);
    void showSbr(Run& run);
    void showTime(Run& run);
    void showHostLedManagement(Run& run);

    // Set by the patrol-read and consistency-check queries: the legend
    // follows the rows on controllers with the alternative wording.
    bool legacyLegend_ = false;
    void securityProtocol(Run& run);
    // Keeps the low 8 bits of a result as the recorded status.
    void record(Run& run, int code);
    // Records a section's result; a failed section puts its row alone in
    // "Detailed Status", with the firmware's text or the fallback.
    // Records a section's result; a failure shows the firmware text of the
    // code, or the fallback when there is none (or when the section always
    // shows its own text).
    void keepSection(Run& run, int code, const std::string& fallback, bool ownText = false);
};

} // namespace quovarn
