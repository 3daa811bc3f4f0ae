#pragma once
// /cN/fall show [all], import [preview] and del (CPID 32) on an HBA with
// integrated RAID: the foreign configurations found on its drives, shown,
// previewed, imported or cleared one index after the other; /cN/fN (one
// configuration) is refused. The outcome is recorded for the frame to
// print (only the refusals print themselves).

#include "driver/ITCpFrame.h"

#include <cstdint>
#include <string>

namespace quovarn {

class ITForeignCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 32; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITForeignCp();
    ~ITForeignCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    int process_show(int kind, std::uint32_t ctrlId);
    int process_importPreview(int kind, std::uint32_t ctrlId);
    int process_del(int kind, std::uint32_t ctrlId);
    int process_import(int kind, std::uint32_t ctrlId);

private:
    // A code's text for the frame (the library's text of a failure, the
    // success text when none is given); the code.
    int recordOutcome(int code, const std::string& text);
    // Request 4/7 (clear) or 4/6 (import) for every index, stopping at the
    // first failure.
    int forEachConfiguration(int kind, std::uint32_t ctrlId, int (*request)(int, std::uint32_t, std::uint8_t));

    std::uint16_t foreignCount_ = 0;
    bool showAll_ = false;
    HX_FOREIGN_SCAN scan_;
};

} // namespace quovarn
