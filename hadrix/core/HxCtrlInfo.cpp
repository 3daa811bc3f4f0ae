// The controller information record of an HBA (request 1/0's worker): the
// controller family's record filled from IOC page 0, the IOC facts kept at
// discovery, the manufacturing, IO unit, SAS and PCIe IO unit pages, the
// image versions, the board microcontroller and the device cache. Flavour
// IR3 adds the integrated-RAID limits and leaves out the IT-only pages.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hadrix/core/HxCtrlInfo.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxInit.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxRecordServices.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

// A controller's information record is built here by one short-lived CtrlInfoFill object.
// GetCtrlInfoFunc finds the controller, and run() clears the record and calls one step per source,
// in an order that matters because later steps use what earlier ones stored in the record or in
// the object's members. kIsIT chooses the steps of the flavour. Identity, board names, SAS address
// and the IR3 RAID configuration must be readable or the run ends with their error; the other page
// reads are optional and leave defaults behind. Some values are also kept on the controller object
// for later runs.
constexpr const char* kFn = "GetCtrlInfoFunc";

// One message of the worker: IT "GetCtrlInfoFunc: <text>", IR3 the same
// with its own line end.
__attribute__((format(printf, 2, 3))) void infoLog(std::uint32_t msgClass, const char* format, ...)
{
    // Sixteen lines for every controller information record, most of them
    // details that level 0 drops: not formatted then.
    if (!HXDebugWants(msgClass))
        return;
    // vsnprintf cuts and terminates the text, so a message longer than 511 characters loses its
    // tail.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (kIsIT)
        HXDebugLog(msgClass, "%s: %s", kFn, text);
    else
        HXDebugLog(msgClass, "%s: %s\n", kFn, text);
}

// Page fields; bytes beyond what the page returned read as 0.
std::uint8_t b8(const HXPage& p, std::size_t off) { return off < p.size() ? p[off] : 0; }
// Little-endian: bytes 0x34, 0x12 give 0x1234. Where the page ends between the two, the upper byte
// counts as 0.
std::uint16_t b16(const HXPage& p, std::size_t off)
{
    return static_cast<std::uint16_t>(b8(p, off) | b8(p, off + 1) << 8);
}
std::uint32_t b32(const HXPage& p, std::size_t off)
{
    // The upper half is widened before the shift, since a 16-bit value would be promoted to signed
    // int and a set top bit shifted into its sign.
    return static_cast<std::uint32_t>(b16(p, off)) | static_cast<std::uint32_t>(b16(p, off + 2)) << 16;
}
std::uint64_t b64(const HXPage& p, std::size_t off)
{
    return static_cast<std::uint64_t>(b32(p, off)) | static_cast<std::uint64_t>(b32(p, off + 4)) << 32;
}
// Bytes [off, off + n) of the page into out, zero where the page ends.
void copyBytes(const HXPage& p, std::size_t off, std::size_t n, char* out)
{
    // No terminator is added. A field that fills all n bytes stays unterminated, so the copied
    // names are fixed-width text.
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<char>(b8(p, off + i));
}

// "%.2d.%.2d.%.2d.%.2d" of a version, most significant byte first.
int versionText(char* out, std::size_t size, std::uint32_t v)
{
    return std::snprintf(out, size, "%.2d.%.2d.%.2d.%.2d", static_cast<int>(v >> 24 & 0xFF),
                         static_cast<int>(v >> 16 & 0xFF), static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v & 0xFF));
}

// Appends to a text of size bytes, cut and terminated within it.
void append(char* text, std::size_t size, const char* more)
{
    // strnlen keeps the search inside the buffer. A text that already fills it up to the
    // terminator is left as it is.
    const std::size_t used = strnlen(text, size);
    if (used + 1 < size)
        std::snprintf(text + used, size - used, "%s", more);
}

// Page lengths the worker asks for.
constexpr std::uint32_t kIocPage0Bytes = 28;
constexpr std::uint32_t kMfgPage0Bytes = 76;
constexpr std::uint32_t kMfgPage5Bytes = 32;
constexpr std::uint32_t kMfgPage7Bytes = 64;
constexpr std::uint32_t kMfgPage9Bytes = 356;
constexpr std::uint32_t kIoUnitPage7Bytes = 40;
constexpr std::uint32_t kIoUnitPage11Bytes = 48;
constexpr std::uint32_t kIoUnitPage12Bytes = 88;

// IOCCapabilities: platform security.
constexpr std::uint32_t kCapPlatformSecurity = 0x00400000;
// The flash image type of an upload of the whole flash.
constexpr std::uint8_t kImageTypeWholeFlash = 10;
// Board microcontroller devices read by version.
bool psocByVersion(std::uint32_t deviceId) { return deviceId == 0xAC || deviceId == 0xAF || deviceId == 0xD1; }
// Ports the record has room for: 8 at 112, 16 at 1696.
constexpr std::size_t kPortsLow = 8;
constexpr std::size_t kPortsHigh = 16;
constexpr std::size_t kMaxReceptacle = 8;

// Holds borrowed pointers to the controller and the record plus a few results passed between
// steps. It serves one run(); those members are not reset for a second one.
class CtrlInfoFill {
public:
    // Reads ctrl->ctrlId at once, so ctrl must already be known to be non-null.
    CtrlInfoFill(CHXCtrl* ctrl, KR_CTRL_INFO* info) : c_(ctrl), r_(info), id_(ctrl->ctrlId) {}

