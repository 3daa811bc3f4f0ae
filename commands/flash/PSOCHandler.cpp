#include "commands/flash/PSOCHandler.h"

#include "commands/flash/ImageHandler.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hbadata/ITUtilsRequest.h"
#include "runtime/log/DebugLog.h"
#include "runtime/os/System.h"

#include <cstring>
#include <memory>
#include <new>

namespace quovarn {
namespace {

constexpr std::uint32_t kItFlavour = 15;
enum : std::uint32_t { kReserve = 0, kRelease = 1, kRead = 2, kWrite = 3 };
// The fields the layouts read lie in the header's first 128 bytes.
constexpr std::uint32_t kHeaderFieldBytes = 128;
constexpr std::uint32_t kCodeAt = 16;
constexpr std::uint32_t kPartLengthAt = 24;
constexpr std::uint32_t kTesselLengthAt = 8;
constexpr std::uint32_t kTesselStartAt = 12;
constexpr std::uint32_t kFirstExtensionAt = 124;
constexpr std::uint32_t kExtensionBytes = 64;
constexpr std::uint32_t kExtensionLengthAt = 8;
constexpr std::uint32_t kNextExtensionAt = 12;

// The application behind the extension header at offset at of the part:
// the extension's length (its header included) must cover the header and
// lie in the part.
bool extensionImage(const std::uint8_t* part, std::uint32_t length, std::uint64_t at, PsocAppImage& app)
{
    if (at + kExtensionBytes > length)
        return false;
    const std::uint32_t bytes = ImageHandler::wordAt(part + at + kExtensionLengthAt);
    if (bytes < kExtensionBytes || at + bytes > length)
        return false;
    app.image = part + at + kExtensionBytes;
    app.size = bytes - kExtensionBytes;
    return true;
}

} // namespace

std::uint32_t PSOCHandler::ctrlId_ = 0;
PsocAppImage PSOCHandler::apps_[2];
BootloaderTransport PSOCHandler::transport_ = {&PSOCHandler::psocReserve, &PSOCHandler::psocRelease,
                                               &PSOCHandler::psocRead, &PSOCHandler::psocWrite,
                                               PSOCHandler::kTransferBytes};
PsocImageCursor PSOCHandler::cursor_;

// ---- the line reader --------------------------------------------------

void PsocImageCursor::open(const std::uint8_t* image, std::uint64_t size)
{
    base_ = image;
    size_ = image != nullptr ? size : 0;
    offset_ = 0;
}

PsocImageCursor::Line PsocImageCursor::getLine(char* buffer, std::size_t capacity)
{
    if (base_ == nullptr || atEnd())
        return Line::End;
    const auto* from = base_ + offset_;
    const auto left = static_cast<std::size_t>(size_ - offset_);
    const void* newline = std::memchr(from, '\n', left);
    // The last line is served without its line feed too.
    const std::size_t bytes =
        newline != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(newline) - from) + 1 : left;
    if (bytes >= capacity)
        return Line::TooLong;
    copyText(buffer, reinterpret_cast<const char*>(from), bytes);
    offset_ += bytes;
    return Line::Served;
}

void PsocImageCursor::copyText(char* destination, const char* source, std::size_t count)
{
    if (destination == nullptr || source == nullptr)
        return;
    std::size_t n = 0;
    while (n < count && source[n] != '\0') {
        destination[n] = source[n];
        ++n;
    }
    destination[n] = '\0';
}

int PSOCHandler::CyBtldr_OpenDataFile(const std::uint8_t* image, std::uint64_t size)
{
    cursor_.open(image, size);
    return image != nullptr ? kBtldrSuccess : kBtldrErrFile;
}

int PSOCHandler::CyBtldr_CloseDataFile()
{
    cursor_.close();
    return kBtldrSuccess;
}

