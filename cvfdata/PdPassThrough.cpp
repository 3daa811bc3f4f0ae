// PdDataCvf: the readers that ask the drive itself (or an enclosure or
// expander reached through a drive object) through SCSI, SATA, SMP and
// NVMe pass-through, the drive performance data and the OEM checks.

#include "cvfdata/PdDataCvf.h"

#include <cctype>
#include <cstring>
#include <algorithm>
#include <memory>
#include <vector>

#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrPdInfo.h"
#include "model/ModelDebug.h"
#include "transport/controller/Controller.h"
#include "transport/hadrix/HadrixItDp.h"
#include "transport/hadrix/HxItDiscovery.h"
#include "transport/provider/LinuxCvfDataProvider.h"
#include "transport/request/PassThroughParams.h"

namespace quovarn {

namespace {

// Sends commands to a drive, enclosure or expander and picks values out of the replies. A typical
// reader finds its address with passThroughTarget, builds a SCSI command block and hands it to
// sendScsi. The SMART log methods build a register FIS instead, and createStpRequest wraps it
// either for the controller or, as HxStpRequest, for the library. SMP, NVMe and performance data
// use request forms of their own. Callers mostly supply the buffers, sized as the parameter names
// say; getDrvErrCounters and getPhyEnclErrorCounters allocate the reply and pass its ownership on.
constexpr uint8_t kDirFromDevice = 2;
// These two codes are compared with the high nibble of the record's interfaceByte.
constexpr uint8_t kInterfaceSata = 3;
constexpr uint8_t kInterfaceNvme = 5;
constexpr size_t kPageBuffer = 256;
constexpr uint32_t kOpDpmGetData = 0x0A020000;
constexpr uint32_t kDpmHistKind = 3;
constexpr uint32_t kDpmLctKind = 2;
constexpr uint32_t kDpmLctRecord = 80;
constexpr size_t kDpmHistSize = 800;
constexpr size_t kDpmSumSize = 256;
constexpr uint32_t kCtrlIdHxIt = 15;
constexpr uint32_t kCtrlIdHxIr3 = 16;

// Identification texts of the one OEM whose drives and enclosures carry FRU data.
constexpr const char* kOemSasVendor1 = "QVNOEM01";
constexpr const char* kOemSasVendor2 = "QVNOEM02";
constexpr const char* kOemVendor6 = "QVNOEM";
constexpr const char* kOemVendor3a = "QVO";
constexpr const char* kOemVendor3b = "QVX";
constexpr const char* kOemEnclVendor = "QVE";
constexpr const char* kOemEnclProduct1 = "QVBAY12";
constexpr const char* kOemEnclProduct2 = "QVBAY24";

bool providerPresent() { return LinuxCvfDataProvider::getInstance() != nullptr; }

// The library's pass-through record offsets the readers fill.
constexpr uint8_t kLibPassthruType = 6;
constexpr uint8_t kLibScsiPassthru = 0;
constexpr uint8_t kLibStpPassthru = 2;
constexpr size_t kScsiHead = 64;     // the SCSI record's head, the data behind it
constexpr size_t kStpHead = 40;      // the STP record's head
constexpr size_t kStpStatusLengthAt = 32;
constexpr size_t kStpDataLengthAt = 36;
constexpr size_t kSerialPageRoom = 255;

// Writes the low byte first whatever the host's byte order or the alignment of p: 0x1234 with
// width 2 becomes 34 12.
void putLe(uint8_t* p, uint64_t v, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// The top byte is widened to unsigned before its shift, because a value of 0x80 or more shifted by
// 24 would not fit a signed int.
uint32_t getLe32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// A SATA pass-through through the library: it owns its record and buffer
// and hands the status FIS and the data of a read back to the caller's
// buffers once the library has answered.
class HxStpRequest : public HadrixItDpParams {
public:
    // The base class is built before record_, so it is handed a bare address here and the fields
    // are filled in the constructor body. response and data belong to the caller and must stay
    // valid until completed has run.
    HxStpRequest(uint32_t hxCtrlId, std::vector<uint8_t> buffer, uint8_t* response, uint32_t fisLength,
                 uint8_t* data, uint32_t length, uint8_t direction)
        : HadrixItDpParams(&record_), buffer_(std::move(buffer)), response_(response), fisLength_(fisLength),
          data_(data), length_(length), direction_(direction)
    {
        record_.cmdType = kLibPassthruType;
        record_.cmd = kLibStpPassthru;
        record_.ctrlId = hxCtrlId;
        // Size and address come from buffer_, not from the parameter, which has been moved from by
        // now. The record keeps this pointer, so buffer_ must not be resized afterwards.
        record_.dataSize = static_cast<uint32_t>(buffer_.size());
        record_.pData = buffer_.data();
    }
    // On a nonzero result the caller's buffers stay as they were.
    void completed(uint32_t result) override
    {
        if (result != 0)
            return;
        // The status FIS starts right behind the 40-byte head. At most 20 bytes are copied, the
        // size of the response arrays used here, even if a longer FIS was announced.
        if (response_ != nullptr)
            std::memcpy(response_, buffer_.data() + kStpHead, std::min<uint32_t>(fisLength_, 20));
        // Read data follows the status area, whose length is the full fisLength_: with 20 bytes of
        // FIS the data starts at offset 60.
        if (direction_ == kDirFromDevice && data_ != nullptr && length_ != 0)
            std::memcpy(data_, buffer_.data() + kStpHead + fisLength_, length_);
    }

private:
    HX_LIB_REQUEST record_{};
    std::vector<uint8_t> buffer_;
    uint8_t* response_;
    uint32_t fisLength_;
    uint8_t* data_;
    uint32_t length_;
    uint8_t direction_;
};

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// Appends the printable characters of bytes [from, to) of page to text,
// which holds at most cap - 1 characters.
void appendPrintable(char* text, size_t cap, const uint8_t* page, size_t from, size_t to)
{
    // text must already be a terminated string, because the new characters go behind its present
    // end. With a cap of 9 and an empty text, at most 8 characters are stored before the
    // terminator.
    size_t n = std::strlen(text);
    for (size_t i = from; i < to && n + 1 < cap; ++i)
        if (std::isprint(page[i]) != 0)
            text[n++] = static_cast<char>(page[i]);
    text[n] = '\0';
}

// Copies count bytes of ATA string data, swapping the bytes of each word.
void ataSwap(char* out, const uint8_t* id, size_t from, size_t count)
{
    // i ^ 1 swaps the neighbours 0 and 1, 2 and 3, and so on, so the stored bytes "BADC" come out
    // as "ABCD". count must be even, or the last step reads one byte beyond the field. No
    // terminator is written.
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<char>(id[from + (i ^ 1)]);
}

} // namespace

// ---- plumbing

int PdDataCvf::sendStp(uint8_t target, const uint8_t* fis, void* data, uint32_t length, uint8_t direction,
                       uint32_t flags)
{
    // The status FIS lands in a local array and is dropped; the caller learns just the result of
    // execute.
    if (getController() == nullptr)
        return -1;
    uint8_t response[20] = {};
    StpCvfDpParams request(8, target, 0, fis, 20, response, length, data, direction, flags, 0, 0, 0, 0);
    return getController()->execute(&request);
}

// One INQUIRY for both uses: evpd 0 asks for the standard data, evpd 1 for the vital product data
// page named by page. The buffer is cleared first, so bytes that a short reply does not cover read
// as zero. It must hold 256 bytes, although the one-byte allocation length can ask for 255 at
// most.
int PdDataCvf::standardInquiry(uint8_t target, uint8_t* page256, uint8_t evpd, uint8_t page, uint8_t alloc)
{
    const uint8_t cdb[6] = {0x12, evpd, page, 0x00, alloc, 0x00};
    std::memset(page256, 0, kPageBuffer);
    return sendScsi(target, cdb, sizeof cdb, page256, kPageBuffer, kDirFromDevice);
}

// ---- SCSI and SATA readers

int PdDataCvf::getPdTemparatureData(uint8_t* buffer32)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getPdTemparatureData) ", idDeviceId());
    uint8_t target = 0;
    if ((status = passThroughTarget(&target)) != 0)
        return status;
    // LOG SENSE: byte 2 combines page control 1, the cumulative values, with page 0x0D, the
    // temperature page, which gives 0x4D. Bytes 7 and 8 ask for 0x20, or 32, bytes, matching the
    // buffer.
    const uint8_t cdb[10] = {0x4D, 0x00, 0x4D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00};
    return sendScsi(target, cdb, sizeof cdb, buffer32, 32, kDirFromDevice);
}