    // The four steps that return a result can end the run early, leaving the record partly filled.
    // The void steps log at most, so HX_SUCCESS does not mean that every page was read.
    std::uint32_t run()
    {
        // The steps set flag bits with |= and count with ++, and text fields rely on zeros behind
        // them, so all of them need the record cleared first.
        std::memset(r_, 0, sizeof *r_);
        // Goes first because spdm() later decides by the device ID stored here.
        if (std::uint32_t rval = identity(); rval != HX_SUCCESS)
            return rval;
        interfaces();
        if (kIsIT) {
            pciExpressSupport();
            pcieLinkRate();
        }
        ports();
        // Sets volumes_, which limitsAndCounts, raidCapabilities and raidLimits use to decide
        // whether there is any RAID data to report.
        volumeLimitsPage();
        if (std::uint32_t rval = boardNames(); rval != HX_SUCCESS)
            return rval;
        // Must follow boardNames(), since it replaces the serial number only when that step left
        // it empty.
        if (std::uint32_t rval = sasAddress(); rval != HX_SUCCESS)
            return rval;
        if (std::uint32_t rval = limitsAndCounts(); rval != HX_SUCCESS)
            return rval;
        // Must precede boardMicrocontroller(), which needs the firmware major version and the
        // number of image entries already in use.
        imageComponents();
        if (kIsIT)
            boardMicrocontroller();
        temperatures();
        if (kIsIT)
            ioUnitPage12();
        flashSize();
        driveTypes();
        if (kIsIT) {
            itProperties();
            receptacles();
            platformSecurity();
            spdm();
            spinUp();
            securitySupport();
            infoLog(HX_DBG_ENTRY_EXIT, "Exit ");
        } else {
            // Must precede raidCapabilities(): it loads manufacturing page 4 for that step, and it
            // rewrites the whole properties block, which would erase the PI flag set there.
            raidProperties();
            raidCapabilities();
            raidLimits();
            r_->maxVolumesCopy = r_->maxVolumes;
            r_->adapterOperations[2] |= 0x40;
            receptacles();
            infoLog(HX_DBG_ENTRY_EXIT, "Exit ");
        }
        return HX_SUCCESS;
    }

private:
    std::uint32_t identity()
    {
        HXPage page(kIocPage0Bytes, 0);
        const std::uint32_t rval = GetIOCPage0(id_, page);
        if (rval != HX_SUCCESS) {
            infoLog(HX_DBG_ERROR, "GetIOCPage0 failed rval 0x%x", rval);
            return rval;
        }
        r_->vendorId = b16(page, 12);
        r_->deviceId = b16(page, 14);
        r_->subVendorId = b16(page, 24);
        r_->subDeviceId = b16(page, 26);
        GetChipName(r_->deviceId, b8(page, 16), r_->chipRevision);
        infoLog(HX_DBG_DETAIL, "pCtrlInfo->pci.chipRevision %.2s", r_->chipRevision);
        if (kIsIT) {
            if (r_->deviceId == 0xE2 || r_->deviceId == 0xE6)
                r_->adapterOperations2[1] |= 0x10;
        } else {
            // The call's result is not looked at. If it leaves busType alone, the 1 matches
            // neither test and no host interface bit is set.
            std::uint8_t busType = 1;
            GetPCIBusType(id_, &busType);
            if (busType == 3)
                r_->hostInterface |= 0x01;
            else if (busType == 2)
                r_->hostInterface |= 0x02;
        }
        return HX_SUCCESS;
    }

    void interfaces()
    {
        if (kIsIT)
            r_->hostInterface |= 0x02;
        r_->hostPortCount = 1;
        r_->deviceInterface = kIsIT ? 0x7A : 0x3E;
        r_->enclosureFlags |= 0x10;
    }

    void pciExpressSupport()
    {
        HXPage page(kMfgPage9Bytes, 0);
        const std::uint32_t rval = GetManufacturingPage9(id_, page);
        if (rval != HX_SUCCESS) {
            infoLog(HX_DBG_ERROR, "GetManufacturingPage9 failed rval 0x%x", rval);
            return;
        }
        // Replaces bit 4 alone with bit 4 of the word at offset 14. A word of 0x0013 sets it, one
        // of 0x0003 clears it, and the other bits of the byte stay.
        r_->adapterOperations2[0] = static_cast<std::uint8_t>((r_->adapterOperations2[0] & ~0x10) |
                                                              (b16(page, 14) & 0x10));
    }

    // The highest maximum link rate of page 0's lanes whose page 1 entry
    // was returned; a lane without one counts for nothing.
    void pcieLinkRate()
    {
        HXPage page0(36, 0), page1(32, 0);
        // Both pages are read before either result is acted on, so that each failure gets its own
        // message. Without both pages the rate stays 0.
        const std::uint32_t rval0 = GetPcieIOUnitPage0(id_, page0);
        if (rval0 != HX_SUCCESS)
            infoLog(HX_DBG_ERROR, "GetPcieIOUnitPage0 failed 0x%x", rval0);
        const std::uint32_t rval1 = GetPcieIOUnitPage1(id_, page1);
        if (rval1 != HX_SUCCESS)
            infoLog(HX_DBG_ERROR, "GetPcieIOUnitPage1 failed 0x%x", rval1);
        if (rval0 != HX_SUCCESS || rval1 != HX_SUCCESS)
            return;
        std::uint8_t highest = 0;
        const unsigned lanes = b8(page0, 12);
        for (unsigned i = 0; i < lanes; ++i) {
            // The rate byte of lane 0 is at 23 and entries are 12 bytes apart, so lane 2 is read
            // at 47.
            const std::size_t at = 23 + 12 * static_cast<std::size_t>(i);
            if (at >= page1.size())
                break;
            std::uint8_t code = 0;
            // The whole byte is compared, so a non-zero low half counts as 0. The codes are 1 to 4
            // here and can be compared directly for the highest; they differ from the lane table's
            // 1, 2, 4, 8.
            switch (page1[at]) {
            case 0x20: code = 1; break;
            case 0x30: code = 2; break;
            case 0x40: code = 3; break;
            case 0x50: code = 4; break;
            default: break;
            }
            if (code > highest)
                highest = code;
        }
        r_->pcieLinkRate = highest;
    }

