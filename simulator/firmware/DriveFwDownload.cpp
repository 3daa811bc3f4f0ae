// Drive and enclosure firmware download as the controller takes it: the
// prepare (0x01130200: one device or a map of drives, the image length
// and the count of data commands), the offline control (0x01130100), the
// parallel update status (0x01130300), and the data commands sent through
// SCSI pass-through to the devices' microcode (scsi/Microcode.h): a
// prepared download is reassembled by offset and must take the prepared
// count of commands; under offline control mode 0Eh images wait for their
// activation. Beside the microcode's own trace lines:
//   drivefw prepare targets=<ids> length=<n> cdbs=<n> block=<hex of the 1032 bytes>
// Model members: a controller's "driveFwOffline" (the offline state),
// "parallelFwStatus" ({"until": epoch (absent: kept), "drives": {"<id>":
// status}}) and "parallelFwStatusSeconds" (how long a parallel update's
// status stays, default 600); a drive's "parallelFwResult" (its status in
// that record, default 0) and "deferredFirmware" (an image waiting for its
// activation).

#include <cstdio>
#include <map>
#include <set>

#include "simulator/Simulator.h"
#include "simulator/scsi/Microcode.h"
#include "simulator/scsi/ScsiTarget.h"

namespace quovarn::sim {
namespace {

constexpr size_t kPrepareBytes = 1032;
constexpr size_t kCountAt = 0;
constexpr size_t kLengthAt = 4;
constexpr size_t kMapAt = 8;
constexpr size_t kMapBytes = 1024;
constexpr size_t kStatusBytes = 16928;
constexpr size_t kStatusByteAt = 32;
constexpr uint16_t kStatusIds = 256;
constexpr uint64_t kDefaultStatusSeconds = 600;

// One prepared download of a controller, for the run.
struct Download {
    std::set<uint16_t> targets;
    bool parallel = false;
    uint32_t length = 0;
    uint32_t cdbCount = 0;
    bool countIsByte = false; // the count came in block byte 0
    uint32_t commands = 0;
    uint64_t received = 0;
    std::vector<uint8_t> image;
};
std::map<uint16_t, Download>& downloads()
{
    static std::map<uint16_t, Download> d;
    return d;
}
// Deferred images sent under offline control, by controller and device.
std::map<std::pair<uint16_t, uint16_t>, std::vector<uint8_t>>& offlineImages()
{
    static std::map<std::pair<uint16_t, uint16_t>, std::vector<uint8_t>> d;
    return d;
}

bool writeBuffer16(const Controller& c) { return descriptionNumber(c.info, "pdOpWriteBuffer16", 0) != 0; }

bool deviceExists(Controller& c, uint16_t id) { return c.findDrive(id) != nullptr || c.findEnclosure(id) != nullptr; }

void prepare(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    const std::vector<uint8_t>& in = ctx.input();
    if (in.size() != kPrepareBytes) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Download d;
    d.parallel = ctx.mbox16(0) == 1 && ctx.mbox8(2) == 1;
    if (d.parallel) {
        for (size_t id = 0; id < kMapBytes * 8; ++id)
            if ((in[kMapAt + id / 8] >> (id % 8) & 1) != 0)
                d.targets.insert(static_cast<uint16_t>(id));
        for (uint16_t id : d.targets)
            if (c.findDrive(id) == nullptr) {
                ctx.fail(kStatusDeviceNotFound);
                return;
            }
    } else {
        d.targets.insert(ctx.mbox16(0));
        if (!deviceExists(c, ctx.mbox16(0))) {
            ctx.fail(kStatusDeviceNotFound);
            return;
        }
    }
    d.length = static_cast<uint32_t>(readLe(in.data(), in.size(), kLengthAt, 4));
    d.countIsByte = !writeBuffer16(c);
    d.cdbCount = d.countIsByte ? in[kCountAt] : ctx.mbox16(4);
    std::string ids;
    for (uint16_t id : d.targets)
        ids += (ids.empty() ? "" : ",") + std::to_string(id);
    ctx.sim().trace("drivefw prepare targets=" + ids + " length=" + std::to_string(d.length) +
                    " cdbs=" + std::to_string(d.cdbCount) + " block=" + hexOf(in.data(), in.size()));
    if (d.targets.empty() || d.length == 0 || d.cdbCount == 0) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    downloads()[c.hostNo] = std::move(d);
}

bool offline(Controller& c) { return descriptionNumber(c.fields, "driveFwOffline", 0) != 0; }

Json* deviceFields(Controller& c, uint16_t id)
{
    if (Drive* d = c.findDrive(id))
        return &d->fields;
    if (Enclosure* e = c.findEnclosure(id))
        return &e->fields;
    return nullptr;
}

// An image sent under offline control waits for its activation in the model.
void keepOfflineImage(Simulator& sim, Controller& c, uint16_t id, const std::vector<uint8_t>& image)
{
    if (Json* f = deviceFields(c, id))
        keepDeferred(sim, *f, id, image);
}

void setOffline(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    const bool on = ctx.mbox8(0) == 1;
    if (ctx.mbox8(0) > 1) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    if (!on) {
        auto& pending = offlineImages();
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->first.first == c.hostNo) {
                keepOfflineImage(ctx.sim(), c, it->first.second, it->second);
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    c.fields["driveFwOffline"] = on;
    ctx.changed();
}

void parallelStatus(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    Record r(kStatusBytes);
    auto it = c.fields.find("parallelFwStatus");
    if (it != c.fields.end() && it->is_object()) {
        const bool kept = !it->contains("until") || ctx.now() < static_cast<int64_t>(descriptionNumber(*it, "until", 0));
        const Json drives = descriptionValue(*it, "drives", Json::object());
        for (auto d = drives.begin(); kept && d != drives.end(); ++d) {
            const unsigned long id = std::stoul(d.key());
            if (id >= kStatusIds)
                continue;
            r.u8(id / 8, static_cast<uint8_t>(r.bytes()[id / 8] | 1u << (id % 8)));
            r.u8(kStatusByteAt + id, static_cast<uint8_t>(numberFrom(d.value())));
        }
    }
    ctx.reply(r);
}

void refuseData(Simulator& sim, PassThrough& pt, uint16_t target, const char* why, uint8_t asc)
{
    traceRefusal(sim, target, why);
    pt.scsiStatus = kCheckCondition;
    pt.sense = fixedSense(0x05, asc, 0x00);
    pt.status = kStatusScsiDoneWithError;
}

void setRevision(Controller& c, uint16_t id, const std::string& revision)
{
    if (Drive* d = c.findDrive(id)) {
        applyRevision(*d, revision);
    } else if (Enclosure* e = c.findEnclosure(id)) {
        e->revision = revision;
    }
}

void activateDownload(Simulator& sim, Controller& c, uint16_t target, uint8_t mode, const std::vector<uint8_t>& image,
              const std::set<uint16_t>& devices, bool parallel)
{
    const std::string revision = traceActivation(sim, target, mode, image);
    for (uint16_t id : devices)
        setRevision(c, id, revision);
    if (parallel) {
        Json status = {{"drives", Json::object()}};
        for (uint16_t id : devices) {
            const Drive* d = c.findDrive(id);
            status["drives"][std::to_string(id)] = d != nullptr ? descriptionNumber(d->fields, "parallelFwResult", 0) : 0;
        }
        status["until"] = sim.now() + static_cast<int64_t>(descriptionNumber(c.fields, "parallelFwStatusSeconds",
                                                                      kDefaultStatusSeconds));
        c.fields["parallelFwStatus"] = status;
    }
    sim.markChanged();
}

bool countMatches(const Download& d)
{
    return d.countIsByte ? (d.commands & 0xFF) == d.cdbCount : d.commands == d.cdbCount;
}

// A data command of a prepared download (the device is one of its targets).
void preparedData(Simulator& sim, Controller& c, uint16_t t, const MicrocodeCommand& dc, const std::vector<uint8_t>& data,
                  PassThrough& pt)
{
    Download& d = downloads()[c.hostNo];
    ++d.commands;
    if (dc.mode == 0x05) {
        // The whole image: the prepared length is that of whole 512-byte blocks.
        if (dc.offset != 0 || (static_cast<uint64_t>(dc.length) + 511) / 512 * 512 != d.length) {
            refuseData(sim, pt, t, "length", 0x24);
            downloads().erase(c.hostNo);
            return;
        }
        d.image.assign(data.begin(), data.begin() + dc.length);
        d.received = d.length;
    }
    const uint64_t room = dc.ata ? (static_cast<uint64_t>(d.length) + 511) / 512 * 512 : d.length;
    if (dc.mode == 0x07 || dc.mode == 0x0E) {
        if (dc.offset + static_cast<uint64_t>(dc.length) > room) {
            refuseData(sim, pt, t, "offset", 0x24);
            return;
        }
        placeMicrocode(d.image, dc.offset, data.data(), dc.length);
        d.received += dc.length;
    }
    const bool whole = d.received >= d.length;
    if (dc.mode == 0x0E || (dc.mode == 0x07 && !whole))
        return;
    if (!whole) {
        refuseData(sim, pt, t, "short", 0x26);
        downloads().erase(c.hostNo);
        return;
    }
    if (!countMatches(d)) {
        refuseData(sim, pt, t, "count", 0x26);
        downloads().erase(c.hostNo);
        return;
    }
    std::vector<uint8_t> image = std::move(d.image);
    if (dc.mode != 0x05)
        image.resize(d.length);
    const std::set<uint16_t> devices = d.parallel ? d.targets : std::set<uint16_t>{t};
    const bool parallel = d.parallel;
    downloads().erase(c.hostNo);
    activateDownload(sim, c, t, dc.mode, image, devices, parallel);
}

// A deferred download or activation under offline control.
void offlineData(Simulator& sim, Controller& c, uint16_t t, const MicrocodeCommand& dc, const std::vector<uint8_t>& data,
                 PassThrough& pt)
{
    auto key = std::make_pair(c.hostNo, t);
    if (dc.mode == 0x0E) {
        placeMicrocode(offlineImages()[key], dc.offset, data.data(), dc.length);
        return;
    }
    if (dc.mode != 0x0F) {
        refuseData(sim, pt, t, "not-prepared", 0x2C);
        return;
    }
    auto it = offlineImages().find(key);
    if (it != offlineImages().end()) {
        std::vector<uint8_t> image = std::move(it->second);
        offlineImages().erase(it);
        activateDownload(sim, c, t, dc.mode, image, {t}, false);
        return;
    }
    Json* f = deviceFields(c, t);
    const std::optional<std::string> revision = f != nullptr ? activateDeferred(sim, *f, t) : std::nullopt;
    if (!revision) {
        refuseData(sim, pt, t, "nothing-deferred", 0x2C);
        return;
    }
    setRevision(c, t, *revision);
}

void dataCommand(Simulator& sim, Controller& c, PassThrough& pt, const MicrocodeCommand& dc)
{
    const uint16_t t = pt.frame[4];
    Drive* drive = c.findDrive(t);
    if (drive == nullptr && c.findEnclosure(t) == nullptr) {
        pt.status = kStatusDeviceNotFound;
        return;
    }
    if (drive != nullptr) {
        if (Fault* f = sim.matchFault(drive->faults, std::nullopt, pt.frameCmd, pt.frame[32])) {
            pt.faulted = true;
            pt.scsiStatus = f->scsiStatus ? *f->scsiStatus : kCheckCondition;
            pt.sense = f->sense;
            pt.status = f->status ? *f->status : static_cast<uint8_t>(kStatusScsiDoneWithError);
            return;
        }
    }
    if (dc.ata && (drive == nullptr || !drive->isSata())) {
        refuseData(sim, pt, t, "not-sata", 0x20);
        return;
    }
    const std::vector<uint8_t>& data = pt.in.empty() ? std::vector<uint8_t>() : pt.in[0];
    if (data.size() < dc.length) {
        refuseData(sim, pt, t, "data-length", 0x1A);
        return;
    }
    pt.changed = true;
    auto it = downloads().find(c.hostNo);
    if (it != downloads().end() && it->second.targets.count(t) != 0)
        preparedData(sim, c, t, dc, data, pt);
    else if (offline(c))
        offlineData(sim, c, t, dc, data, pt);
    else
        refuseData(sim, pt, t, "not-prepared", 0x2C);
}

} // namespace

void registerDriveFwHandlers(DcmdRegistry& reg)
{
    reg.add(0x01130100, setOffline);
    reg.add(0x01130200, prepare);
    reg.add(0x01130300, parallelStatus);
    // The download commands go to the devices' download state; every other
    // CDB to the handler registered before.
    const PassThroughHandler* before = reg.findFrame(4);
    PassThroughHandler scsi = before != nullptr ? *before : PassThroughHandler();
    reg.addFrame(4, [scsi](Simulator& sim, Controller& c, PassThrough& pt) {
        MicrocodeCommand dc;
        const size_t len = pt.frame[6] > 16 ? 16 : pt.frame[6];
        if (parseMicrocodeCommand(pt.frame + 32, len, dc))
            dataCommand(sim, c, pt, dc);
        else if (scsi)
            scsi(sim, c, pt);
    });
}

} // namespace quovarn::sim