int PdDataCvf::getDrvErrCounters(uint8_t** counters)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getDrvErrCounters) ", idDeviceId());
    const uint8_t intf = pdInfo_[offsetof(KrPdInfo, interfaceByte)] >> 4;
    // Neither of the two commands below suits an NVMe drive, so it is turned away before anything
    // is sent.
    if (intf == kInterfaceNvme)
        return -1;
    uint8_t target = 0;
    if ((status = passThroughTarget(&target)) != 0)
        return status;
    // The unique_ptr frees the buffer on the failure returns below. Just the successful path
    // releases it to the caller, who must then free it with delete[]; after a failure *counters
    // has not been written.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[512]());
    if (intf == kInterfaceSata) {
        // ATA PASS-THROUGH (16) carrying READ LOG EXT, command 0x2F, for one 512-byte block of log
        // 0x11, the SATA phy event counters.
        const uint8_t cdb[16] = {0x85, 0x08, 0x0E, 0x00, 0x00, 0x00, 0x01, 0x00,
                                 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2F, 0x00};
        if (sendScsi(target, cdb, sizeof cdb, buffer.get(), 512, kDirFromDevice) != 0)
            return -1;
    } else {
        // LOG SENSE for page 0x18, the protocol-specific port page, again with cumulative values.
        // The length bytes 0x02 0x00 ask for 512 bytes.
        const uint8_t cdb[10] = {0x4D, 0x00, 0x58, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00};
        if ((status = sendScsi(target, cdb, sizeof cdb, buffer.get(), 512, kDirFromDevice)) != 0)
            return status;
    }
    *counters = buffer.release();
    return 0;
}

int PdDataCvf::getEnclExpanderData(uint8_t* buffer255, uint8_t target)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getEnclExpanderData) ", idDeviceId());
    // The allocation length is 242 although 255 bytes are received.
    const uint8_t cdb[6] = {0x1C, 0x01, 0x0A, 0x00, 0xF2, 0x00};
    // The target comes from the caller, since the enclosure or expander has an address of its own.
    // The command asks for diagnostic page 0x0A.
    return sendScsi(target, cdb, sizeof cdb, buffer255, 255, kDirFromDevice);
}

int PdDataCvf::getSATAIdentifyData(uint8_t* buffer512)
{
    if (!providerPresent())
        return -1;
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getSATAIdentifyData) ", idDeviceId());
    uint8_t target = 0;
    if ((status = passThroughTarget(&target)) != 0)
        return status;
    // ATA PASS-THROUGH (12) with IDENTIFY DEVICE, command 0xEC, as a PIO read. The 512 bytes
    // arrive in ATA word order, so text fields have to go through ataSwap.
    const uint8_t cdb[12] = {0xA1, 0x08, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xEC, 0x00, 0x00};
    return sendScsi(target, cdb, sizeof cdb, buffer512, 512, kDirFromDevice);
}

