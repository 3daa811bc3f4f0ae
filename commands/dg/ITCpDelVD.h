#pragma once
// /cN/vN del [force], /cN/vall del [force] and /cN delete config [force]
// (CPID 4) on an HBA with integrated RAID: virtual drives deleted one by
// one, or the whole configuration cleared; unless forced, a virtual drive
// whose disk holds a bootable partition is kept. The JBOD forms of the
// command (/cN/jbodN del, /cN/jbodall del) are refused.

#include "driver/ITCpFrame.h"

#include <cstdint>

namespace quovarn {

class ITCpDelVD : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 4; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITCpDelVD() = default;
    ~ITCpDelVD() override = default;

    int process(CpController* controller, CmdObject* command) override;
    // The configuration clear.
    int process_vall(CpController* controller);

private:
    // What the partition walk of the mapped disks found.
    struct BootScan {
        int result = 0;        // a partition record that could not be read
        bool bootable = false;
    };
    // The partition records of the map's disks (only those of targetId
    // unless every entry counts), until the first bootable one.
    static BootScan scanForBootable(const hba::HbaIdentity& hba, const HX_LD_OS_DRIVE_LIST& map, bool everyEntry,
                                    std::uint8_t targetId);

    // A clear that failed: one row per volume of the list read before it,
    // deleted or not (as a list read after it says), and the failure.
    int answerPartialClear(const hba::HbaIdentity& hba, const HX_LD_LIST& before, int cleared);

    bool force_ = false;
};

} // namespace quovarn
