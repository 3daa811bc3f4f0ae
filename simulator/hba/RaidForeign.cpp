// Foreign configurations on the drives of an IR3 HBA: members whose drive
// is missing, hot spares that belong to a foreign configuration, what
// clearing and importing do to those spares, and the call with which a
// test puts a whole foreign configuration on free drives.

#include <algorithm>
#include <stdexcept>

#include "simulator/Simulator.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/RaidModel.h"
#include "simulator/record/FieldTable.h"

namespace quovarn::sim {
namespace {

constexpr uint16_t kNoHandle = 0xFFFF;
constexpr uint8_t kOfflineMissing = 1;
constexpr uint32_t kInactive = 0x4;
constexpr uint8_t kInactiveForeign = 0x2;

// A free disk of the host by SAS address: its handle and blocks.
uint16_t freeDiskOf(const Hba& h, const Json& address, const std::string& what, uint64_t* blocks)
{
    const uint64_t want = numberFrom(address);
    for (const SasDevice& d : h.sasDevices)
        if (d.sasAddress == want && (d.deviceInfo & 7) != 0) {
            for (const RaidPhysDisk& p : h.raid.physDisks)
                if (p.handle == d.handle)
                    throw DescriptionError(what, "the drive is already in the RAID configuration");
            *blocks = d.end.drive.rawBlocks;
            return d.handle;
        }
    throw DescriptionError(what, "no SAS end device with that address");
}

bool configNumUsed(const RaidModel& r, uint8_t num)
{
    if (num == r.activeConfigNum)
        return true;
    for (const RaidVolume& v : r.volumes)
        if (v.configNum == num)
            return true;
    for (const RaidPhysDisk& d : r.physDisks)
        if (d.configNum == num)
            return true;
    return false;
}

bool configHasVolume(const RaidModel& r, uint8_t num)
{
    return std::any_of(r.volumes.begin(), r.volumes.end(),
                       [&](const RaidVolume& v) { return v.inactive() && v.configNum == num; });
}

} // namespace

bool loadForeignDiskFields(Json& e, RaidPhysDisk& d, const std::string& what)
{
    if (auto it = e.find("configNum"); it != e.end()) {
        const uint64_t n = numberFrom(*it);
        if (n > 0xFE)
            throw DescriptionError(what, "configNum is out of range");
        d.configNum = static_cast<uint8_t>(n);
        e.erase(it);
    }
    auto it = e.find("missing");
    if (it == e.end())
        return false;
    if (!it->is_boolean())
        throw DescriptionError(what, "missing must be true or false");
    d.missing = it->get<bool>();
    e.erase(it);
    if (!d.missing)
        return false;
    if (e.contains("handle") || e.contains("sasAddress"))
        throw DescriptionError(what, "a missing disk names no device");
    d.handle = kNoHandle;
    d.state = kDiskOffline;
    d.offlineReason = kOfflineMissing;
    d.pathsGiven = true; // no path leads to it
    return true;
}

void foreignDiskToJson(const RaidPhysDisk& d, Json& e)
{
    if (d.configNum != 0)
        e["configNum"] = d.configNum;
    if (d.missing) {
        e.erase("handle");
        e.erase("paths");
        e["missing"] = true;
    }
}

bool spareOfConfig(const RaidModel& r, const RaidPhysDisk& d, uint8_t num)
{
    if (!d.hotSpare())
        return false;
    const bool ofActive = d.configNum == 0 || d.configNum == r.activeConfigNum;
    return num == r.activeConfigNum ? ofActive : d.configNum == num;
}

void foreignVolumeDeleted(RaidModel& r, uint8_t configNum)
{
    if (configHasVolume(r, configNum))
        return;
    r.physDisks.erase(std::remove_if(r.physDisks.begin(), r.physDisks.end(),
                                     [&](const RaidPhysDisk& d) { return d.configNum == configNum && d.hotSpare(); }),
                      r.physDisks.end());
}

void foreignVolumeImported(RaidModel& r, uint8_t configNum)
{
    if (configHasVolume(r, configNum))
        return;
    for (RaidPhysDisk& d : r.physDisks)
        if (d.configNum == configNum)
            d.configNum = 0;
}

void addForeignConfiguration(Simulator& sim, uint32_t ioc, const Json& description)
{
    Hba* h = sim.hbaSide().findIoc(ioc);
    if (h == nullptr || !h->raid.described)
        throw std::invalid_argument("foreign configuration: no HBA with integrated RAID on that ioc");
    if (!description.is_object())
        throw std::invalid_argument("foreign configuration must be an object");
    // Built on a copy: a mistaken description changes nothing.
    RaidModel r = h->raid;
    uint8_t num = 0;
    if (description.contains("configNum")) {
        const uint64_t n = numberFrom(description["configNum"]);
        if (n == 0 || n > 0xFE || configNumUsed(r, static_cast<uint8_t>(n)))
            throw std::invalid_argument("foreign configuration: configNum is taken or out of range");
        num = static_cast<uint8_t>(n);
    } else {
        for (unsigned n = 1; n <= 0xFE && num == 0; ++n)
            if (!configNumUsed(r, static_cast<uint8_t>(n)))
                num = static_cast<uint8_t>(n);
    }
    const uint16_t maxDevHandle = maxDevHandleOf(*h);
    const Json volumes = descriptionValue(description, "volumes", Json::array());
    for (size_t i = 0; i < volumes.size(); ++i) {
        const Json& v = volumes[i];
        const std::string what = "foreign configuration volumes[" + std::to_string(i) + "]";
        if (!v.is_object() || !v.contains("drives") || !v["drives"].is_array() || v["drives"].empty())
            throw DescriptionError(what, "drives must be a list");
        RaidVolume volume;
        volume.type = static_cast<uint8_t>(v.contains("type") ? numberFrom(v["type"]) : 2);
        volume.statusFlags = kInactive;
        volume.inactiveStatus = kInactiveForeign;
        volume.configNum = num;
        volume.name = descriptionValue(v, "name", std::string());
        if (volume.name.size() > 16)
            throw DescriptionError(what, "name must have at most 16 characters");
        if (v.contains("settings"))
            volume.settings = static_cast<uint16_t>(numberFrom(v["settings"]));
        bool anyMissing = false;
        uint64_t smallest = 0;
        for (const Json& drive : v["drives"]) {
            RaidPhysDisk d;
            d.number = r.freeDiskNumber();
            if (d.number == 0xFF)
                throw DescriptionError(what, "no physical disk number left");
            if (drive.is_string() && drive.get<std::string>() == "missing") {
                Json missing = {{"missing", true}};
                loadForeignDiskFields(missing, d, what);
                anyMissing = true;
            } else {
                uint64_t blocks = 0;
                d.handle = freeDiskOf(*h, drive, what, &blocks);
                for (const RaidPhysDisk& o : r.physDisks)
                    if (o.handle == d.handle)
                        throw DescriptionError(what, "a drive is named twice");
                d.state = kDiskOptimal;
                smallest = smallest == 0 ? blocks : std::min(smallest, blocks);
            }
            r.physDisks.push_back(d);
            volume.members.push_back(d.number);
        }
        volume.state = static_cast<uint8_t>(
            v.contains("state") ? numberFrom(v["state"]) : (anyMissing ? kVolumeDegraded : kVolumeOptimal));
        const uint64_t n = volume.members.size();
        const uint64_t total = volume.type == 0 ? smallest * n : volume.type == 1 ? smallest * n / 2 : smallest;
        volume.maxLba = total == 0 ? 0 : total - 1;
        volume.handle = r.freeVolumeHandle(maxDevHandle);
        if (volume.handle == 0)
            throw DescriptionError(what, "no volume handle left");
        volume.wwid = 0x6000000000000000ull | (h->sasAddress & 0x0FFFFFFFFFFF0000ull) | volume.handle;
        r.volumes.push_back(volume);
    }
    const Json spares = descriptionValue(description, "spares", Json::array());
    for (size_t i = 0; i < spares.size(); ++i) {
        const std::string what = "foreign configuration spares[" + std::to_string(i) + "]";
        RaidPhysDisk d;
        d.number = r.freeDiskNumber();
        uint64_t blocks = 0;
        d.handle = freeDiskOf(*h, spares[i], what, &blocks);
        for (const RaidPhysDisk& o : r.physDisks)
            if (o.handle == d.handle)
                throw DescriptionError(what, "a drive is named twice");
        d.state = kDiskHotSpare;
        d.configNum = num;
        r.physDisks.push_back(d);
    }
    h->raid = std::move(r);
    sim.markChanged();
}

} // namespace quovarn::sim