int PdDataCvf::getSATAPDRevision(char* text68, uint8_t* length)
{
    uint8_t id[512] = {};
    int status = getSATAIdentifyData(id);
    if (status != 0)
        return status;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getSATAPDRevision) ", idDeviceId());
    // The three text fields are repacked in a new order: the serial number from byte 20, the model
    // from byte 54 and the firmware revision from byte 46. modelColumn relies on the model
    // starting at offset 20 of the result.
    ataSwap(text68, id, 20, 20);
    ataSwap(text68 + 20, id, 54, 40);
    // 20 + 40 + 8 fills the 68 bytes completely, which leaves no room for a terminator; callers
    // must go by the length.
    ataSwap(text68 + 60, id, 46, 8);
    *length = 68;
    return 0;
}

int PdDataCvf::getSasSataBridgeVersion(uint8_t* buffer158, uint16_t target)
{
    modelDebug(3, "Drive deviceID=%d (PdDataCvf::getSasSataBridgeVersion) ", idDeviceId());
    // A target beyond the frame's one-byte field would reach another drive.
    if (target > 0xFF)
        return 0xFF;
    // LOG SENSE for page 0x35 with cumulative values; the length 0x9E is the 158 bytes of the
    // caller's buffer.
    const uint8_t cdb[10] = {0x4D, 0x00, 0x75, 0x00, 0x00, 0x00, 0x00, 0x00, 0x9E, 0x00};
    uint8_t sense[32] = {};
    int status = sendScsi(static_cast<uint8_t>(target), cdb, sizeof cdb, buffer158, 158, kDirFromDevice,
                          sizeof sense, sense);
    // The status is cut to its low byte, so -1 reaches the caller as 255, the same value as the
    // refusal of a large target above.
    return status & 0xFF;
}

// There is no status: a failure leaves text empty. The caller's buffer needs room for 253 bytes,
// the limit given to appendPrintable, although just the first 64 are cleared here.
void PdDataCvf::getVPDPage80SNo(char* text)
{
    std::memset(text, 0, 64);
    if (!providerPresent())
        return;
    modelDebug(3, "Drive deviceID=%d (PdDataCvf::getVPDPage80SNo) ", idDeviceId());
    uint8_t target = 0;
    if (passThroughTarget(&target) != 0)
        return;
    uint8_t page[kPageBuffer];
    int status = standardInquiry(target, page, 0x01, 0x80, 0x40);
    // A page code other than the one asked for means that the reply is not the serial number page,
    // so its bytes are not taken as text.
    if (status != 0 || page[1] != 0x80)
        return;
    // The page length counts the bytes after the 4-byte header. The first request covers 64 bytes
    // in all; a longer page is asked for again with its own length.
    const size_t length = be16(page + 2);
    if (length > 64) {
        status = standardInquiry(target, page, 0x01, 0x80, static_cast<uint8_t>(length));
        if (status != 0 || page[1] != 0x80)
            return;
    }
    // The page holds at most 252 characters after its header.
    const size_t end = length + 4 < kPageBuffer ? length + 4 : kPageBuffer;
    appendPrintable(text, 253, page, 4, end);
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getVPDPage80SNo) value=%s ", idDeviceId(), text);
}

int PdDataCvf::getSASDriveInqInfo(char* text9)
{
    if (!providerPresent())
        return -1;
    modelDebug(3, "Drive deviceID=%d (PdDataCvf::getSASDriveInqInfo) ", idDeviceId());
    uint8_t target = 0;
    if (passThroughTarget(&target) != 0)
        return -1;
    uint8_t page[kPageBuffer];
    if (standardInquiry(target, page, 0x01, 0x00, 0x20) != 0)
        return -1;
    // The supported-pages reply has a 4-byte header with the list length in bytes 2 and 3, then
    // one page code per byte. The request fetches 32 bytes and the rest of the buffer is zero, so
    // scanning further cannot find 0xC0 by accident.
    const size_t length = be16(page + 2);
    bool listed = false;
    for (size_t i = 4; i < length + 4 && i < kPageBuffer; ++i)
        if (page[i] == 0xC0)
            listed = true;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getSASDriveInqInfo) pageC0Support=%d ", idDeviceId(), listed ? 1 : 0);
    int status = 0;
    if (listed) {
        // The buffer still holds the page list and is cleared before it is used again for page
        // 0xC0.
        std::memset(page, 0, sizeof page);
        const uint8_t cdb[6] = {0x12, 0x01, 0xC0, 0x00, 0x20, 0x00};
        status = sendScsi(target, cdb, sizeof cdb, page, 32, kDirFromDevice);
        // The serial number is taken from the 8 bytes behind the page header, which with its
        // terminator fits the 9-byte text.
        if (status == 0)
            appendPrintable(text9, 9, page, 4, 12);
        else
            std::strcpy(text9, "N/A");
    } else {
        // A drive that does not list the page also gets N/A, but with status 0; when a listed page
        // cannot be read, N/A comes with the failing status.
        std::strcpy(text9, "N/A");
    }
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getSASDriveInqInfo) sno=%s ", idDeviceId(), text9);
    return status;
}