    void ports()
    {
        // The full count is reported even when it is more than the number of addresses that can be
        // stored below.
        r_->devicePortCount = c_->m_portCount;
        infoLog(HX_DBG_DETAIL, "m_portCount: %d", c_->m_portCount);
        if (kIsIT)
            r_->adapterOperations2[3] |= 0x04;
        else if (c_->m_portCount > 8)
            r_->adapterOperations[2] |= 0x04;
        constexpr std::size_t kSlots = sizeof c_->m_portSasAddr / sizeof c_->m_portSasAddr[0];
        // Bounded by the controller's count, by its address array and by the record's 24 places,
        // whichever is smallest. Port 7 goes to devicePortAddress[7], port 8 to
        // devicePortAddressHigh[0] and port 23 to devicePortAddressHigh[15].
        for (std::size_t i = 0; i < c_->m_portCount && i < kSlots && i < kPortsLow + kPortsHigh; ++i) {
            if (i < kPortsLow)
                r_->devicePortAddress[i] = c_->m_portSasAddr[i];
            else
                r_->devicePortAddressHigh[i - kPortsLow] = c_->m_portSasAddr[i];
        }
    }

    // IT: no volumes. IR3: IOC page 6's limits (a failed read counts as an
    // all-zero page).
    void volumeLimitsPage()
    {
        if (kIsIT) {
            r_->maxVolumes = 0;
            r_->byte1928 = 0;
            return;
        }
        ioc6_.assign(60, 0);
        const std::uint32_t rval = GetIOCPage6(id_, ioc6_);
        ioc6Read_ = rval == HX_SUCCESS;
        if (!ioc6Read_) {
            infoLog(HX_DBG_ERROR, "GetIOCPage6 failed rval %d", static_cast<int>(rval));
            // Cleared again because the failed read may have left bytes behind. The zero page then
            // gives maxVolumes 0 and so volumes_ false.
            ioc6_.assign(60, 0);
        }
        r_->maxVolumes = b8(ioc6_, 22);
        r_->byte1928 = 1;
        // From here on this is the switch for the RAID steps. It means that page 6 allows at least
        // one volume, not that a volume exists.
        volumes_ = r_->maxVolumes != 0;
    }

    std::uint32_t boardNames()
    {
        HXPage page(kMfgPage0Bytes, 0);
        const std::uint32_t rval = GetManufacturingPage0(id_, page);
        if (rval != HX_SUCCESS) {
            infoLog(HX_DBG_ERROR, "GetManufacturingPage0 failed rval 0x%x", rval);
            return rval;
        }
        copyBytes(page, 28, 16, r_->productName);
        // Also kept on the controller object, so filling the record changes c_ as well.
        std::memcpy(c_->productName, r_->productName, sizeof c_->productName);
        copyBytes(page, 60, 16, r_->serialNumber);
        return HX_SUCCESS;
    }

    std::uint32_t sasAddress()
    {
        HXPage page(kMfgPage5Bytes, 0);
        const std::uint32_t rval = GetManufacturingPage5(id_, page);
        if (rval != HX_SUCCESS) {
            infoLog(HX_DBG_ERROR, "GetManufacturingPage5 failed rval 0x%x", rval);
            return rval;
        }
        const std::uint64_t address = b64(page, 16);
        r_->hostPortSasAddress = address;
        // Empty means that every byte is zero. A serial number made of blanks counts as present
        // and is kept.
        bool serialEmpty = true;
        for (char ch : r_->serialNumber)
            serialEmpty = serialEmpty && ch == 0;
        // Stands in for a missing serial number: the SAS address as 16 lowercase hex digits with
        // leading zeros kept in each half. 0x500000000000ABCD gives "500000000000abcd".
        if (serialEmpty)
            std::snprintf(r_->serialNumber, sizeof r_->serialNumber, "%.8x%.8x",
                          static_cast<unsigned>(address >> 32), static_cast<unsigned>(address & 0xFFFFFFFFu));
        const unsigned numPhys = b8(page, 4);
        infoLog(HX_DBG_DETAIL, "pMnfPage5->NumPhys: %d", numPhys);
        if (kIsIT)
            r_->adapterOperations[2] |= 0x04;
        if (numPhys > 16)
            r_->phyFlags |= 0x04;
        return HX_SUCCESS;
    }

    std::uint32_t limitsAndCounts()
    {
        // Keeps the upper four bits, then adds 0x20. The lower four end as 0x04 with volumes and 0
        // without.
        r_->adapterFlags = static_cast<std::uint8_t>((r_->adapterFlags & 0xF0) | 0x20 | (volumes_ ? 0x04 : 0));
        r_->reserved1460 = 0;
        r_->requestCredit = c_->m_iocFactsReply.RequestCredit;
        r_->maxChainDepth = c_->m_iocFactsReply.MaxChainDepth;
        r_->requestFrameSize = c_->m_iocFactsReply.IOCRequestFrameSize;
        r_->volumeCount = r_->degradedVolumes = r_->failedVolumes = 0;
        r_->failedMemberDisks = 0;
        r_->predictiveFailures = kIsIT ? 0 : static_cast<std::uint16_t>(GetPredictFailCount(id_));
        // Read only when volumes are possible. On that path a failure ends the whole run, as the
        // volume counts could not be given.
        if (!kIsIT && volumes_) {
            HXPage config(56, 0);
            const std::uint32_t rval = GetRaidConfigPage(id_, 0x20000000, config);
            if (rval != HX_SUCCESS) {
                infoLog(HX_DBG_ERROR, "GetRaidConfigPage failed rval:%d", static_cast<int>(rval));
                return rval;
            }
            countVolumes(config);
        }
        r_->word1920 = 256;
        r_->deviceCount = static_cast<std::uint16_t>(GetValidPdCount(c_));
        r_->deviceCountFlagClear = static_cast<std::uint16_t>(GetValidPdCountFlagClear(c_));
        r_->capabilities1518[0] |= 0x80;
        r_->capabilities1518[1] |= 0x01;
        return HX_SUCCESS;
    }