int PSOCHandler::CyBtldr_ReadLine(std::uint32_t* length, char* buffer)
{
    if (!cursor_.isOpen())
        return kBtldrErrFile;
    switch (cursor_.getLine(buffer, kLineBytes)) {
    case PsocImageCursor::Line::End: return kBtldrErrEof;
    case PsocImageCursor::Line::TooLong:
        debugPrint(4, "PSOCHandler::CyBtldr_ReadLine - a line at offset %llu is too long",
                   static_cast<unsigned long long>(cursor_.tell()));
        return kBtldrErrFile;
    case PsocImageCursor::Line::Served: break;
    }
    std::size_t n = std::strlen(buffer);
    while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r'))
        --n;
    *length = static_cast<std::uint32_t>(n);
    return kBtldrSuccess;
}

// ---- the channel ------------------------------------------------------

int PSOCHandler::channel(std::uint32_t operation, std::uint8_t* data, std::uint32_t size)
{
    HadrixItDp* dp = hba::flavourOf(kItFlavour);
    if (dp == nullptr)
        return -1;
    HX_LIB_REQUEST request = hba::libRequest(hadrix::HX_CTRL_CMD_TYPE, hadrix::HX_PSOC_OPERATION, ctrlId_, data, size);
    std::memcpy(request.cmdParam_1b + 8, &operation, sizeof operation); // record offset 24
    return hba::send(dp, request);
}

int PSOCHandler::psocReserve() { return channel(kReserve, nullptr, 0); }
int PSOCHandler::psocRelease() { return channel(kRelease, nullptr, 0); }

int PSOCHandler::psocRead(std::uint8_t* data, int size)
{
    return size < 0 ? -1 : channel(kRead, data, static_cast<std::uint32_t>(size));
}

int PSOCHandler::psocWrite(std::uint8_t* data, int size)
{
    return size < 0 ? -1 : channel(kWrite, data, static_cast<std::uint32_t>(size));
}

// ---- the images -------------------------------------------------------

int PSOCHandler::CyBtldr_ProcessImage(std::uint8_t appId, const std::uint8_t* image, std::uint32_t size, char* line)
{
    debugPrint(3, "Entering PSOCHandler::CyBtldr_ProcessImage appId=%d size=%u", appId, size);
    CyBtldr_OpenDataFile(image, size);
    std::uint32_t length = 0;
    std::uint32_t siliconId = 0;
    std::uint8_t siliconRev = 0;
    std::uint8_t checksumType = 0;
    int rc = CyBtldr_ReadLine(&length, line);
    if (rc == kBtldrSuccess)
        rc = CyBtldr_ParseHeader(length, line, &siliconId, &siliconRev, &checksumType);
    if (rc == kBtldrSuccess) {
        PsocAppImage& app = apps_[appId & 1];
        app.image = image;
        app.size = size;
        app.siliconId = siliconId;
        app.siliconRev = siliconRev;
        app.checksumType = checksumType;
        debugPrint(4, "PSOCHandler::CyBtldr_ProcessImage - siliconId=0x%08x siliconRev=0x%x checksumType=%u",
                   siliconId, siliconRev, checksumType);
    }
    CyBtldr_CloseDataFile();
    debugPrint(3, "Exiting PSOCHandler::CyBtldr_ProcessImage rc=0x%x", rc);
    return rc;
}

int PSOCHandler::CyBtldr_ProgramImage(std::uint8_t appId, char* line)
{
    for (;;) {
        std::uint32_t length = 0;
        int rc = CyBtldr_ReadLine(&length, line);
        if (rc == kBtldrErrEof)
            return 1;
        if (rc == kBtldrSuccess)
            rc = ProcessDataRow_v0(RowAction::Program, appId, length, line, &PSOCHandler::logRowProgress);
        if (rc != kBtldrSuccess) {
            debugPrint(4, "PSOCHandler::CyBtldr_ProgramImage - program operation: failed with error %x\n", rc);
            return 0;
        }
    }
}

void PSOCHandler::logRowProgress(std::uint8_t appId, std::uint8_t arrayId, std::uint16_t rowNum)
{
    debugPrint(4, "CyBtldr: appId = %x, arrayId = %x, rowNum = %x\n", appId, arrayId, rowNum);
}

// ---- the programming run ----------------------------------------------