int PdDataCvf::getDiskCacheInfo(uint8_t* enabled)
{
    if (!providerPresent())
        return -1;
    uint8_t target = 0;
    int status = passThroughTarget(&target);
    if (status != 0)
        return status;
    // MODE SENSE (6) for the caching page, 0x08, with block descriptors disabled. That keeps the
    // page directly behind the 4-byte mode header, on which the fixed index below relies.
    const uint8_t cdb[6] = {0x1A, 0x08, 0x08, 0x00, 0x24, 0x00};
    uint8_t data[36] = {};
    uint8_t sense[80] = {};
    status = sendScsi(target, cdb, sizeof cdb, data, sizeof data, kDirFromDevice, sizeof sense, sense);
    // data[6] is byte 2 of the caching page, and its bit 2 is the write cache enable flag: 0x04
    // gives 1, 0x00 gives 0.
    if (status == 0)
        *enabled = (data[6] >> 2) & 1u;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getDiskCacheInfo) value=%d ", idDeviceId(), *enabled);
    return status;
}

// Reads count blocks with one READ (10) each. buffer must hold count times the drive's block size,
// which may be 4096 rather than 512: block 2 then lands at offset 8192.
int PdDataCvf::readSector(uint8_t* buffer, uint32_t first, int count)
{
    uint16_t blockSize = 0;
    if (getBlockSize(&blockSize) != 0 || blockSize == 0)
        blockSize = 512;
    // A record that cannot be loaded is a failed read, not an empty success.
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    modelDebug(3, "Drive deviceID=%d (PdDataCvf::readSector) ", idDeviceId());
    uint8_t target = 0;
    // With nothing to read, no target is looked up and the call succeeds once the record has
    // loaded.
    if (count > 0 && (status = passThroughTarget(&target)) != 0)
        return status;
    uint8_t sense[32] = {};
    for (int i = 0; i < count; ++i) {
        const uint32_t lba = first + static_cast<uint32_t>(i);
        // The block address goes into bytes 2 to 5 high byte first, so 0x00012345 becomes 00 01 23
        // 45. Byte 8 asks for a single block.
        const uint8_t cdb[10] = {0x28,
                                 0x00,
                                 static_cast<uint8_t>(lba >> 24),
                                 static_cast<uint8_t>(lba >> 16),
                                 static_cast<uint8_t>(lba >> 8),
                                 static_cast<uint8_t>(lba),
                                 0x00,
                                 0x00,
                                 0x01,
                                 0x00};
        status = sendScsi(target, cdb, sizeof cdb, buffer + static_cast<size_t>(i) * blockSize, blockSize,
                          kDirFromDevice, sizeof sense, sense);
        // The first failure ends the loop; blocks read before it stay in the buffer.
        if (status != 0)
            return status;
        // Cleared so that sense data of one read cannot be mistaken for that of the next.
        std::memset(sense, 0, sizeof sense);
    }
    return 0;
}

// Works for INQUIRY and LOG SENSE alike, because both lists keep their length in bytes 2 and 3 and
// their codes from byte 4 on. The command block must be 10 bytes long. A failed request gives
// false, the same as a page that is not listed. With 32 bytes fetched, at most 28 codes are looked
// at.
bool PdDataCvf::pageListed(const char* name, const uint8_t* cdb10, uint8_t code)
{
    modelDebug(3, "Drive deviceID=%d (PdDataCvf::%s) pagecode=%d", idDeviceId(), name, code);
    uint8_t target = 0;
    if (!providerPresent() || passThroughTarget(&target) != 0)
        return false;
    uint8_t page[32] = {};
    if (sendScsi(target, cdb10, 10, page, sizeof page, kDirFromDevice) != 0)
        return false;
    // The list is scanned only as far as the bytes received.
    const size_t length = be16(page + 2);
    bool supported = false;
    for (size_t i = 4; i < length + 4 && i < sizeof page; ++i)
        if (page[i] == code)
            supported = true;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::%s)  pageSupported=%d ", idDeviceId(), name, supported ? 1 : 0);
    return supported;
}

bool PdDataCvf::isDrivePageSupported(uint8_t code)
{
    // INQUIRY is a 6-byte command, padded with zeros to the 10 bytes that pageListed sends. Page
    // 0x00 is the list of supported vital product data pages.
    const uint8_t cdb[10] = {0x12, 0x01, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00};
    return pageListed("isDrivePageSupported", cdb, code);
}

bool PdDataCvf::isDriveLogPageSupported(uint8_t code)
{
    // Page 0 of LOG SENSE lists the supported log pages; 0x40 is that page with page control 1.
    const uint8_t cdb[10] = {0x4D, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00};
    return pageListed("isDriveLogPageSupported", cdb, code);
}

int PdDataCvf::getExpanderPsocVersion(uint8_t target, uint8_t* buffer16)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    std::memset(buffer16, 0, 16);
    modelDebug(4, "Enter PdDataCvf::getExpanderPsocVersion  Expander Id=%d ", target);
    // READ BUFFER in mode 1 for buffer 5, with a length of 16 bytes to match the caller's buffer.
    const uint8_t cdb[10] = {0x3C, 0x01, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00};
    status = sendScsi(target, cdb, sizeof cdb, buffer16, 16, kDirFromDevice);
    modelDebug(4, "Exit PdDataCvf::getExpanderPsocVersion retCode=%d ", status);
    return status;
}

// ---- vendor SMART log family

