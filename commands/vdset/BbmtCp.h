#pragma once
// /cN/vM show bbmt and /cN/vM delete bbmt: the counts of the bad-block
// management log of virtual drives, and clearing their bad-block entries.

#include "driver/MWCliRootCp.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quovarn {

class Adapter;
class RaidManager;
class VirtualDisk;

// The log of one virtual drive (DCMD 0x030E0100) and an entry of the
// controller's log.
#pragma pack(push, 1)
struct KrBbmLog {
    std::uint64_t corrected;   // 0
    std::uint64_t uncorrected; // 8
    std::uint8_t reserved16[16];
};
// The log of the whole controller (DCMD 0x030E0200): entry t is the virtual
// drive of target id t.
struct KrBbmLogList {
    std::uint32_t count;       // 0
    std::uint8_t reserved4[4];
    KrBbmLog entries[8192];    // 8
};
#pragma pack(pop)
static_assert(sizeof(KrBbmLog) == 32);
static_assert(offsetof(KrBbmLog, uncorrected) == 8);
static_assert(offsetof(KrBbmLogList, entries) == 8);
static_assert(sizeof(KrBbmLogList) == 262152);

class BbmtCp : public MWCliRootCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    ~BbmtCp() override = default;
    int process(CpController* controller, CmdObject* command) override;

    void fillStatusRow(std::uint8_t ctrl, std::uint8_t target, int code, const std::string& message,
                       json::Object& row);

private:
    struct Run {
        CpController* controller = nullptr;
        RaidManager* manager = nullptr;
        Adapter* adapter = nullptr;
        ArrayList<VirtualDisk*>* vds = nullptr;
        std::uint8_t vdCount = 0;
        bool all = false;
        std::vector<std::uint8_t> numbers;
        // The status of the last request, and the first that failed: the
        // command's code whatever the virtual drives after it answer.
        int status = 0;
        int firstFailure = 0;
        bool partial = false;
        bool invalid = false;
        std::string text;
        // The text of a successful clear, shown when nothing failed.
        std::string done;
        std::uint8_t ctrl = 0;
        json::Array rows;
    };

    // The manager, the counts, the options and the sorted list; false when
    // the command ended there (run.status is its result).
    bool prepare(CpController* controller, CmdObject* command, Run& run);
    int showAll(Run& run);
    int showNumbers(Run& run);
    int remove(Run& run);
    void removeOne(Run& run, VirtualDisk* vd, bool& stop);
    VirtualDisk* addressed(Run& run, std::uint8_t number, bool operationRow);
    void logRow(Run& run, VirtualDisk* vd, const KrBbmLog& log);
    void statusRow(Run& run, std::uint8_t target, int code, const std::string& message);
    void tableWithLegend(Run& run);
    int finish(Run& run);
    static int readVdLog(CpController* controller, VirtualDisk* vd, KrBbmLog& log);
    static int readLogList(CpController* controller, KrBbmLogList& list);
};

} // namespace quovarn