bool PSOCHandler::locateApplications(const std::uint8_t* part, std::uint32_t length, Layout& layout)
{
    apps_[0] = PsocAppImage{};
    apps_[1] = PsocAppImage{};
    const std::uint8_t* header = getFlashHeader(part);
    if (length < kHeaderFieldBytes)
        return false;
    if (!ImageHandler::knownSignature(ImageHandler::wordAt(header))) {
        debugPrint(4, "PSOCProgramming: the part's signature 0x%08x is no image signature",
                   ImageHandler::wordAt(header));
        return false;
    }
    // The header's length is only logged: what is read is what the layout
    // fields point at, and each of them must lie in the bytes given (a
    // package may pad a component, so bytes after the images are passed
    // over).
    debugPrint(4, "PSOCProgramming: the part's header gives %u bytes, %u were given",
               ImageHandler::wordAt(header + kPartLengthAt), length);
    if (std::memcmp(header + kCodeAt, "PSOC", 4) == 0) {
        layout.twoApplications = false;
        const std::uint32_t size = ImageHandler::wordAt(header + kTesselLengthAt);
        const std::uint64_t start = ImageHandler::wordAt(header + kTesselStartAt);
        if (start + size > length)
            return false;
        apps_[0].image = header + start;
        apps_[0].size = size;
        return true;
    }
    if (std::memcmp(header + kCodeAt, "PBLP", 4) != 0)
        return false;
    layout.twoApplications = true;
    const std::uint64_t first = ImageHandler::wordAt(header + kFirstExtensionAt);
    if (!extensionImage(part, length, first, apps_[0]))
        return false;
    // The second extension's offset is counted from the header, as the
    // first's is.
    const std::uint64_t second = ImageHandler::wordAt(part + first + kNextExtensionAt);
    return extensionImage(part, length, second, apps_[1]);
}

bool PSOCHandler::startBootloader()
{
    for (int attempt = 1; attempt <= kStartAttempts; ++attempt) {
        std::uint32_t version = 0;
        const int rc = CyBtldr_StartBootloadOperation(&transport_, apps_[0].siliconId,
                                                      static_cast<std::uint8_t>(apps_[0].siliconRev), &version);
        if (rc == kBtldrSuccess) {
            debugPrint(4, "PSOCProgramming: bootloader version 0x%06x", version);
            return true;
        }
        debugPrint(4, "PSOCProgramming: bootload start attempt %d failed with error %x", attempt, rc);
        psocRelease();
        System::getInstance()->sleep(1);
    }
    return false;
}

bool PSOCHandler::readHeaderLine(std::uint8_t appId, char* line)
{
    CyBtldr_OpenDataFile(apps_[appId].image, apps_[appId].size);
    std::uint32_t length = 0;
    return CyBtldr_ReadLine(&length, line) == kBtldrSuccess;
}

// The application's rows after its header line, each one that could be
// sent: a damaged line is found before the first row is programmed.
bool PSOCHandler::rowsReadable(std::uint8_t appId, char* line)
{
    bool readable = readHeaderLine(appId, line);
    for (std::uint32_t length = 0; readable;) {
        const int rc = CyBtldr_ReadLine(&length, line);
        if (rc == kBtldrErrEof)
            break;
        readable = rc == kBtldrSuccess && CyBtldr_CheckRow(length, line) == kBtldrSuccess;
        if (!readable)
            debugPrint(4, "PSOCProgramming: application %d has a damaged line before offset %llu", appId,
                       static_cast<unsigned long long>(cursor_.tell()));
    }
    CyBtldr_CloseDataFile();
    return readable;
}

int PSOCHandler::programOne(char* line)
{
    const bool programmed = readHeaderLine(0, line) && CyBtldr_ProgramImage(0, line) == 1;
    CyBtldr_CloseDataFile();
    const int released = psocRelease();
    return released == 0 && programmed ? 0 : -1;
}