int PdDataCvf::HandleSmartCommand(int kind, uint8_t logSelect, uint8_t* data, uint32_t length)
{
    // Sends a SMART command as a hand-built register FIS. kind picks the subcommand: 0 reads the
    // data, 1 the thresholds, 2 reads a log and 4 writes one. Failures after the record load are
    // reported as a plain 1.
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    modelDebug(3, "Drive deviceID=%d (PdDataCvf::HandleSmartCommand) ", idDeviceId());
    uint8_t target = 0;
    if (passThroughTarget(&target) != 0)
        return 1;
    uint8_t fis[20] = {};
    // 0x27 marks a host-to-device register FIS, 0x80 says that it carries a command, and 0xB0 is
    // that command, SMART.
    fis[0] = 0x27;
    fis[1] = 0x80;
    fis[2] = 0xB0;
    switch (kind) {
    case 0: fis[3] = 0xD0; break;
    case 1: fis[3] = 0xD1; break;
    case 2: fis[3] = 0xD5; break;
    case 4: fis[3] = 0xD6; break;
    default: break;
    }
    // The log address goes into the low LBA byte: 0xE0 takes commands and gives their status, 0xE1
    // moves the data.
    if (kind == 2 || kind == 4)
        fis[4] = logSelect == 1 ? 0xE1 : 0xE0;
    // SMART commands need the signature 0x4F and 0xC2 in the middle and high LBA bytes; a drive
    // refuses them without it.
    fis[5] = 0x4F;
    fis[6] = 0xC2;
    // The sector count is length in whole 512-byte units, so 1024 gives 2. length has to be a
    // multiple of 512.
    fis[12] = static_cast<uint8_t>(length / 512);
    uint8_t direction = 0;
    uint32_t flags = 0;
    if (kind == 0 || kind == 1 || kind == 2) {
        direction = 2;
        flags = 0x11;
    } else if (kind == 4) {
        direction = 1;
        flags = 0x12;
    }
    uint8_t response[20] = {};
    int libraryStatus = 0;
    std::unique_ptr<DpParams> request(
        createStpRequest(target, 0, fis, sizeof fis, response, length, data, direction, flags, &libraryStatus));
    if (request == nullptr)
        return 1;
    return getController()->execute(request.get()) != 0 ? 1 : 0;
}

// The data is read from log 0xE1 first, and log 0xE0 is read after it. If the first read fails,
// the second is not sent.
int PdDataCvf::SSDSmartReadData(uint8_t* data, uint32_t length)
{
    return HandleSmartCommand(2, 1, data, length) != 0 ? 1 : SmartGetCommandStatus();
}

// Writes the command block to log 0xE0, then reads that log back. This has to come before
// SSDSmartReadData, which fetches what the command prepared.
int PdDataCvf::SSDSmartSendCommand(uint8_t* data, uint32_t length)
{
    return HandleSmartCommand(4, 0, data, length) != 0 ? 1 : SmartGetCommandStatus();
}

int PdDataCvf::SmartGetCommandStatus()
{
    uint8_t scratch[512] = {};
    return HandleSmartCommand(2, 0, scratch, sizeof scratch);
}

int PdDataCvf::DiagIdentify(uint8_t* out512)
{
    uint8_t block[512] = {0x02, 0xC0, 0x00, 0x00};
    if (SSDSmartSendCommand(block, sizeof block) != 0)
        return 1;
    return SSDSmartReadData(out512, 512);
}

// Writes a query block, fetches the reply and turns its bytes 3 and 2 into a status code. The
// array a must have at least 11 entries, since a[10] is read. The return value tells whether the
// exchange worked; the finding itself is in *statusCode, which is not written when an exchange
// fails.
int PdDataCvf::GetBlockInfo(uint16_t, uint16_t* a, uint32_t* statusCode)
{
    // a[8] is split over two bytes, low byte first, and just its lower 11 bits are sent: 0x5A3
    // becomes A3 05.
    uint8_t block[512] = {0x3B, 0xC0, 0x00, 0x00, static_cast<uint8_t>(a[8]), static_cast<uint8_t>((a[8] >> 8) & 0x07)};
    uint8_t reply[512] = {};
    if (SSDSmartSendCommand(block, sizeof block) != 0 || SSDSmartReadData(reply, sizeof reply) != 0)
        return 1;
    if (reply[3] == 0) {
        *statusCode = 0xA000;
        return 0;
    }
    // Byte 3 is judged before byte 2: these values end the query without byte 2 being looked at.
    if (reply[3] == 1 || reply[3] == 2 || reply[3] == 5) {
        *statusCode = 0xA002;
        return 0;
    }
    if (reply[2] == 0) {
        *statusCode = 0xA000;
        return 0;
    }
    if (reply[2] == 1) {
        *statusCode = 0xA001;
        return 0;
    }
    // The same block is sent again with byte 2 set to 1, which asks for a table of 16-bit entries,
    // read as 1024 bytes.
    block[2] = 0x01;
    int answer = SSDSmartSendCommand(block, sizeof block);
    if (answer != 0)
        return answer;
    std::unique_ptr<uint8_t[]> second(new uint8_t[1024]());
    answer = SSDSmartReadData(second.get(), 1024);
    if (answer != 0)
        return answer;
    // Combines fields of a into a byte offset. The mask keeps it even and at most 510, so both
    // bytes of the entry lie inside the buffer. With a[6]=1, a[5]=0, a[4]=1, a[10]=2 and a[7]=1 it
    // is 256+16+8+2 = 282.
    const unsigned index = ((a[6] << 8) | (a[5] << 5) | (a[4] << 4) | (a[10] << 2) | (a[7] << 1)) & 0x1FEu;
    const uint16_t value = static_cast<uint16_t>(second[index] | (second[index + 1] << 8));
    // The entry replaces a[8] when the two differ, so a is an output as well as an input.
    if (value != a[8])
        a[8] = value;
    *statusCode = 0xA001;
    return 0;
}