    // The volumes of the current configuration by state: counted only for
    // elements within the page's data (NumElements at 44, 8-byte elements
    // from 48).
    void countVolumes(const HXPage& config)
    {
        // A RAID configuration page may name more elements than it returned. The size test in the
        // loop stops at the first element that does not fit whole.
        const unsigned elements = b8(config, 44);
        for (unsigned e = 0; e < elements; ++e) {
            const std::size_t at = 48 + 8 * static_cast<std::size_t>(e);
            if (at + 8 > config.size())
                break;
            // Elements whose low four type bits are not 0 are passed over, so every handle read
            // below comes from a type 0 element.
            if ((b16(config, at) & 0x0F) != 0)
                continue;
            // Built anew for each element because the member loop overwrites physDiskNum, while
            // the volume read needs it back at 0xFF.
            HX_DEVICE_ADDRESS address{};
            address.ctrlId = id_;
            address.bus = 1;
            address.devHandle = b16(config, at + 2);
            address.physDiskNum = 0xFF;
            HXPage volume(HX_RAID_VOL_PAGE0_BYTES, 0);
            const std::uint32_t rval = GetVolumePage0(&address, volume);
            if (rval != HX_SUCCESS) {
                infoLog(HX_DBG_ERROR, "GetVolumePage0 failed rval %d", static_cast<int>(rval));
                continue;
            }
            // volumeCount includes degraded (4) and failed (1) volumes besides state 5. States 5,
            // 1 and 4 give volumeCount 3, degradedVolumes 1 and failedVolumes 1. Any other state
            // is left out of all three, yet its members are still checked.
            const std::uint8_t state = b8(volume, 6);
            if (state == 5 || state == 4 || state == 1)
                ++r_->volumeCount;
            if (state == 4)
                ++r_->degradedVolumes;
            if (state == 1)
                ++r_->failedVolumes;
            const unsigned members = b8(volume, 36);
            for (unsigned m = 0; m < members; ++m) {
                // Member entries are 4 bytes long from offset 40, with the disk number in their
                // third byte: member 3 starts at 52 and its number is at 54.
                const std::size_t entry = 40 + 4 * static_cast<std::size_t>(m);
                if (entry + 4 > volume.size())
                    break;
                address.physDiskNum = b8(volume, entry + 2);
                HXPage disk(HX_RAID_PD_PAGE0_BYTES, 0);
                // A member whose page cannot be read is skipped without a message and is not
                // counted as failed.
                if (GetPhysDiskPage0(&address, disk) != HX_SUCCESS)
                    continue;
                const std::uint8_t diskState = b8(disk, 80);
                // States 3 and 7 are the two that do not count as failed; every other value does,
                // 0 included. A disk listed by two volumes is counted twice.
                if (diskState != 3 && diskState != 7)
                    ++r_->failedMemberDisks;
            }
        }
    }

    void imageComponents()
    {
        // Entries are taken in turn and only when a source delivers, so the list has no gaps. If
        // the firmware read fails, the BIOS entry moves up to index 0.
        unsigned n = 0;
        // The firmware.
        char firmware[32] = {};
        std::uint32_t rval = GetFirmwareVersion(id_, firmware);
        if (rval == HX_SUCCESS) {
            HX_INFO_IMAGE_COMPONENT& ic = r_->imageComponent[n++];
            // The component names are copied without a terminator. What follows them is zero from
            // the clearing in run().
            std::memcpy(ic.name, "APP ", 4);
            // At most one byte less than the field is copied, so the last byte stays 0 and sscanf
            // below reads a terminated string.
            std::memcpy(ic.version, firmware, strnlen(firmware, sizeof ic.version - 1));
            int major = 0, minor = 0, unit = 0, dev = 0;
            std::sscanf(ic.version, "%d.%d.%d.%d", &major, &minor, &unit, &dev);
            // Kept for boardMicrocontroller(). After a failed read it stays 0, which that step
            // treats as firmware too old for reading the part number.
            fwMajor_ = major;
            infoLog(HX_DBG_DETAIL, "fwVersionMajor 0x%x ", static_cast<unsigned>(major));
            infoLog(HX_DBG_DETAIL, "fwVersionMinor 0x%x ", static_cast<unsigned>(minor));
            infoLog(HX_DBG_DETAIL, "fwVersionUnit 0x%x ", static_cast<unsigned>(unit));
            infoLog(HX_DBG_DETAIL, "fwVersionDev 0x%x ", static_cast<unsigned>(dev));
        } else {
            infoLog(HX_DBG_ERROR, "Getfirmware version failed rval 0x%x", rval);
        }

        // The option ROM, read once and kept.
        rval = HX_SUCCESS;
        // A non-zero X86 version marks the three versions as already read. While it is 0, each run
        // asks the controller again.
        if (c_->biosVersionX86 == 0) {
            rval = GetAllBiosVersions(id_, &c_->biosVersionX86, &c_->biosVersionEfi, &c_->biosVersionFcode);
            if (rval != HX_SUCCESS)
                infoLog(HX_DBG_ERROR, "Get BIOS version failed rval1 0x%x", rval);
        }
        // With all three versions 0 there is nothing to show, and no entry is used up.
        if (rval == HX_SUCCESS && (c_->biosVersionX86 | c_->biosVersionEfi | c_->biosVersionFcode) != 0) {
            HX_INFO_IMAGE_COMPONENT& ic = r_->imageComponent[n++];
            std::memcpy(ic.name, "BIOS", 4);
            char text[sizeof ic.version] = {};
            char part[24];
            if (c_->biosVersionX86 != 0) {
                versionText(part, sizeof part, c_->biosVersionX86);
                append(text, sizeof text, part);
            }
            if (c_->biosVersionEfi != 0 || c_->biosVersionFcode != 0) {
                append(text, sizeof text, "_");
                if (c_->biosVersionEfi != 0) {
                    versionText(part, sizeof part, c_->biosVersionEfi);
                    append(text, sizeof text, part);
                }
                if (c_->biosVersionFcode != 0) {
                    std::snprintf(part, sizeof part, "_%08X", c_->biosVersionFcode);
                    append(text, sizeof text, part);
                }
            }
            std::memcpy(ic.version, text, sizeof ic.version);
        }

        // The limit is the whole source if it is smaller than the target, otherwise the target
        // less one byte. Either way a zero byte remains at the end.
        std::memcpy(r_->packageVersion, c_->packageVersion,
                    strnlen(c_->packageVersion, sizeof c_->packageVersion < sizeof r_->packageVersion
                                                    ? sizeof c_->packageVersion
                                                    : sizeof r_->packageVersion - 1));

        // NVDATA, default and persistent.
        HXPage page(20, 0);
        rval = GetIoUnitPage0(id_, page);
        if (rval == HX_SUCCESS) {
            HX_INFO_IMAGE_COMPONENT& ic = r_->imageComponent[n++];
            std::memcpy(ic.name, "NVDATA", 6);
            const std::uint32_t def = b32(page, 12), persistent = b32(page, 16);
            // IR3's two-version text runs on into the entry's last 32
            // bytes; IT keeps it within the version field. Both end within
            // the entry, terminated.
            char text[sizeof ic.version + sizeof ic.buildDate] = {};
            const std::size_t room = kIsIT ? sizeof ic.version : sizeof text;
            char d[24], p[24];
            versionText(d, sizeof d, def);
            versionText(p, sizeof p, persistent);
            std::string both = d;
            if (def != persistent)
                both += std::string(kIsIT ? " (D) " : " (default) ") + p + (kIsIT ? " (P)" : " (persistent)");
            std::memcpy(text, both.data(), both.size() < room ? both.size() : room - 1);
            // The text is split over two fields. For IT the second copy brings only zeros, because
            // the text was already cut to the version field.
            std::memcpy(ic.version, text, sizeof ic.version);
            std::memcpy(ic.buildDate, text + sizeof ic.version, sizeof ic.buildDate);
        } else {
            infoLog(HX_DBG_ERROR, "IO Unite Page 0 failed rval 0x%x", rval);
        }
        // Handed on so that boardMicrocontroller() can add its entry directly behind these.
        components_ = n;
        r_->imageComponentCount = n;
    }