int PSOCHandler::programInactive(char* line)
{
    int programmed = -1;
    for (std::uint8_t id = 0; id < 2 && programmed < 0; ++id) {
        std::uint8_t valid = 0;
        std::uint8_t active = 0;
        if (!readHeaderLine(id, line) || CyBtldr_GetApplicationStatus(id, &valid, &active) != kBtldrSuccess) {
            debugPrint(4, "PSOCProgramming: the status of application %d cannot be read", id);
            CyBtldr_CloseDataFile();
            // Nothing is programmed yet: the bootloader is left for the
            // application that runs, and the channel is not kept.
            CyBtldr_EndBootloadOperation();
            return -1;
        }
        debugPrint(4, "PSOCProgramming: application %d valid=%d active=%d", id, valid, active);
        if (active == 0 && CyBtldr_ProgramImage(id, line) == 1)
            programmed = id;
        CyBtldr_CloseDataFile();
    }
    if (programmed >= 0 && CyBtldr_SetApplicationStatus(static_cast<std::uint8_t>(programmed)) != kBtldrSuccess)
        programmed = -1;
    if (programmed >= 0 && CyBtldr_VerifyApplication() != kBtldrSuccess) {
        debugPrint(4, "PSOCProgramming: application %d does not verify", programmed);
        CyBtldr_SetApplicationStatus(programmed == 0 ? 1 : 0);
        programmed = -1;
    }
    CyBtldr_EndBootloadOperation();
    return programmed >= 0 ? 0 : -1;
}

int PSOCHandler::PSOCProgramming(std::uint32_t ctrlId, const std::uint8_t* part, std::uint32_t partLength,
                                 bool* refused)
{
    debugPrint(3, "Entering PSOCHandler::PSOCProgramming length=%u", partLength);
    if (refused != nullptr)
        *refused = false;
    const int rc = checkAndProgram(ctrlId, part, partLength, refused);
    if (rc == 0)
        debugPrint(3, "Exiting PSOCHandler::PSOCProgramming - Done PSOC programming, Please reboot");
    else
        debugPrint(3, "Exiting PSOCHandler::PSOCProgramming - failed");
    return rc;
}

int PSOCHandler::refusePart(bool* refused, const char* why)
{
    debugPrint(4, "%s", why);
    if (refused != nullptr)
        *refused = true;
    return -1;
}

int PSOCHandler::checkAndProgram(std::uint32_t ctrlId, const std::uint8_t* part, std::uint32_t partLength,
                                 bool* refused)
{
    ctrlId_ = ctrlId;
    transport_.maxTransferSize = kTransferBytes;
    Layout layout;
    if (part == nullptr || !locateApplications(part, partLength, layout))
        return refusePart(refused, "PSOCProgramming: error in image file");
    if (!layout.twoApplications)
        transport_.maxTransferSize = kTesselTransferBytes;
    std::unique_ptr<char[]> line(new (std::nothrow) char[kLineBytes]());
    if (line == nullptr)
        return refusePart(refused, "PSOCProgramming: Memory alloc failed");
    int rc = CyBtldr_ProcessImage(0, apps_[0].image, apps_[0].size, line.get());
    if (layout.twoApplications)
        rc |= CyBtldr_ProcessImage(1, apps_[1].image, apps_[1].size, line.get());
    if (rc != kBtldrSuccess)
        return refusePart(refused, "PSOCProgramming: error in image file");
    if (!rowsReadable(0, line.get()) || (layout.twoApplications && !rowsReadable(1, line.get())))
        return refusePart(refused, "PSOCProgramming: error in image file");
    if (layout.twoApplications && (apps_[0].siliconId != apps_[1].siliconId ||
                                   apps_[0].siliconRev != apps_[1].siliconRev ||
                                   apps_[0].checksumType != apps_[1].checksumType))
        return refusePart(refused, "PSOCProgramming: failed with app mismatch");
    CyBtldr_SetChecksumType(static_cast<std::uint8_t>(apps_[0].checksumType));
    if (!startBootloader()) {
        debugPrint(4, "PSOCProgramming: the bootloader could not be started");
        return -1;
    }
    return layout.twoApplications ? programInactive(line.get()) : programOne(line.get());
}

} // namespace quovarn
