// get otc, the raw files of one HBA: the host trace buffer, the firmware
// image and the core-dump records.

#include "commands/diag/SystemGetCp.h"

#include "commands/diag/ITDiagBuf.h"
#include "commands/diag/SystemGetCpFiles.h"
#include "commands/flash/ITGetImageCp.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hbadata/ITUtilsRequest.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"
#include "runtime/os/ReplaceFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace quovarn {
namespace {

constexpr std::uint8_t kTraceBufferType = 0;
constexpr const char* kCoreDumpName = "coredump";

// A zeroed buffer of size bytes for a region or buffer the collection reads;
// null above what it reads (the firmware's size is not trusted that far).
std::unique_ptr<std::uint8_t[]> collectionBuffer(std::uint32_t size)
{
    if (size > hba::kMaxCollectedBytes)
        return nullptr;
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]());
}

// Request 1/44 for a region: without data the library answers the region's
// length in *size; with data it fills *size bytes of it.
int uploadRequest(int kind, std::uint32_t ctrlId, std::uint8_t region, std::uint8_t* data, std::uint32_t* size)
{
    HadrixItDp* dp = hba::flavourOf(kind);
    if (dp == nullptr)
        return -1;
    HX_LIB_REQUEST r = hba::libRequest(hadrix::HX_CTRL_CMD_TYPE, hadrix::HX_UPLOAD_CTRL_IMAGE, ctrlId, data, *size);
    r.cmdParam_1b[0] = region;
    const int code = hba::send(dp, r);
    *size = r.dataSize;
    return code;
}

// One valid record of the region at offset: the head read, its data and
// names inside the region.
struct CoreDumpRecord {
    hba::HBA_COREDUMP_RECORD head{};
    std::uint32_t nameA = 0;
    std::uint32_t nameB = 0;
};

bool recordAt(const std::uint8_t* region, std::uint32_t length, std::uint32_t offset, CoreDumpRecord& out)
{
    if (offset > length || length - offset < sizeof out.head)
        return false;
    std::memcpy(&out.head, region + offset, sizeof out.head);
    const hba::HBA_COREDUMP_RECORD& h = out.head;
    if (h.signature0 != hba::kCoreDumpSignature0 || h.signature1 != hba::kCoreDumpSignature1 ||
        h.signature2 != hba::kCoreDumpSignature2)
        return false;
    const std::uint32_t room = length - offset;
    if (h.dataOffset > h.dataEnd || h.dataEnd > room || h.nameOffset > room || room - h.nameOffset < 8)
        return false;
    out.nameA = hba::le32(region + offset + h.nameOffset);
    out.nameB = hba::le32(region + offset + h.nameOffset + 4);
    return true;
}

} // namespace

bool hba::formPath(char (&path)[kPathBytes], const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(path, kPathBytes, format, args);
    va_end(args);
    if (n < 0 || static_cast<std::size_t>(n) >= kPathBytes) {
        path[0] = '\0';
        return false;
    }
    return true;
}

int SystemGetCp::processHTB(CpController* controller)
{
    debugPrint(3, "Entering SystemGetCp::processHTB");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    hba::HBA_DIAG_QUERY_RECORD query;
    std::memset(&query, 0, sizeof query);
    query.bufferType = kTraceBufferType;
    int code = hba::sendControllerRequest(hba.kind, hba.ctrlId, hadrix::HX_DIAG_BUFFER_QUERY_EXT, &query, sizeof query);
    if (code != 0) {
        consoleMessage("    Failed to query the host trace buffer\n");
        return code;
    }
    if ((query.applicationFlags & hba::kDiagFlagValidData) == 0) {
        consoleMessage("    Buffer not registered\n");
        return 0;
    }
    // Read only into an allocation of the size the driver gave.
    const std::uint32_t size = query.totalBufferSize;
    std::unique_ptr<std::uint8_t[]> buffer = collectionBuffer(size);
    if (!buffer) {
        consoleMessage("    Failed to Allocate memory.\n");
        return -1;
    }
    if (size != 0) {
        code = hba::readDiagBuffer(hba.kind, hba.ctrlId, query.bufferType, query.uniqueId, buffer.get(), size);
        if (code != 0)
            return code;
    }
    return replaceFileContents(hbaDir_, "htb.bin", buffer.get(), size) == ReplaceFileResult::Written ? 0 : -1;
}

int SystemGetCp::processImageUpload(CpController* controller, std::uint8_t region)
{
    debugPrint(3, "Entering SystemGetCp::processImageUpload region=%d", region);
    // A failed upload leaves fw.bin as it was: none in a new folder, the
    // last collection's whole in an old one.
    ReplacementFile out;
    if (out.open(hbaDir_, "fw.bin") != ReplaceFileResult::Written)
        return -1;
    const hba::HbaIdentity hba = hba::identityOf(controller);
    std::unique_ptr<CommandProcessor> processor(ITGetImageCp::create(static_cast<std::uint16_t>(hba.kind)));
    auto* upload = dynamic_cast<ITGetImageCp*>(processor.get());
    int code = upload != nullptr ? upload->uploadImage(controller, region, out) : -1;
    if (code == 0 && out.commit() != ReplaceFileResult::Written)
        code = -1;
    if (code != 0) {
        out.discard();
        consoleMessage("    Firmware data not available\n");
    }
    return code;
}

int SystemGetCp::processImageCoreDump(CpController* controller)
{
    debugPrint(3, "Entering SystemGetCp::processImageCoreDump");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    std::uint32_t length = 0;
    int code = uploadRequest(hba.kind, hba.ctrlId, hba::kCoreDumpRegion, nullptr, &length);
    if (code != 0) {
        consoleMessage("    Failed to Get the Length of Image.\n");
        return code;
    }
    // An empty region holds no record: there is nothing to upload.
    if (length == 0) {
        consoleMessage("    Coredump data not available\n");
        return 0;
    }
    std::unique_ptr<std::uint8_t[]> region = collectionBuffer(length);
    if (!region) {
        consoleMessage("    Failed to Allocate memory.\n");
        return 0;
    }
    std::uint32_t got = length;
    code = uploadRequest(hba.kind, hba.ctrlId, hba::kCoreDumpRegion, region.get(), &got);
    if (code != 0) {
        consoleMessage("    Failed to upload the image \n");
        return code;
    }
    CoreDumpRecord record;
    if (!recordAt(region.get(), length, 0, record)) {
        consoleMessage("    Coredump data not available\n");
        return 0;
    }
    // The walk stays inside the uploaded bytes and visits at most one
    // record per record head the region can hold.
    std::uint32_t offset = 0;
    const std::uint32_t maxRecords = length / sizeof record.head;
    for (std::uint32_t k = 1; k <= maxRecords && recordAt(region.get(), length, offset, record); ++k) {
        const hba::HBA_COREDUMP_RECORD& h = record.head;
        char file[hba::kPathBytes];
        if (!hba::formPath(file, "%s_id%d_%x_%x.%s", kCoreDumpName, static_cast<int>(k), record.nameB, record.nameA,
                           h.compressed != 0 ? "zip" : "txt") ||
            replaceFileContents(hbaDir_, file, region.get() + offset + h.dataOffset, h.dataEnd - h.dataOffset) !=
                ReplaceFileResult::Written)
            return -1;
        if (h.recordSize == 0 || h.recordSize > length - offset)
            break;
        offset += h.recordSize;
    }
    debugPrint(3, "Exiting SystemGetCp::processImageCoreDump");
    return 0;
}

} // namespace quovarn
