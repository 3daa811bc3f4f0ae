#pragma once
// /cN download file=<image> on an HBA: a controller firmware image or
// package, a BIOS, EFI BIOS, FCode or CPLD image (bios, efibios, fcode,
// cpld), sent whole to the library as one flash request (1/3) after the
// image is recognised, checked and compared with the controller, and on
// the IR3 flavour followed by a reset; or, with psoc, the board
// microcontroller programmed from the file's microcontroller part.

#include "commands/flash/ImageHandler.h"
#include "driver/ITCpFrame.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quovarn {

class ITCtFlshCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 105; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITCtFlshCp();
    ~ITCtFlshCp() override;

    int process(CpController* controller, CmdObject* command) override;

    // The length of a regular file, opened for reading (the size of the
    // file opened); 0, or -1 when it cannot be opened or sized.
    static int getFileLength(const char* name, std::uint64_t* length);

    // The kinds of firmware file, by their marker words (each word read
    // only where the file holds it).
    enum class ImageKind { None, Cbb, Package, Ir3, It };
    static ImageKind imageKindOf(const std::uint8_t* data, std::uint32_t length);
    // The firmware and NVDATA version words of a CBB, IT or IR3 image
    // (byte 3 major, byte 2 minor); false when the version block does not
    // lie in the file.
    static bool versionWords(ImageKind kind, const std::uint8_t* data, std::uint32_t length, std::uint32_t* firmware,
                             std::uint32_t* nvdata);
    // A package sums to 0 in 8 bits, an IT or IR3 image to 0 in its 32-bit
    // words (a trailing remainder left out); a CBB image has no sum.
    static bool checksumValid(ImageKind kind, const std::uint8_t* data, std::uint32_t length);

    // The one board whose CPLD can be downloaded, by its product name.
    static constexpr const char* kCpldBoardName = "QV-HBA-16e CPLD";

private:
    // What the command asks, read once from its options.
    struct Request {
        std::string path;
        bool noReset = false;
        bool noVerChk = false;
        bool force = false;
        bool psoc = false;
        std::uint8_t imageType = 0; // 0 firmware or package, 1 BIOS, 2 FCode, 3 EFI BIOS, 5 CPLD
    };
    // The running versions of the controller (0 where not known).
    struct Running {
        unsigned firmwareMajor = 0;
        unsigned nvdata[2] = {};
        unsigned package[2] = {};
    };
    // What the comparison of the image with the controller found.
    struct Comparison {
        ImageKind kind = ImageKind::None;
        bool packageDowngrade = false;
        bool firmwareDowngrade = false;
        bool sameMajor = false;
        std::uint32_t nvdataWord = 0;
    };

    int refuse(int code, const std::string& text);
    int readOptions(CmdObject* command, int kind, Request& request);
    int readFile(const Request& request, std::uint64_t limit);
    int flashRoad(const hba::HbaIdentity& hba, const Request& request, const hadrix::KR_CTRL_INFO& info,
                  int infoResult);
    int boardMicrocontrollerRoad(const hba::HbaIdentity& hba, const Request& request,
                                 const hadrix::KR_CTRL_INFO& info, bool invalidState);
    int programBoardPart(const hba::HbaIdentity& hba, const BoardComponentMatch& match, bool& refused);
    int checkImage(const hba::HbaIdentity& hba, Comparison& comparison);
    void compareVersions(const Running& running, Comparison& comparison);
    int noResetRule(const hba::HbaIdentity& hba, const Request& request, const Running& running,
                    const Comparison& comparison, bool& noResetFlag);
    int sendFlash(const hba::HbaIdentity& hba, const Request& request, std::uint8_t downgrade, bool noResetFlag);
    int flashResult(const hba::HbaIdentity& hba, const Request& request, int result, bool noResetFlag);
    int writtenNotActive(const hba::HbaIdentity& hba, int reset);
    // A failed flash after which images the request carried stand written
    // (a package flashes its images one by one): a row saying which.
    void noteWrittenImages(const hba::HbaIdentity& hba, int result);

    ImageHandler handler_;
    std::unique_ptr<std::uint8_t[]> fileBuffer_;
    std::uint32_t fileLength_ = 0;
    // The library's answer flags of the flash request: the images written.
    std::uint8_t written_ = 0;
};

} // namespace quovarn
