#pragma once
// /cN download file=<image> fwtype=2: flashes the firmware of the energy
// pack's module from a stand-alone energy-pack image (one "BQMI"
// component), rewriting its header when the image carries the extension,
// then sends the module VPD that follows the firmware.

#include "commands/flash/ImageHandler.h"
#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"

#include <cstdint>
#include <string>

namespace quovarn {

// The CRC-32 of IEEE 802.3 in its reflected form, started at 0 and not
// inverted at the end.
std::uint32_t crc32Update(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc);
std::uint32_t crc32Buffer(const std::uint8_t* bytes, std::size_t count);
// The CRC of a component over header bytes 0-55 and 60 up to its length
// (field 24), stored at offset 56; the component's bytes must lie behind
// the header in memory.
std::uint32_t computeImageCrc(_FLASH_HDR* header);

class CtGGFlashCp : public MWCliRootCp {
public:
    // Serves the Corvane controller kind (7) only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPID the processor is registered under (73); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    CtGGFlashCp();
    ~CtGGFlashCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // Splits an 8-character module version at its first ".", "-" or "_"
    // into a first part and a second part of at most 2 characters.
    static void extractModuleVersion(const char* text, char* first, char* second);
    int getGGDesign(CpController* controller);
    int updateGGvpd(const std::uint8_t* data, std::uint32_t length, CpController* controller);
    void addFlashDetail(const std::string& name, const std::string& status, int code, json::Object& row,
                        const std::string& imageVersion, const std::string& moduleVersion);

private:
    struct Options {
        bool resetNow = false;
        bool noSigChk = false;
        bool noVerChk = false;
    };
    // The extension of the header as the image carried it.
    struct Extension {
        bool present = false;
        std::uint32_t firmwareLength = 0;
        std::uint32_t vpdLength = 0;
    };

    int checkImage(const Options& options, std::uint32_t checkWord, Extension& extension);
    int checkModule(CpController* controller, const Options& options, std::uint16_t memoryMb);
    int flash(CpController* controller, const Options& options, const Extension& extension);
    void addRow(const std::string& status, int code, const std::string& imageVersion,
                const std::string& moduleVersion);
    int finish(int code);

    ImageHandler handler_;
    char installedVersion_[10] = {};
    char installedFirst_[10] = {};
    char installedSecond_[10] = {};
    char imageVersion_[10] = {};
    char imageFirst_[10] = {};
    char imageSecond_[10] = {};

    json::Array rows_;
    std::string description_;
    std::string imageName_;
};

} // namespace quovarn
