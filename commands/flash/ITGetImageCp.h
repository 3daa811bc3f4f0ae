#pragma once
// /cN get bios|firmware|fwbackup|nvdata|mpb|flash file=<name> on an HBA:
// one region of the adapter's flash into a new file, through library
// request 1/44 (first the region's length, then its bytes). The file gets
// the whole region or keeps what it had: the bytes go to a file beside it
// that takes its place once complete. The upload step is also the
// system-wide collection's.

#include "driver/ITCpFrame.h"

#include <cstdint>
#include <memory>

namespace quovarn {

class ReplacementFile;

class ITGetImageCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 74; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITGetImageCp() = default;
    ~ITGetImageCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // The region of the image type written into the open file in one
    // write (the file is the caller's, who commits or drops it). 0; the
    // library's result of a failed request; -1 when no buffer can be had or
    // the write fails. A failure is reported in the response document with
    // code -1.
    int uploadImage(CpController* controller, std::uint8_t imageType, ReplacementFile& file);

    // A region's bytes as the upload reads them.
    struct Region {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::uint32_t length = 0;
    };
    // The two requests of an upload, their failures reported through the
    // reporter's document; the result as uploadImage gives it. A region of
    // no bytes is one the adapter does not have.
    static int readRegion(MWCliRootCp& reporter, int kind, std::uint32_t ctrlId, std::uint8_t imageType,
                          Region& region);
};

} // namespace quovarn
