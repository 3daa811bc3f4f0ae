#pragma once
// /cN get vpd [region=0|1] file=<path>: one 256-byte region of the
// controller's vital product data saved to a file, as a text report when
// the image has the expected layout, else as the raw bytes.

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
// A large resource: its tag and the length of the data behind it.
struct VpdResourceHead {
    std::uint8_t tag;
    std::uint16_t length;
};
// A keyword field of a resource: two letters, the length of the data behind.
struct VpdKeywordHead {
    char keyword[2];
    std::uint8_t length;
};
#pragma pack(pop)
static_assert(sizeof(VpdImage) == 256);
static_assert(sizeof(VpdResourceHead) == 3);
static_assert(offsetof(VpdResourceHead, length) == 1);
static_assert(sizeof(VpdKeywordHead) == 3);
static_assert(offsetof(VpdKeywordHead, length) == 2);

// Copies n bytes and ends them with a zero byte; the destination holds
// destinationSize bytes, so at most destinationSize - 1 are copied.
void copyVpdText(char* destination, std::size_t destinationSize, const std::uint8_t* source, std::size_t n);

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
    // One line per keyword field of the list; false when a field reaches
    // past the list's length bytes.
    bool formatVpdKeywords(std::size_t length, const std::uint8_t* list);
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