DpParams* PdDataCvf::createStpRequest(uint8_t target, uint8_t, const uint8_t* fis, uint32_t fisLength,
                                      uint8_t* response, uint32_t length, uint8_t* data, uint8_t direction,
                                      uint32_t stpFlags, int* libraryStatus)
{
    // Picks the request form by controller type. The result is a new object that the caller owns,
    // or null for a write without data.
    ControllerId* id = getController() != nullptr ? getController()->getControllerId() : nullptr;
    if (id != nullptr && id->getType() == kCtrlIdHxIt) {
        (void)libraryStatus;
        // A write has to carry its data.
        if (direction == 1 && length != 0 && data == nullptr)
            return nullptr;
        // The record names the FIS's length as its status area: the
        // library returns that many bytes of the reply from the status FIS on.
        const uint32_t fisBytes = std::min<uint32_t>(fisLength, 20);
        // Room for the 40-byte head, the status area and the data, with 2 bytes to spare: a
        // 20-byte FIS and 512 bytes of data give 574. Zero filling leaves unset fields of the head
        // at 0.
        std::vector<uint8_t> buffer(static_cast<size_t>(fisLength) + length + 42, 0);
        buffer[0] = target;
        buffer[1] = static_cast<uint8_t>(direction & 3);
        putLe(buffer.data() + 4, stpFlags, 4);
        if (fis != nullptr)
            std::memcpy(buffer.data() + 8, fis, fisBytes);
        putLe(buffer.data() + kStpStatusLengthAt, fisLength, 4);
        putLe(buffer.data() + kStpDataLengthAt, length, 4);
        // Write data goes behind the status area, at the same offset where completed expects the
        // data of a read.
        if (direction == 1 && length != 0)
            std::memcpy(buffer.data() + kStpHead + fisLength, data, length);
        // The type check has to come before the cast, because getHxCtrlId belongs to the derived
        // class; an ID of another class gives 0.
        const uint32_t hxCtrlId = isHxItCtrlId(id) ? static_cast<HxItCtrlId*>(id)->getHxCtrlId() : 0;
        return new HxStpRequest(hxCtrlId, std::move(buffer), response, fisLength, data, length, direction);
    }
    return new StpCvfDpParams(8, target, 0, fis, fisLength, response, length, data, direction, stpFlags, 0, 0, 0,
                              0);
}

// ---- SMP, NVMe and library-path readers

int PdDataCvf::getPhyEnclErrorCounters(uint64_t sasAddress, uint8_t phy, uint8_t** response, uint8_t port,
                                       uint8_t portValid)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getPhyEnclErrorCounters) ", idDeviceId());
    uint8_t request[12] = {};
    // SMP request type 0x40 with function 0x11, REPORT PHY ERROR LOG; byte 9 names the phy.
    request[0] = 0x40;
    request[1] = 0x11;
    request[9] = phy;
    // Allocated after the record load, so a failed load returns without writing *response. From
    // here on the zeroed buffer is handed over even if there is no controller to ask.
    auto* answer = new uint8_t[1032]();
    SMPCvfDpParams smp(7, sasAddress, 3, request, answer, sizeof request, 1032, 0x11, 0x40, 0, 0, 0, port,
                       portValid);
    status = getController() != nullptr ? getController()->execute(&smp) : -1;
    // The caller releases the response whatever the status.
    *response = answer;
    return status;
}

int PdDataCvf::getNVMeIdentityData(uint8_t* buffer4096)
{
    modelDebug(4, "PdDataCvf::getNVMeIdentityData  Drive deviceID=%d ", idDeviceId());
    uint8_t target = 0;
    int status = passThroughTarget(&target);
    if (status != 0)
        return status;
    // The first 4 bytes head the message and the NVMe command follows them. Its opcode is
    // therefore at index 4, and command dword 10, byte 40 of the command, is at index 44.
    uint8_t block[212] = {0x01, 0x40, 0x00, 0x30};
    block[4] = 0x06;  // Identify
    block[44] = 0x01; // CNS 1: the controller
    NvmeCvfDpParams request(9, target, sizeof block, block, 4096, buffer4096, kDirFromDevice, 50, 0, 0, 0, 0);
    status = getController() != nullptr ? getController()->execute(&request) : -1;
    modelDebug(4, "PdDataCvf::getNVMeIdentityData  ret with %d ", status);
    return status;
}

// The code is a power-of-two step and not a lane count: code 3 means 4 lanes and code 4 means 8.
// Codes outside 1 to 4 give 0.
int PdDataCvf::getNVMeMaxWidth(int code)
{
    modelDebug(4, "PdDataCvf::getNVMeMaxWidth Drive deviceID=%d width=%d", idDeviceId(), code);
    switch (code) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: return 8;
    default: return 0;
    }
}

