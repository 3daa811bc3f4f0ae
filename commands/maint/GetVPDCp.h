#pragma once
// /cN get vpd [region=0|1] file=<path>: one 256-byte region of the
// controller's vital product data saved to a file, as a text report when
// the image has the expected layout, else as the raw bytes.

#include "cvfdata/VpdText.h"
#include "driver/MWCliRootCp.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quovarn {

// The image as the VPD read (DCMD 0x010E0384) answers it: PCI vital
// product data resources, little-endian lengths.
#pragma pack(push, 1)
struct VpdImage {
    std::uint8_t bytes[256];
};
#pragma pack(pop)
static_assert(sizeof(VpdImage) == 256);

class GetVPDCp : public MWCliRootCp {
public:
    GetVPDCp();
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    ~GetVPDCp() override = default;
    int process(CpController* controller, CmdObject* command) override;

    // 0 when the text field holds the whole report, 1 when the raw image is
    // to be saved; valid becomes false for an image that is not VPD at all.
    int getFormattedData(const VpdImage& image, std::uint8_t region, bool& valid);
    const char* formattedText() const { return text_; }

    static constexpr std::size_t kTextSize = 3000;

private:
    static int readRegion(CmdObject* command, bool& valid);
    int refusal(CpController* controller, int region);
    int saveImage(const std::string& path, const VpdImage& image, int formatted);
    int formatRegion0(const VpdImage& image);
    int formatRegion1(const VpdImage& image, bool& valid);
    void banner(std::size_t dashes, const char* title);
    // Appends to the text field; false (and nothing appended) when it does not fit.
    bool append(const char* format, ...) __attribute__((format(printf, 2, 3)));

    char text_[kTextSize];
    std::size_t used_ = 0;
    bool overflow_ = false;
};

} // namespace quovarn
