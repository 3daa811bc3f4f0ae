// The host's SCSI disks (/dev/sdX) for the virtual drives and exposed
// drives: the SCSI generic ioctls the tool uses to map them.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <scsi/scsi.h>
#include <scsi/scsi_ioctl.h>
#include <scsi/sg.h>

#include "simulator/Simulator.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/scsi/ScsiTarget.h"

namespace quovarn::sim {
namespace {

constexpr int kSgVersion = 30536;
// Bounds the lengths a caller names in either command interface, 1 MiB each.
constexpr unsigned kMaxTransfer = 1u << 20;

const char* sgDir(int d)
{
    switch (d) {
    case SG_DXFER_NONE:
        return "none";
    case SG_DXFER_TO_DEV:
        return "write";
    case SG_DXFER_FROM_DEV:
        return "read";
    case SG_DXFER_TO_FROM_DEV:
        return "both";
    default:
        return "bad";
    }
}

// The command's length from its group code, as the kernel takes it.
size_t legacyCdbLength(uint8_t opcode)
{
    // The top three bits of the opcode are its group: 12h is group 0 with 6 bytes, 28h group 1
    // with 10, 9Eh group 4 with 16 and A1h group 5 with 12.
    switch (opcode >> 5) {
    case 0:
        return 6;
    case 1:
    case 2:
        return 10;
    case 4:
        return 16;
    default:
        return 12;
    }
}

} // namespace

// The older kernels' SCSI_IOCTL_SEND_COMMAND: input length and output length
// (32-bit each), then the command; the answer replaces the command.
int Simulator::legacyCommand(const std::string& node, const ScsiUnit& unit, std::vector<Fault>* faults,
                             uint8_t* buffer)
{
    // Copied out with memcpy because the buffer is plain bytes with no promise of alignment for
    // 32-bit reads.
    uint32_t inLen = 0, outLen = 0;
    std::memcpy(&inLen, buffer, 4);
    std::memcpy(&outLen, buffer + 4, 4);
    if (inLen > kMaxTransfer || outLen > kMaxTransfer)
        return -EINVAL;
    const uint8_t* cdb = buffer + 8;
    const size_t cdbLength = legacyCdbLength(cdb[0]);
    std::vector<uint8_t> data, sense;
    // A matching fault answers in place of the unit model, with CHECK CONDITION when it names no
    // status of its own. Virtual drives pass no fault list.
    Fault* f = faults != nullptr ? matchFault(*faults, std::nullopt, 0, cdb[0]) : nullptr;
    const uint8_t status =
        f != nullptr ? (f->scsiStatus ? *f->scsiStatus : 2) : scsiRespond(unit, cdb, cdbLength, data, sense);
    // Taken as text before the answer is copied, since the data lands on the same bytes as the
    // command.
    const std::string cdbText = hexOf(cdb, cdbLength);
    if (status == 0 && !data.empty())
        std::memcpy(buffer + 8, data.data(), data.size() < outLen ? data.size() : outLen);
    char line[256];
    std::snprintf(line, sizeof line, "sd node=%s legacy cdb=%s len=%u scsi=0x%02X%s", node.c_str(), cdbText.c_str(),
                  outLen, status, f != nullptr ? " fault" : "");
    trace(line);
    // The SCSI status itself is the ioctl's result here, whereas SG_IO returns 0 and reports the
    // status in its header.
    return status;
}

// SG_IO on the node of an HBA's disk: the drive model of the path answers,
// as the IOC would.
int Simulator::hbaDiskCommand(const OsDisk& disk, unsigned long request, void* arg)
{
    if (request != SG_IO)
        return -ENOTTY; // the older command ioctl is not offered for these disks
    Hba& h = hbaSide().hbas.at(static_cast<size_t>(disk.hba));
    std::optional<EndDeviceRef> ref;
    // The disk's id is a volume handle or an end device handle depending on isLd, so exactly one
    // of the two lookups is made.
    const RaidVolume* volume = disk.isLd ? h.raid.volumeByHandle(disk.id) : nullptr;
    if (!disk.isLd)
        ref = findEndDevice(h, disk.id);
    if (!ref && volume == nullptr)
        return -ENXIO;
    sg_io_hdr_t* hd = static_cast<sg_io_hdr_t*>(arg);
    std::vector<uint8_t> data, sense;
    const uint8_t status = volume != nullptr ? volumeRespond(*volume, hd->cmdp, hd->cmd_len, data, sense)
                                             : endDeviceRespond(*ref, 0, hd->cmdp, hd->cmd_len, data, sense);
    size_t moved = 0;
    if (hd->dxfer_direction == SG_DXFER_FROM_DEV || hd->dxfer_direction == SG_DXFER_TO_FROM_DEV) {
        // Moves the smaller of answer and buffer: a 96-byte answer to a 36-byte buffer moves 36
        // and leaves resid 0, an 8-byte answer moves 8 and leaves resid 28.
        moved = data.size() < hd->dxfer_len ? data.size() : hd->dxfer_len;
        if (moved != 0)
            std::memcpy(hd->dxferp, data.data(), moved);
    }
    hd->status = status;
    // The older form of the status, without its lowest bit: CHECK CONDITION 02h becomes 01h.
    hd->masked_status = static_cast<unsigned char>(status >> 1);
    hd->msg_status = 0;
    hd->host_status = 0;
    // 08h is the driver status by which Linux tells the caller that sense data came with the
    // answer.
    hd->driver_status = sense.empty() ? 0 : 0x08;
    hd->sb_len_wr = 0;
    if (!sense.empty() && hd->mx_sb_len != 0) {
        // Sense data longer than the caller's buffer is cut. The buffer length is a single byte,
        // so the count fits sb_len_wr.
        size_t n = sense.size() < hd->mx_sb_len ? sense.size() : hd->mx_sb_len;
        std::memcpy(hd->sbp, sense.data(), n);
        hd->sb_len_wr = static_cast<unsigned char>(n);
    }
    hd->resid = static_cast<int>(hd->dxfer_len - moved);
    hd->duration = 0;
    hd->info = status != 0 ? SG_INFO_CHECK : SG_INFO_OK;
    char line[256];
    std::snprintf(line, sizeof line, "sd node=/dev/%s cdb=%s len=%u dir=%s scsi=0x%02X", disk.name.c_str(),
                  hexOf(hd->cmdp, hd->cmd_len).c_str(), hd->dxfer_len, sgDir(hd->dxfer_direction), status);
    trace(line);
    return 0;
}

int Simulator::diskIoctl(int diskIndex, unsigned long request, void* arg)
{
    const std::vector<OsDisk>& list = disks();
    const OsDisk* disk = nullptr;
    for (const OsDisk& d : list)
        if (d.index == diskIndex)
            disk = &d;
    // A disk that does not exist is reported before the argument is looked at, so it gives ENXIO
    // even with a null argument.
    if (disk == nullptr)
        return -ENXIO;
    const std::string node = "/dev/" + disk->name;
    if (arg == nullptr)
        return -EFAULT;
    if (request == SG_GET_VERSION_NUM) {
        *static_cast<int*>(arg) = kSgVersion;
        return 0;
    }
    if (request == SCSI_IOCTL_GET_IDLUN) {
        // {int dev_id; int host_unique_id}: target, lun, channel, host from the lowest byte.
        int idlun[2];
        // Target 5, lun 0, channel 1 on host 2 packs to 02010005h.
        idlun[0] = (disk->target & 0xFF) | (disk->lun << 8) | (disk->channel << 16) | (disk->hostNo << 24);
        idlun[1] = disk->hostNo;
        std::memcpy(arg, idlun, sizeof idlun);
        trace("sd node=" + node + " idlun host=" + std::to_string(disk->hostNo) + " channel=" +
              std::to_string(disk->channel) + " target=" + std::to_string(disk->target) + " lun=0");
        return 0;
    }
    // Any other request stops here, before arg is taken for one of the two command layouts.
    if (request != SG_IO && request != SCSI_IOCTL_SEND_COMMAND)
        return -ENOTTY;

    // For the older command ioctl arg is a byte buffer, not this header, so h may be read only
    // where the request is SG_IO.
    sg_io_hdr_t* h = static_cast<sg_io_hdr_t*>(arg);
    if (request == SG_IO) {
        // These checks serve both the HBA path and the code below, which use the header's pointers
        // without testing them again. A null data or sense pointer is accepted only with a length
        // of 0, and scatter lists are refused.
        if (h->interface_id != 'S')
            return -ENOSYS;
        if (h->cmdp == nullptr)
            return -EFAULT;
        if (h->cmd_len < 6 || h->cmd_len > 16 || h->dxfer_len > kMaxTransfer || h->iovec_count != 0)
            return -EINVAL;
        if (h->dxfer_len != 0 && h->dxferp == nullptr)
            return -EFAULT;
        if (h->mx_sb_len != 0 && h->sbp == nullptr)
            return -EFAULT;
    }

    // Branches off before the controller lookup, which applies only to disks that belong to no
    // HBA.
    if (disk->hba >= 0)
        return hbaDiskCommand(*disk, request, arg);
    Controller& c = machine().controllers[disk->controller];
    // Built anew for every command from the current records. Neither branch sets readBlock or
    // ataIdentify, so READ (10) and ATA PASS-THROUGH end as illegal requests on these disks.
    ScsiUnit unit;
    std::vector<Fault>* faults = nullptr;
    if (disk->isLd) {
        LogicalDrive* ld = c.findLd(static_cast<uint8_t>(disk->id));
        if (ld == nullptr)
            return -ENXIO;
        // A virtual drive has no Drive record; this temporary one only lends its names to the
        // inquiry data.
        Drive pseudo;
        pseudo.vendor = "QVNSIM";
        pseudo.product = "Virtual Drive";
        pseudo.revision = "5.30";
        unit.inquiry = driveInquiry(pseudo);
        unit.vpd83 = ldVpd83(c, *ld);
        unit.blocks = ldSizeBlocks(*ld);
    } else {
        Drive* d = c.findDrive(disk->id);
        if (d == nullptr)
            return -ENXIO;
        unit.inquiry = driveInquiry(*d);
        unit.vpd83 = driveVpd83(*d);
        unit.serial = d->serial;
        unit.blocks = d->rawBlocks;
        unit.blockSize = d->blockSize;
        // A pointer to the drive's own list, not a copy, so matchFault works on the faults the
        // drive keeps.
        faults = &d->faults;
    }
    if (request == SCSI_IOCTL_SEND_COMMAND)
        return legacyCommand(node, unit, faults, static_cast<uint8_t*>(arg));
    std::vector<uint8_t> data, sense;
    uint8_t status;
    Fault* f = faults != nullptr ? matchFault(*faults, std::nullopt, 0, h->cmdp[0]) : nullptr;
    // A fault leaves data empty, so nothing is moved to the host and resid stays at the full
    // length; only the fault's status and sense are reported.
    if (f != nullptr) {
        status = f->scsiStatus ? *f->scsiStatus : 2;
        sense = f->sense;
    } else {
        status = scsiRespond(unit, h->cmdp, h->cmd_len, data, sense);
    }
    size_t moved = 0;
    if (h->dxfer_direction == SG_DXFER_FROM_DEV || h->dxfer_direction == SG_DXFER_TO_FROM_DEV) {
        moved = data.size() < h->dxfer_len ? data.size() : h->dxfer_len;
        if (moved != 0)
            std::memcpy(h->dxferp, data.data(), moved);
    }
    h->status = status;
    h->masked_status = static_cast<unsigned char>(status >> 1);
    h->msg_status = 0;
    h->host_status = 0;
    h->driver_status = sense.empty() ? 0 : 0x08;
    h->sb_len_wr = 0;
    if (!sense.empty() && h->mx_sb_len != 0) {
        size_t n = sense.size() < h->mx_sb_len ? sense.size() : h->mx_sb_len;
        std::memcpy(h->sbp, sense.data(), n);
        h->sb_len_wr = static_cast<unsigned char>(n);
    }
    h->resid = static_cast<int>(h->dxfer_len - moved);
    h->duration = 0;
    h->info = status != 0 ? SG_INFO_CHECK : SG_INFO_OK;

    char line[256];
    std::snprintf(line, sizeof line, "sd node=%s cdb=%s len=%u dir=%s scsi=0x%02X%s", node.c_str(),
                  hexOf(h->cmdp, h->cmd_len).c_str(), h->dxfer_len, sgDir(h->dxfer_direction), status,
                  f != nullptr ? " fault" : "");
    trace(line);
    return 0;
}

} // namespace quovarn::sim