// Reads the serial number page straight through the library. For controllers of other types it
// returns 0 with an empty text, so a caller has to look at the text as well as the status.
int PdDataCvf::hxReadUnitSerialPage(char* text255, uint8_t lun)
{
    modelDebug(3, "Entering (PdDataCvf::hxReadUnitSerialPage) ");
    std::memset(text255, 0, 255);
    ControllerId* id = getController() != nullptr ? getController()->getControllerId() : nullptr;
    if (id == nullptr || (id->getType() != kCtrlIdHxIt && id->getType() != kCtrlIdHxIr3))
        return 0;
    HadrixItDp* library = HadrixItDp::getInstance(id->getType());
    if (library == nullptr || !isHxItCtrlId(id))
        return -1;
    const uint32_t hxCtrlId = static_cast<HxItCtrlId*>(id)->getHxCtrlId();

    // An HX_SCSI_CMD for INQUIRY of VPD page 80h with room for 255 bytes.
    std::vector<uint8_t> cmd(kScsiHead + kSerialPageRoom, 0);
    // Just the low byte of the device ID is used as the target.
    putLe(cmd.data(), idDeviceId() & 0xFF, 2);
    cmd[3] = lun;
    cmd[4] = kDirFromDevice;
    // The command length, 6, belongs to the INQUIRY block that is copied in at offset 12.
    cmd[11] = 6;
    const uint8_t cdb[6] = {0x12, 0x01, 0x80, 0x00, 0xFF, 0x00};
    std::memcpy(cmd.data() + 12, cdb, sizeof cdb);
    // Offset 60 works both ways: it carries the room for data in and is read back after the call
    // as the number of bytes returned.
    putLe(cmd.data() + 60, kSerialPageRoom, 4);

    HX_LIB_REQUEST request{};
    request.cmdType = kLibPassthruType;
    request.cmd = kLibScsiPassthru;
    request.ctrlId = hxCtrlId;
    request.dataSize = static_cast<uint32_t>(cmd.size());
    request.pData = cmd.data();
    const uint32_t result = library->processLibCommand(&request);
    if (result != 0)
        return static_cast<int>(result);

    // Only the bytes the drive returned, within the record's data area.
    const size_t returned = std::min<size_t>(getLe32(cmd.data() + 60), kSerialPageRoom);
    uint8_t page[kSerialPageRoom] = {};
    std::memcpy(page, cmd.data() + kScsiHead, returned);
    if (returned >= 4 && page[1] == 0x80) {
        const size_t length = be16(page + 2);
        // The smallest of three limits wins: the length the page claims, the bytes that arrived
        // and the buffer size. A page length of 20 with 24 bytes returned reads bytes 4 to 23; had
        // 16 arrived, reading would end at byte 15.
        const size_t end = std::min<size_t>({length + 4, returned, kSerialPageRoom});
        appendPrintable(text255, 255, page, 4, end);
    } else {
        std::strcpy(text255, "N/A");
    }
    return static_cast<int>(result);
}

void PdDataCvf::trimSpaces(char* text)
{
    if (text == nullptr)
        return;
    // Trailing blanks go first, so a text of nothing but blanks has length 0 before the leading
    // ones are counted. The casts to unsigned char are needed because isspace is undefined for
    // negative values.
    size_t n = std::strlen(text);
    while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1])) != 0)
        text[--n] = '\0';
    size_t lead = 0;
    while (lead < n && std::isspace(static_cast<unsigned char>(text[lead])) != 0)
        ++lead;
    // Source and target overlap, hence memmove. The extra byte carries the terminator along: "  AB
    // " is cut to 4 characters, has 2 leading blanks and moves 3 bytes.
    std::memmove(text, text + lead, n - lead + 1);
}

// ---- drive performance monitoring

int PdDataCvf::getDpmHistDataSum(uint8_t* buffer800)
{
    modelDebug(3, "Entering PdDataCvf::getDpmHistDataSum");
    uint8_t mbox[12];
    // The drive reference is fetched before the caller's buffer is cleared, so a failure here
    // leaves the buffer untouched.
    int status = refMailbox(mbox);
    if (status != 0)
        return status;
    std::memset(buffer800, 0, kDpmHistSize);
    Mailbox box;
    // The mailbox holds the drive reference in bytes 0 to 3, the kind of data from byte 4 on and a
    // 1 in byte 8. The other performance readers fill it in the same way.
    std::memcpy(box.b, mbox, 4);
    box.u32(4, kDpmHistKind);
    box.b[8] = 1;
    status = sendDcmd(getController(), kOpDpmGetData, box, buffer800, kDpmHistSize);
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getDpmHistDataSum) DCMD=KR_DCMD_DPM_GET_DATA retcode=%d",
               idDeviceId(), status);
    modelDebug(3, "Exiting PdDataCvf::getDpmHistDataSum");
    return status;
}

int PdDataCvf::getDpmDataLCT(uint8_t* buffer, uint16_t commands)
{
    modelDebug(3, "Entering PdDataCvf::getDpmDataLCT");
    uint8_t mbox[12];
    int status = refMailbox(mbox);
    if (status != 0)
        return status;
    // A length of 0 would fall back to the opcode's default length.
    if (commands == 0)
        return -1;
    // Each command takes an 80-byte record, so 10 commands need 800 bytes in the caller's buffer.
    // Even 65535 commands stay within 32 bits.
    const uint32_t length = kDpmLctRecord * commands;
    std::memset(buffer, 0, length);
    Mailbox box;
    std::memcpy(box.b, mbox, 4);
    box.u32(4, kDpmLctKind);
    box.b[8] = 1;
    status = sendDcmd(getController(), kOpDpmGetData, box, buffer, length);
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getDpmDataLCT) DCMD=KR_DCMD_DPM_GET_DATA cmdCount = %d retcode=%d",
               idDeviceId(), commands, status);
    modelDebug(3, "Exiting PdDataCvf::getDpmDataLCT");
    return status;
}

int PdDataCvf::getDpmDataSum(uint32_t kind, uint8_t* buffer256)
{
    uint8_t mbox[12];
    int status = refMailbox(mbox);
    if (status != 0)
        return status;
    modelDebug(3, "Entering PdDataCvf::getDpmDataSum for mrpdRef= %d", static_cast<int>(le32(mbox)));
    // The reply goes into a local buffer and is copied out after success, so a failed request does
    // not disturb the caller's 256 bytes.
    uint8_t local[kDpmSumSize] = {};
    Mailbox box;
    std::memcpy(box.b, mbox, 4);
    box.u32(4, kind);
    box.b[8] = 1;
    status = sendDcmd(getController(), kOpDpmGetData, box, local, sizeof local);
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getDpmDataSum) DCMD=KR_DCMD_DPM_GET_DATA retcode=%d", idDeviceId(),
               status);
    if (status != 0)
        return status;
    std::memcpy(buffer256, local, sizeof local);
    modelDebug(3, "Exiting PdDataCvf::getDpmDataSum");
    return 0;
}

// ---- OEM checks