    void boardMicrocontroller()
    {
        // A version is read successfully once per controller and then taken from c_. A failed read
        // leaves the flag at 0, so the next run tries again.
        if (c_->psocVersionValid == 0) {
            // Stays in place when neither way of reading applies, so an unsupported board ends in
            // the failure branch and leaves the record's fields at 0.
            std::uint32_t rval = HX_ERR_PSOC_NOT_SUPPORTED;
            std::uint8_t bytes[8] = {};
            // Three device IDs are read by version. Others need message version 0x0206 and
            // firmware major 24 or later, and are then read by part number.
            if (psocByVersion(c_->pciDeviceId)) {
                rval = psocReadVersion(id_, bytes);
            } else if (c_->m_iocFactsReply.MsgVersion == 0x0206) {
                if (fwMajor_ > 23)
                    rval = psocGetPartNo(id_, bytes);
                else
                    infoLog(HX_DBG_DETAIL, "PSOC reading part number is not supported");
            }
            if (rval == HX_SUCCESS) {
                std::memcpy(c_->psocVersion, bytes, sizeof bytes);
                c_->psocVersionValid = 1;
            } else {
                infoLog(HX_DBG_ERROR, "Reading PSOC version failed 0x%x", rval);
            }
        }
        if (c_->psocVersionValid != 1)
            return;
        const std::uint8_t* v = c_->psocVersion;
        char partNumber[32];
        char firmware[16];
        // Each byte is printed as a plain decimal without padding. Bytes 0, 2, 5, 8, 7, 1, 0, 4
        // give part number "02587104", and the last three give firmware "104", stored as 104. Even
        // eight times 255 is 24 digits and fits.
        std::snprintf(partNumber, sizeof partNumber, "%d%d%d%d%d%d%d%d", v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        std::snprintf(firmware, sizeof firmware, "%d%d%d", v[5], v[6], v[7]);
        // Eight zero bytes mean no part number, so no entry is made. A number too long for 64 bits
        // comes back from strtoull as the largest value, which still passes as non-zero. The
        // second test keeps the index below 16.
        if (std::strtoull(partNumber, nullptr, 10) != 0 && components_ < 16) {
            HX_INFO_IMAGE_COMPONENT& ic = r_->imageComponent[components_++];
            std::memcpy(ic.name, "PSOC", 4);
            std::snprintf(ic.version, sizeof ic.version, "%s", partNumber);
            r_->imageComponentCount = components_;
            std::memcpy(r_->psocPartNumber, partNumber, sizeof r_->psocPartNumber);
            r_->adapterOperations2[1] |= 0x08;
            r_->adapterOperations2[5] |= 0x24;
            r_->psocFirmwareVersion = static_cast<std::uint16_t>(std::strtoul(firmware, nullptr, 10));
            infoLog(HX_DBG_DETAIL, "pCtrlInfo->imageComponent.version %s", ic.version);
        }
        infoLog(HX_DBG_DETAIL, "psocFWversion %s", firmware);
        infoLog(HX_DBG_DETAIL, "pCtrlInfo->pSoC.partNumber %.5s", r_->psocPartNumber);
        infoLog(HX_DBG_DETAIL, "pCtrlInfo->pSoC.firmwareVer %d", r_->psocFirmwareVersion);
    }

    // A temperature in degrees Celsius from the page's value and units.
    static std::uint8_t celsius(std::uint16_t value, std::uint8_t units)
    {
        // Units 1 means Fahrenheit; other units are taken as Celsius already and reduced to the
        // low byte. Units 0 does not get here, as both callers test for it.
        if (units != 1)
            return static_cast<std::uint8_t>(value & 0xFF);
        // 100 degrees Fahrenheit gives 37.78 and is stored as 37, since the fraction is dropped.
        const double c = (static_cast<double>(value) - 32.0) / 1.8;
        if (c <= 0)
            return 0;
        // Capped at 254 because temperatures() uses 0xFF for no reading. The lower limit of 0
        // avoids converting a negative value to an unsigned byte.
        if (c >= 254)
            return 254;
        return static_cast<std::uint8_t>(c);
    }

    void temperatures()
    {
        // These defaults remain when the page cannot be read or a sensor reports units 0. The
        // matching bit in temperatureValid, 0x04 for the IOC and 0x08 for the board, then stays
        // clear.
        r_->iocTemperature = 0xFF;
        r_->boardTemperature = 0xFF;
        r_->temperatureValid &= static_cast<std::uint8_t>(~0x0C);
        HXPage page(kIoUnitPage7Bytes, 0);
        const std::uint32_t rval = GetIOUnitPage7(id_, page);
        if (rval != HX_SUCCESS) {
            infoLog(HX_DBG_ERROR, "Get IOUnitPage7 failed rval 0x%x", rval);
            return;
        }
        if (kIsIT)
            r_->pcieSpeed = b8(page, 7);
        if (const std::uint8_t units = b8(page, 18); units != 0) {
            r_->temperatureValid |= 0x04;
            r_->iocTemperature = celsius(b16(page, 16), units);
        }
        if (const std::uint8_t units = b8(page, 22); units != 0) {
            r_->temperatureValid |= 0x08;
            r_->boardTemperature = celsius(b16(page, 20), units);
        }
        infoLog(HX_DBG_DETAIL, "IOCTemperature = 0x%x Board Temperature = 0x%x", r_->iocTemperature,
                r_->boardTemperature);
    }

    void ioUnitPage12()
    {
        HXPage page(kIoUnitPage12Bytes, 0);
        const std::uint32_t rval = GetIoUnitPage12(id_, page);
        if (rval != HX_SUCCESS) {
            infoLog(HX_DBG_ERROR, "GetIoUnitPage12 failed rval 0x%x", rval);
            return;
        }
        r_->ioUnit12Byte5 = b8(page, 5);
        const std::uint32_t flags = b32(page, 8);
        // Bits 1-2 form one number: 1 sets 0x01, 2 sets 0x02, and 0 or 3 set neither. Flags of
        // 0x0D hold the number 2 plus bits 0 and 3, and so give 0x02, 0x04 and 0x08, together
        // 0x0E.
        if ((flags >> 1 & 3) == 1)
            r_->ioUnit12Flags |= 0x01;
        else if ((flags >> 1 & 3) == 2)
            r_->ioUnit12Flags |= 0x02;
        if (flags & 0x01)
            r_->ioUnit12Flags |= 0x04;
        if (flags & 0x08)
            r_->ioUnit12Flags |= 0x08;
    }

    void flashSize()
    {
        r_->nvramSize = 0;
        r_->memorySize = 0;
        std::uint32_t bytes = 0;
        // Called without a buffer, because only the byte count that comes back is wanted. On
        // failure flashSize keeps the 0 from run() and nothing is logged here.
        if (UploadImage(id_, kImageTypeWholeFlash, nullptr, 0, 0, &bytes) == HX_SUCCESS) {
            // Whole MiB, rounded down: 0x01000000 bytes give 16.
            r_->flashSize = static_cast<std::uint16_t>(bytes >> 20);
            infoLog(HX_DBG_DETAIL, "Upload Image for flashSize=0x%x, bytesRead=0x%x", r_->flashSize, bytes);
        }
    }

    void driveTypes()
    {
        HXPage page(32, 0);
        const std::uint32_t rval = GetSasIOUnitPage1(id_, page);
        if (rval != HX_SUCCESS) {
            infoLog(HX_DBG_ERROR, "GetSasIOUnitPage1 failed rval 0x%x", rval);
        } else {
            const std::uint16_t control = b16(page, 8);
            // Bit 0x0200 is tested first and wins when both are set: control 0x0600 gives 0x01,
            // 0x0400 gives 0x02, and neither bit gives 0x03.
            const std::uint8_t drives = (control & 0x0200) != 0 ? 0x01 : (control & 0x0400) != 0 ? 0x02 : 0x03;
            r_->driveSupport = static_cast<std::uint8_t>((r_->driveSupport & ~0x03) | drives);
        }
        // Set even when the page read failed. raidProperties() later replaces it with 512, so 64
        // remains only if manufacturing page 4 cannot be read.
        if (!kIsIT)
            r_->word1926 = 64;
    }

    void itProperties()
    {
        KR_CTLR_PROP& p = r_->properties;
        // A check at run time on top of the build flavour. If it does not return 1, the properties
        // set in this block stay at 0 from the clearing.
        if (IsCtrlIT(id_) == 1) {
            p.rebuildRate = 0;
            p.bgiRate = 0;
            p.ccRate = 0;
            p.coercionMode = 0;
            p.autoRebuild = 1;
            p.batteryWarning = 1;
            p.loadBalanceMode = 1;
            p.flags32 |= 0x01;
            p.flags33 |= 0x20;
            p.flags34 &= 0xFE;
            r_->word1926 = 0;
            // Clears bits 3, 5 and 6 and leaves the two drive type bits from driveTypes() in
            // place.
            r_->driveSupport &= 0x97;
        }
        r_->capabilities1528 |= 0x01;
        r_->adapterOperations[3] |= 0x01;
        r_->raidLevels[1] |= 0x02;
        r_->driveSupport &= 0xEF;
        r_->maxVolumesCopy = 0;
        r_->adapterOperations[2] |= 0x40;
    }

    void receptacles()
    {
        HXPage page(kMfgPage7Bytes, 0);
        const std::uint32_t rval = GetManufacturingPage7(id_, page, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT);
        if (rval != HX_SUCCESS) {
            infoLog(HX_DBG_ERROR, "Error getting Man page 7 0x%x", rval);
            return;
        }
        const unsigned phys = b8(page, 32);
        // Looks for receptacle IDs in range and sets a single bit if at least one is found. The
        // IDs themselves are not recorded here; an invalid one is logged and the scan goes on.
        for (unsigned j = 0; j < phys; ++j) {
            // The ID byte of PHY 0 is at 57 and entries are 28 bytes apart, so PHY 1 is read at
            // 85. The scan ends where the returned page does.
            const std::size_t at = 57 + 28 * static_cast<std::size_t>(j);
            if (at >= page.size())
                break;
            const std::uint8_t id = page[at];
            if (id >= 1 && id <= kMaxReceptacle)
                r_->adapterOperations[2] |= 0x20;
            else
                infoLog(HX_DBG_ERROR, "Error Invalid ReceptacleID 0x%x for Ph 0x%x in Man Page 7 must be between (1..%x)",
                        id, j, static_cast<unsigned>(kMaxReceptacle));
        }
    }

    void platformSecurity()
    {
        const std::uint32_t caps = c_->m_iocFactsReply.IOCCapabilities;
        if ((caps & kCapPlatformSecurity) != 0) {
            r_->adapterOperations2[3] |= 0x40;
            HXPage page49(16, 0);
            // Without this capability bit, or when the page cannot be read, the security page is
            // not asked for and the status bit stays clear.
            if (GetIOCExtMfgPage49(id_, page49) == HX_SUCCESS && (b8(page49, 8) & 0x04) != 0) {
                infoLog(HX_DBG_DETAIL, "Security Protocol: SPDM");
                HXPage security(16, 0);
                const std::uint32_t rval = GetSecurityPage0(id_, 0, 0, security);
                // The bit is set by two particular failures, not by success. The mask drops the
                // top two bits of a 16-bit code, so 0x8008 matches 0x08. Any other error leaves
                // the bit clear.
                if (rval != HX_SUCCESS && ((rval & 0x3FFF) == 0x08 || (rval & 0x3FFF) == 0x0F))
                    r_->adapterStatus2 |= 0x02;
            }
        }
        infoLog(HX_DBG_DETAIL,
                "pCtrl->m_iocFactsReply.IOCCapabilities 0x%x,  "
                "pCtrlInfo->adapterOperationExt.adapterOperations5.supportPlatformSec %d "
                "pCtrlInfo->adapterStatus2.certificateProvision %d",
                caps, (r_->adapterOperations2[3] >> 6) & 1, (r_->adapterStatus2 >> 1) & 1);
    }

    void spdm()
    {
        // Relies on the device ID stored by identity(). For other devices both the support bit and
        // the status bit stay 0.
        const std::uint16_t d = r_->deviceId;
        if (d != 0xE1 && d != 0xE2 && d != 0xE5 && d != 0xE6)
            return;
        r_->adapterOperations2[4] |= 0x04;
        const std::uint16_t exceptions = c_->m_iocFactsReply.IOCExceptions;
        // Moves exception bit 11 to status bit 2: 0x0800 gives 0x04. The mask touches that bit
        // alone, so the 0x02 set by platformSecurity() survives.
        r_->adapterStatus2 = static_cast<std::uint8_t>((r_->adapterStatus2 & ~0x04) | ((exceptions >> 11 & 1) << 2));
        // Bit 12 is only logged; nothing in the record shows it.
        if ((exceptions & 0x1000) != 0)
            infoLog(HX_DBG_ERROR, "SPDM self test has failed");
    }

    void spinUp()
    {
        HXPage page(kIoUnitPage11Bytes, 0);
        const std::uint32_t rval = GetIoUnitPage11(id_, page);
        if (rval != HX_SUCCESS) {
            infoLog(HX_DBG_ERROR, "GetIoUnitPage11 failed rval 0x%x", rval);
            return;
        }
        const std::uint8_t drives = b8(page, 8), delay = b8(page, 9);
        r_->properties.spinupDriveCount = drives;
        r_->properties.spinupDelay = delay;
        // Seconds for all drives at 60 per group; kept within the byte.
        const unsigned time = delay != 0 ? drives * 60u / delay : 0;
        // 4 drives with a delay of 15 give 240 / 15 = 16. 255 drives with a delay of 2 would give
        // 7650 and are stored as 255. A delay of 0 gives 0 instead of a division by zero.
        r_->spinupTime = static_cast<std::uint8_t>(time > 0xFF ? 0xFF : time);
    }

    void securitySupport()
    {
        HXPage page(16, 0);
        const std::uint32_t rval = GetEKMHelperExtendedPage(id_, 0, page);
        if (rval != HX_SUCCESS) {
            infoLog(HX_DBG_ERROR, "GetEKMHelperExtendedPage failed rval 0x%x", rval);
            return;
        }
        const std::uint8_t flags = b8(page, 10);
        std::uint8_t& ops = r_->adapterOperations[3];
        // Bit 0 goes to bit 2 and bit 1 to bit 5, so flags 0x03 give 0x24. The mask preserves the
        // other bits, among them the 0x01 set by itProperties().
        ops = static_cast<std::uint8_t>((ops & ~0x24) | ((flags & 1) << 2) | ((flags >> 1 & 1) << 5));
        infoLog(HX_DBG_DETAIL, "supportSecurity: %d, supportEKM: %d", flags & 1, flags >> 1 & 1);
    }

    // IR3: manufacturing page 4's drive-mixing bits and the properties of
    // the IR3 worker.
    void raidProperties()
    {
        // Held in a member rather than a local because raidCapabilities() reads byte 8 of it
        // afterwards.
        mfg4_.assign(108, 0);
        const std::uint32_t rval = GetManufacturingPage4(id_, mfg4_);
        if (rval != HX_SUCCESS) {
            infoLog(HX_DBG_ERROR, "GetManufacturingPage4 failed rval %d", static_cast<int>(rval));
            // Zeros here mean that raidCapabilities() sees no RAID level as switched off. The
            // early return also leaves the properties block at 0 and word1926 at 64.
            mfg4_.assign(108, 0);
            return;
        }
        r_->driveSupport &= 0xF7;
        std::memset(&r_->properties, 0, sizeof r_->properties);
        KR_CTLR_PROP prop{};
        FillCtrlPropIR3(id_, &prop);
        // Replaces the complete block, so anything that sets single properties has to run after
        // this step.
        std::memcpy(&r_->properties, &prop, sizeof prop);
        r_->word1926 = 512;
        HXDebugLog(HX_DBG_DETAIL, "ExtFlags: %x\n", b16(mfg4_, 9));
        // The two bits do not keep their positions: 0x40 stays 0x40, but 0x80 becomes 0x20.
        const std::uint8_t mix = b8(mfg4_, 10);
        if (mix & 0x40)
            r_->driveSupport |= 0x40;
        if (mix & 0x80)
            r_->driveSupport |= 0x20;
    }

    void raidCapabilities()
    {
        r_->capabilities1528 |= 0x01;
        if (volumes_) {
            // Bits in c offer a RAID level and bits in f withhold it. With c = 0x0E and f = 0x10
            // the first and third tests pass and the second fails, giving 0x09 in raidLevels[0]
            // and 0x04 in raidLevels[1].
            const std::uint8_t c = b8(ioc6_, 4), f = b8(mfg4_, 8);
            if ((c & 0x02) && !(f & 0x08))
                r_->raidLevels[0] |= 0x01;
            if ((c & 0x08) && !(f & 0x10))
                r_->raidLevels[0] |= 0x02;
            if ((c & 0x04) && !(f & 0x20)) {
                r_->raidLevels[1] |= 0x04;
                r_->raidLevels[0] |= 0x08;
            }
            r_->adapterOperations[1] |= 0x48;
            // Bits 1 and 4 are defaults here. They remain if page 10 cannot be read or its byte 4
            // is 0.
            r_->adapterOperations[3] |= 0x13;
            HXPage page(104, 0);
            if (GetManufacturingPage10(id_, page) == HX_SUCCESS) {
                if (b8(page, 4) != 0) {
                    const std::uint32_t flags = b32(page, 12);
                    std::uint8_t& ops = r_->adapterOperations[3];
                    // Both bits are inverted on the way: page bit 1 set clears 0x02, and page bit
                    // 0 set clears 0x10. Flags of 0x01 therefore leave 0x02 set and 0x10 clear.
                    ops = static_cast<std::uint8_t>((ops & ~0x12) | (((flags >> 1 & 1) ^ 1) << 1) |
                                                    (((flags & 1) ^ 1) << 4));
                }
                // Evaluated whatever byte 4 holds. The answer goes to two places, piSupport and
                // the properties block, and these must agree. If page 10 cannot be read, both keep
                // their earlier values.
                const int pi = b8(page, 13) & 1;
                if (pi) {
                    r_->piSupport |= 0x01;
                    r_->properties.flags34 |= 0x01;
                    infoLog(HX_DBG_DETAIL, "Controller is PI Supported, %d", pi);
                } else {
                    r_->piSupport &= 0xFE;
                    r_->properties.flags34 &= 0xFE;
                    infoLog(HX_DBG_DETAIL, "Controller is not PI Supported, %d", pi);
                }
            }
            r_->adapterOperations[0] &= 0xF8;
            // Clears the lower four bits and sets bit 4, leaving bits 5-7 as they were.
            r_->adapterOperations[4] = static_cast<std::uint8_t>((r_->adapterOperations[4] & 0xF0) | 0x10);
            r_->raidOptions1516 |= 0x07;
        } else {
            r_->adapterOperations[3] |= 0x01;
        }
        r_->raidLevels[1] |= 0x02;
        r_->driveSupport &= 0xEF;
    }

    static std::uint16_t drives(std::uint8_t maximum, std::uint8_t minimum)
    {
        // The minimum takes the low four bits and the maximum the bits above: drives(8, 2) is 0x82
        // and drives(16, 2) is 0x102. A minimum above 15 loses its upper bits.
        return static_cast<std::uint16_t>(maximum << 4 | (minimum & 0x0F));
    }

    void raidLimits()
    {
        // Without volumes all these limits stay 0 from the clearing in run().
        if (!volumes_)
            return;
        r_->minStripeCode = r_->maxStripeCode = 7;
        r_->raid0Drives = drives(8, 2);
        r_->raid1Drives = drives(2, 2);
        r_->raid1eDrives = drives(8, 3);
        r_->maxGlobalHotSpares = 1;
        if (ioc6Read_) {
            r_->raid0Drives = drives(b8(ioc6_, 8), b8(ioc6_, 12));
            r_->raid1Drives = drives(b8(ioc6_, 9), b8(ioc6_, 13));
            r_->raid1eDrives = drives(b8(ioc6_, 10), b8(ioc6_, 14));
            r_->raid1eDrivesAgain = r_->raid1eDrives;
            r_->maxGlobalHotSpares = b8(ioc6_, 20);
            const std::uint32_t raid0Map = b32(ioc6_, 28), raid1eMap = b32(ioc6_, 32);
            infoLog(HX_DBG_DETAIL, "SupportedStripeSizeMapRAID0 = 0x%x, SupportedStripeSizeMapRAID1E = 0x%x", raid0Map,
                    raid1eMap);
            // Bit 0 of the RAID 0 map alone selects code 0, otherwise 7, for minimum and maximum
            // alike. The RAID 1E map is only logged.
            r_->minStripeCode = r_->maxStripeCode = (raid0Map & 1) != 0 ? 0 : 7;
            infoLog(HX_DBG_DETAIL, "codedStripeIS = 0x%x, codedStripeIME = 0x%x", r_->minStripeCode, r_->maxStripeCode);
        }
        // Takes the maximum back out of the packed value: 0x82 gives 8. It therefore has to follow
        // the page 6 values above.
        r_->volumeLimits[0] = static_cast<std::uint8_t>(r_->raid0Drives >> 4 & 0xFF);
        r_->volumeLimits[1] = 1;
        r_->volumeLimits[2] = 2;
    }

    // RAID volume and physical disk pages (plain page types 0x08, 0x0A).

    CHXCtrl* c_;
    // Borrowed from the caller, as is c_; neither is freed here.
    KR_CTRL_INFO* r_;
    std::uint32_t id_;
    // Set by volumeLimitsPage() and false throughout for IT.
    bool volumes_ = false;
    bool ioc6Read_ = false;
    HXPage ioc6_;
    // Zeroed from the start, so a read of it before raidProperties() has run gives 0 for each
    // field.
    HXPage mfg4_ = HXPage(108, 0);
    int fwMajor_ = 0;
    unsigned components_ = 0;
};

} // namespace

std::uint32_t GetCtrlInfoFunc(std::uint32_t ctrlId, std::uint8_t* record)
{
    // An unknown controller is refused before the record is touched.
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        infoLog(HX_DBG_ERROR, "pCtrl is NULL");
        return HX_ERR_INVALID_CTRL;
    }
    // No length is passed in, so record must point to at least sizeof(KR_CTRL_INFO) writable
    // bytes; run() clears that many before anything else.
    return CtrlInfoFill(ctrl, reinterpret_cast<KR_CTRL_INFO*>(record)).run();
}

} // namespace quovarn::hadrix::HX_FLAVOUR
