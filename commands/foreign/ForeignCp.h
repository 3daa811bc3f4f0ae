#pragma once
// The foreign-configuration processor of Corvane controllers (CPID 32):
// /cN/fall show [all], import [preview] and del, each optionally with the
// escrow key that unlocks drives locked by a foreign key. The controller
// show commands embed its summary table through process_show.

#include "driver/MWCliRootCp.h"
#include "parser/OptionQuery.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>

namespace quovarn {

class Adapter;
class RmCfg;

class ForeignCp : public MWCliRootCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    // The option that carries the unlock key (an id no keyword produces).
    static constexpr int kKeyOption = 219;
    // The answer to a command that names one foreign configuration (/fN):
    // only all of them at once (/fall) are served, on either road.
    static constexpr const char* kNotAll = "Individual foreign configuration display not supported. Use /fall";

    ForeignCp();
    ~ForeignCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // The summary table into the shared "Response Data"; summary is 1 on
    // every call. Returns process_show_all's result when the query holds ALL.
    int process_show(parser::OptionQuery& query, int summary);
    // What the controller show commands call: a processor of their own for
    // the summary table alone; its result.
    static int showSummary(const parser::OptionQuery& query);
    int process_show_all();
    int process_preview();
    int process_import();
    int process_del();

    // Security state, escrow key, foreign scan and the /fall check.
    int verifySettings(parser::OptionQuery& query);
    void countForeignPds();
    // Records the outcome in the shared description and code; returns code.
    int setStatus(int code, const std::string& description);
    // A row of the summary (false) or topology (true) columns, all "-".
    static json::Object rowTemplate(bool topology);

private:
    int runSubcommand(parser::OptionQuery& query);
    int applyEscrowKey(parser::OptionQuery& query, Adapter* adapter);
    // The drive-group total member, named from "Total foreign %s".
    void addGroupTotal(int groups);
    std::string legacyText(const std::string& legend);
    // The size text of blocks of a drive group with the block size.
    std::string sizeText(std::uint64_t blocks, std::uint16_t blockSize);
    // Rows of the foreign hot spares; state is "frgn" or "GHS".
    void addSpareRows(RmCfg* cfg, json::Array* rows, bool topology, const char* state);
    void addLockedRows(json::Array* rows, bool topology);
    static bool lockedForeign(PhysicalDevice* pd);
    bool alternativeWords();

    std::uint8_t securityEnabled = 0;
    std::uint8_t lockKeyFailed = 0;
    std::uint8_t lockKeyAssigned = 0;
    std::uint8_t frgnCfgCount = 0;
    std::uint8_t lockPDCnt = 0;
    std::uint8_t frgnPdCount = 0;
    char legacyMsgBuf[500];
};

} // namespace quovarn
