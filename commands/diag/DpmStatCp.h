#pragma once
// Drive performance monitoring of Corvane controllers (CPID 102):
// /cN start dpm and /cN stop dpm turn the firmware's monitoring on and
// off, /cN delete dpmstat type=... clears collected statistics, and
// /cN[/eM]/sK show dpmstat type=EXT|RA|LCT|HIST shows them per drive.

#include "cvfdata/records/KrNvmeDpm.h"
#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quovarn {

class Adapter;
class CpController;
class PhysicalDevice;

namespace parser {
class OptionQuery;
}

class DpmStatCp : public MWCliRootCp {
public:
    // Serves controller kind 7 only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (102); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    DpmStatCp() = default;
    ~DpmStatCp() override = default;

    // 0 when every operation succeeded, 1 when one failed, or the code of
    // an early failure.
    int process(CpController* controller, CmdObject* command) override;

    // One row of the drive; the status of the data read.
    int displayDpmEXTData(PhysicalDevice* pd, json::Object& row);
    int displayDpmRAData(PhysicalDevice* pd, std::uint32_t tickRate, json::Object& row);
    // Empty the rows, then one row per entry; the status of the data read.
    int displayDpmLCTData(PhysicalDevice* pd, std::uint32_t tickRate, std::uint16_t count, json::Array& rows);
    int displayDpmHISTData(PhysicalDevice* pd, const KrDpmBin* bins, json::Array& rows);

    struct DpmDate {
        std::uint16_t year = 0;
        std::uint8_t month = 0;
        std::uint8_t day = 0;
        std::uint8_t hour = 0;
        std::uint8_t minute = 0;
        std::uint8_t second = 0;
    };
    // A long-time-command time (seconds since 2000-01-01, no time zone) as a date.
    static void InterpretTimeFormat(std::uint32_t seconds, DpmDate* date);

    // A status row: failure members for a non-zero code, else the text.
    void crtDtldStatus(int code, const std::string& method, const std::string& text, json::Object& row);

private:
    // The statistics a type= names.
    struct StatKind {
        int token;
        const char* name;
        std::uint8_t mask;
    };
    static StatKind statKind(int typeToken);

    int openAdapter(CpController* controller, Adapter** adapter);
    int checkSupport(Adapter* adapter);
    // The token of the command's type= option; none when it has none.
    std::optional<int> statType(const parser::OptionQuery& query) const;

    // Start, stop and delete: one state command and its status row.
    void changeState(Adapter* adapter, const std::string& operation, std::uint8_t state, std::uint8_t mask);
    std::optional<int> deleteStats(Adapter* adapter, const parser::OptionQuery& query);

    // The show road; a code when the command ended early.
    std::optional<int> showStats(CpController* controller, CmdObject* command, Adapter* adapter,
                                 const parser::OptionQuery& query);
    void showDrive(PhysicalDevice* pd, int type, const KrDpmConfig& config);
    std::string driveName(PhysicalDevice* pd) const;
    void addIdentity(PhysicalDevice* pd, json::Object& row) const;

    int finish();

    std::uint8_t ctrl_ = 0;
    std::string description_;
    json::Array failures_;
    json::Object failureRow_;
    json::Array successes_;
    json::Object successRow_;
    json::Object dpm_;
    json::Array rows_;
    bool extLegend_ = false;
    bool raLegend_ = false;
    bool failed_ = false;
};

} // namespace quovarn