int PdDataCvf::checkifOMBRELdrive(uint8_t* isOem, char* fru)
{
    modelDebug(3, "Drive deviceID=%d (PdDataCvf::checkifOMBRELdrive) ", idDeviceId());
    *isOem = 0;
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    const bool sata = (pdInfo_[offsetof(KrPdInfo, interfaceByte)] >> 4) == kInterfaceSata;
    // Identify data is used for a SATA drive without a bridge; one behind a bridge is examined
    // through INQUIRY like a SAS drive.
    if (sata && pdInfo_[offsetof(KrPdInfo, satBridgeExists)] == 0) {
        uint8_t id[512] = {};
        if ((status = getSATAIdentifyData(id)) != 0)
            return status;
        char name1[7] = {};
        char name2[5] = {};
        // The model field ends at byte 93, so these are its last 6 and its last 4 characters. Two
        // windows are needed for short names: a model ending in "AB QVO" fails on the first, but
        // the second, " QVO", matches after trimming.
        ataSwap(name1, id, 88, 6);
        ataSwap(name2, id, 90, 4);
        trimSpaces(name1);
        trimSpaces(name2);
        modelDebug(4, "SATA Drive  driveName=%s dribeName1=%s", name1, name2);
        for (const char* oem : {kOemVendor6, kOemVendor3a, kOemVendor3b}) {
            if (std::strcmp(name1, oem) == 0 || std::strcmp(name2, oem) == 0) {
                *isOem = 1;
                // fru gets 8 characters here and 12 on the INQUIRY path, without a terminator
                // either time; the caller needs room for 12 and must end the text itself.
                ataSwap(fru, id, 74, 8);
                modelDebug(4, "got SATA Drive  fruData");
                break;
            }
        }
        return 0;
    }
    if (!providerPresent())
        return -1;
    uint8_t target = 0;
    if ((status = passThroughTarget(&target)) != 0)
        return status;
    uint8_t page[kPageBuffer];
    if ((status = standardInquiry(target, page, 0, 0, 0xFF)) != 0)
        return status;
    char vendor[9] = {};
    // The vendor field of INQUIRY data is 8 characters padded with blanks. The ninth byte keeps
    // the terminator, and the padding must go before the exact comparison.
    std::memcpy(vendor, page + 8, 8);
    trimSpaces(vendor);
    modelDebug(4, "SAS Drive  driveName=%s", vendor);
    for (const char* oem : {kOemSasVendor1, kOemSasVendor2, kOemVendor6, kOemVendor3a}) {
        if (std::strcmp(vendor, oem) == 0) {
            *isOem = 1;
            std::memcpy(fru, page + 114, 12);
            modelDebug(4, "got SAS Drive fruInfo");
            break;
        }
    }
    return 0;
}

int PdDataCvf::checkifOMBRELEnclosure(uint8_t* isOem, char* serial8, uint8_t* three, char* fru8, char* esm6,
                                      uint8_t* zoning4)
{
    modelDebug(3, "Encl deviceID=%d (PdDataCvf::checkifOMBRELEnclosure) ", idDeviceId());
    *isOem = 0;
    if (pdInfo_ == nullptr || !providerPresent())
        return -1;
    // This method does not load the drive record itself: by the check above, pdInfo_ must already
    // be set.
    uint8_t target = 0;
    int status = passThroughTarget(&target);
    if (status != 0)
        return status;
    uint8_t page[kPageBuffer];
    if ((status = standardInquiry(target, page, 0, 0, 0xFF)) != 0) {
        modelDebug(4, "Failed in first Inquiry commnad with retcode=%d", status);
        return status;
    }
    char vendor[9] = {};
    char product[17] = {};
    std::memcpy(vendor, page + 8, 8);
    std::memcpy(product, page + 16, 16);
    trimSpaces(vendor);
    trimSpaces(product);
    std::memset(zoning4, 0, 4);
    modelDebug(4, "    VendorId is %s and Product Id is %s\n", vendor, product);
    if (std::strcmp(vendor, kOemEnclVendor) == 0 &&
        (std::strcmp(product, kOemEnclProduct1) == 0 || std::strcmp(product, kOemEnclProduct2) == 0)) {
        // Copied before the next request, because standardInquiry clears the page and fills it
        // anew.
        std::memcpy(serial8, page + 36, 8);
        if ((status = standardInquiry(target, page, 0x01, 0x01, 0xFF)) != 0) {
            modelDebug(4, "Failed in second Inquiry commnad with retcode=%d", status);
            return status;
        }
        *isOem = 1;
        std::memcpy(three, page + 5, 3);
        std::memcpy(fru8, page + 8, 8);
        std::memcpy(esm6, page + 26, 6);
        // Zoning data comes from a third page. If that fails, the status is returned with *isOem
        // already 1, the earlier fields filled and zoning4 still at the zeros set above.
        if ((status = standardInquiry(target, page, 0x01, 0xC3, 0xFF)) != 0) {
            modelDebug(4, "Failed in third Inquiry commnad with retcode=%d", status);
            return status;
        }
        std::memcpy(zoning4, page + 8, 4);
        return 0;
    }
    modelDebug(4, "VendorID and Product ID didnt match");
    // An enclosure of another make still gets its serial number, provided it lists page 0x80;
    // *isOem stays 0.
    if (!isDrivePageSupported(0x80))
        return -1;
    if ((status = standardInquiry(target, page, 0x01, 0x80, 0x1C)) != 0)
        return status;
    // The serial field holds 8 bytes, whatever the page length says.
    size_t n = page[3];
    if (n > 8)
        n = 8;
    // No terminator is added, and a shorter serial number leaves the remaining bytes of serial8
    // unchanged, so the caller should clear it first.
    std::memcpy(serial8, page + 4, n);
    return 0;
}

} // namespace quovarn
