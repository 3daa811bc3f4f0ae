#pragma once
// /cN download file=<package> on a Corvane controller: checks the options
// and the package file, compares the image with the controller (check
// word, firmware or package version, CPLD, energy-pack module, board
// microcontroller) and streams the file, or its board-microcontroller
// component, to the controller with the flash DCMDs.

#include "commands/flash/ImageHandler.h"
#include "driver/MWCliRootCp.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct KrCtrlInfo;

namespace quovarn {

class Adapter;
class FileHandle;

class CtFlshCp : public MWCliRootCp {
public:
    // Serves the Corvane controller kind (7) only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPID the processor is registered under (105); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    CtFlshCp();
    ~CtFlshCp() override;

    int process(CpController* controller, CmdObject* command) override;

    // Positive when version text a is newer than b, negative when older,
    // 0 when equal; fields are compared as decimal numbers.
    static std::int16_t CompareVersion(const char* a, const char* b);

    int SendFlashCmd(std::uint32_t opcode, std::uint32_t mbox0, void* buffer, CpController* controller,
                     std::uint32_t length);

    // The file-based header search.
    _FLASH_HDR* findFlashHdr(FileHandle* file, std::uint32_t offset, std::uint32_t remaining, std::uint8_t type);
    int findFlashHdrList(FileHandle* file, std::uint32_t size);
    std::uint8_t* readFlashImgEnvData(FileHandle* file, std::uint32_t size, std::uint8_t type,
                                      std::uint32_t* envLength);

    // Bit which of byte offset of the controller information.
    static bool infoBit(const KrCtrlInfo& info, std::size_t offset, unsigned which);

    // Where the last findFlashHdr found its header: the file position of
    // the 64 KiB block and of the header.
    struct Found {
        std::uint64_t block = 0;
        std::uint64_t header = 0;
    };

private:
    // What the command was asked, read once from its options.
    struct Request {
        std::string path;
        std::uint8_t fwType = 0;
        bool resetNow = false;
        bool noSigChk = false;
        bool noVerChk = false;
        bool force = false;
        bool forceClose = false;
        bool locale = false;
        std::uint8_t localeValue = 0;
    };
    // The comparison that ran, for the version members of the answer.
    enum class Compared { None, Package, Firmware };

    int refuseHbaOptions(CmdObject* command);
    int checkImage(CpController* controller, const Request& request, const KrCtrlInfo& info, std::uint32_t oem);
    // Each compares the image with the controller and tells whether it
    // is older (or equal, where that refuses); non-zero after a reported
    // refusal.
    int compareFirmware(const KrCtrlInfo& info, const _FLASH_HDR& header, bool& older);
    int compareCpld(const KrCtrlInfo& info, const _FLASH_HDR& header, bool& older);
    int compareEnergyPack(CpController* controller, const _FLASH_HDR& header, bool& older);
    int chooseBoardComponent(const Request& request, const KrCtrlInfo& info);
    // The flash sequence: open, stream L bytes from start, re-read the
    // controller information, flash with the flags; reports its failures.
    int flashSequence(CpController* controller, const Request& request);
    int openTransfer(CpController* controller);
    int streamFile(CpController* controller);
    int flashWithFlags(CpController* controller, const Request& request, const KrCtrlInfo& info);
    int closeAfterFailure(CpController* controller, int status, bool reportClose);
    int refuse(int code, const std::string& text);
    std::string statusText(int status, const char* fallback);
    void fillVersions();

    ImageHandler handler_;
    ArrayList<_FLASH_HDR*>* headerList_ = nullptr;
    std::uint8_t fwType_ = 0;

    // The header copies the list points to, and where each was found.
    std::vector<std::unique_ptr<_FLASH_HDR>> headerCopies_;
    std::vector<Found> headerPlaces_;
    Found lastFound_;
    bool imageInvalid_ = false;

    FileHandle* file_ = nullptr;
    std::uint32_t fileSize_ = 0;
    std::uint32_t sendBytes_ = 0;
    std::uint32_t sendStart_ = 0;
    bool wholeFile_ = true;
    bool shutdownRequired_ = false;
    Compared compared_ = Compared::None;
    std::string currentVersion_;
    std::string newVersion_;
};

} // namespace quovarn
