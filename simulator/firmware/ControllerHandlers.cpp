// The controller's own DCMDs: identity (controller information, OEM
// record), properties, clock, BIOS and manufacturing data, allowed
// operations, and the driver commands the driver answers itself.

#include <cstring>
#include <ctime>

#include "simulator/Simulator.h"
#include "simulator/firmware/raid/LdOperations.h"
#include "simulator/firmware/raid/RaidHandlers.h"

namespace quovarn::sim {
namespace {

// Seconds from 1970-01-01 to 2000-01-01.
constexpr int64_t kEpoch2000 = 946684800;

// Offsets of the controller-information record the builder writes itself.
constexpr size_t kImageCount = 180;
constexpr size_t kImages = 184;
constexpr size_t kPendingCount = 760;
constexpr size_t kPendingImages = 764;
constexpr size_t kImageEntrySize = 72;
constexpr size_t kImageNameSize = 8;
constexpr size_t kImageVersionSize = 32;
constexpr size_t kMaxImages = 8;
constexpr size_t kPropertiesCopy = 1536;
static_assert(kImages + kMaxImages * kImageEntrySize == kPendingCount, "image table ends at the pending count");
static_assert(kPendingImages + kMaxImages * kImageEntrySize == 1340, "pending table ends before the limits");
static_assert(kPropertiesCopy + kPropertiesSize == 1600, "properties copy ends at the package version");

// The defaults of a Corvane controller; the description's "info" overrides them.
const Json& defaultInfo()
{
    static const Json d = {
        {"pciVendorId", 0xC0A5}, {"pciDeviceId", 0x10E2}, {"pciSubVendorId", 0xC0A5}, {"pciSubDeviceId", 0x4010},
        {"chipRevision", "B0"}, {"hostIfPciE", 1}, {"pcieLinkRate", 4}, {"devIfSas_3G", 1},
        {"devIfSata_1_5G", 1}, {"devIfSata_3G", 1}, {"devIfSas_6G", 1}, {"devIfSas_12G", 1}, {"devIfSata_6G", 1},
        {"backendPortCount", 8}, {"maxArms", 32}, {"maxSpans", 8}, {"maxArrays", 128}, {"maxLds", 64},
        {"productName", "Corvane SR-8i Sim"}, {"serialNumber", "SIM0000001"}, {"hwMemoryPresent", 1},
        {"hwTempSensorRoc", 1}, {"hwTempSensorCtrl", 1}, {"maxParallelCommands", 928}, {"maxSgeCount", 60},
        {"maxDataTransferSize", 2048}, {"nvramSize", 128}, {"memorySize", 4096}, {"flashSize", 16},
        {"maxStripsPerIo", 42}, {"raidLevel0", 1}, {"raidLevel1", 1}, {"raidLevel5", 1}, {"raidLevel6", 1},
        {"raidLevel10", 1}, {"raidLevel50", 1}, {"raidLevel60", 1}, {"raidLevelPrl11", 1},
        {"raidLevelPrl11Span", 1}, {"adpOpRebuildRate", 1}, {"adpOpCcRate", 1}, {"adpOpBgiRate", 1},
        {"adpOpReconRate", 1}, {"adpOpPatrolReadRate", 1}, {"adpOpSpanning", 1}, {"adpOpDedicatedHotSpares", 1},
        {"adpOpRevertibleHotSpares", 1}, {"adpOpForeignImport", 1}, {"adpOpSelfDiagnostic", 1},
        {"adpOpGlobalHotSpares", 1}, {"adpOpMoreThan8Phys", 1}, {"adpOpEnhancedForeignImport", 1},
        {"adpOpEnclEnumeration", 1}, {"adpOpAllowedOperations", 1}, {"adpOpSecurity", 1},
        {"adpOpConfigPageModel", 1}, {"vdOpReadPolicy", 1}, {"vdOpWritePolicy", 1}, {"vdOpIoPolicy", 1},
        {"vdOpAccessPolicy", 1}, {"vdOpDiskCachePolicy", 1}, {"vdOpReconstruction", 1},
        {"vdOpPowerSavings", 1}, {"vdOpBreakMirror", 1}, {"vdOpScsiUnmap", 1}, {"vdOpHide", 1},
        {"minStripSize", 7}, {"maxStripSize", 11}, {"pdOpForceOnline", 1}, {"pdOpForceOffline", 1},
        {"pdOpForceRebuild", 1}, {"pdOpPowerState", 1}, {"pdOpTemperature", 1}, {"pdOpWce", 1}, {"pdOpNcq", 1},
        {"pdOpSanitize", 1}, {"pdOpSsdWearGauge", 1}, {"pdMixSas", 1}, {"pdMixSata", 1},
        {"pdMixAllowMixInLd", 0}, {"pdMixAllowHddSsdMix", 0}, {"minAppCompatLevel", 0}, {"fwCompatLevel", 0},
        {"packageVersion", "52.30.0-5220"},
        // Per RAID level code 0, 1, 5, 17, 6, 32, 33, 34, 35 and the tenth
        // entry: bits 0-3 fewest drives, bits 4-15 most drives.
        {"pdsPerRaidLevel", "0102020203020302040201020202030204020202"},
        {"ddfSize", 512}, {"maxLdsPerArray", 16}, {"partitionsInDdf", 16}, {"adpOp2Pi", 1}, {"adpOp2Jbod", 1},
        {"adpOp2EmergencySpares", 1}, {"adpOp2SetLinkSpeed", 1}, {"adpOp2SsdPatrolRead", 1},
        {"adpOp2UnevenSpans", 1}, {"adpOp2ExtEnclosure", 1}, {"maxDirectSpinupPerMin", 2},
        {"rocTemperature", 52}, {"ctrlTemperature", 41}, {"maxConfigurablePds", 240},
        {"maxDrivesInArrays", 256},
        {"adpOp3DebugQueue", 1}, {"adpOp3DiscardCacheOnLdDelete", 1}, {"adpOp3JbodWriteCache", 1},
        {"adpOp3LargeQd", 1}, {"adpOp3LargeIo", 1}, {"adpOp5Pcie", 1}, {"adpOp5SnapDump", 1},
        {"adpOp5PhyCurrentSpeed", 1}, {"adpOp5LaneCurrentSpeed", 1}, {"adpOp5TargetIdReuse", 1},
        {"smartPollInterval", 60},
    };
    return d;
}

void writeImages(Record& rec, size_t countOff, size_t tableOff, const std::vector<ImageComponent>& images)
{
    size_t n = images.size() < kMaxImages ? images.size() : kMaxImages;
    rec.u32(countOff, n);
    for (size_t i = 0; i < n; ++i) {
        size_t e = tableOff + i * kImageEntrySize;
        rec.text(e, kImageNameSize, images[i].name);
        rec.text(e + kImageNameSize, kImageVersionSize, images[i].version);
    }
}

std::vector<uint8_t> properties(const Controller& c)
{
    std::vector<uint8_t> p = c.properties;
    p.resize(kPropertiesSize, 0);
    return p;
}

// The properties a controller starts with when the description gives none.
const Json& defaultProperties()
{
    static const Json d = {{"predFailPollInterval", 300}, {"rebuildRate", 30}, {"patrolReadRate", 30},
                           {"bgiRate", 30}, {"ccRate", 30}, {"reconRate", 30}, {"cacheFlushInterval", 4},
                           {"spinupDriveCount", 4}, {"spinupDelay", 2}, {"coercionMode", 1},
                           {"restoreHotSpareOnInsert", 0}, {"maintainPdFailHistory", 1},
                           {"autoEnhancedImport", 1}, {"spinDownTime", 30}, {"defaultLDPSPolicy", 0xFF}};
    return d;
}

// The named fields at key applied to the record's bytes (a DescriptionError
// below key for a value of the wrong kind or a name the record lacks).
void applyNamed(Json& fields, const char* key, std::vector<uint8_t>& bytes, size_t size, const FieldDef* table,
                size_t count)
{
    auto it = fields.find(key);
    if (it == fields.end())
        return;
    Record r(size);
    r.raw(0, bytes.data(), bytes.size() < size ? bytes.size() : size);
    std::string unknown;
    readingAt(key, [&] { applyFields(r, table, count, *it, &unknown); });
    if (!unknown.empty())
        throw DescriptionError(key, "unknown field " + unknown);
    bytes = r.bytes();
    fields.erase(it);
}

uint32_t controllerSeconds(const DcmdContext& ctx) { return ctx.controllerTime(); }


void getInfo(DcmdContext& ctx) { ctx.reply(buildControllerInfo(ctx.sim(), ctx.ctrl())); }

void getOem(DcmdContext& ctx) { ctx.reply(buildOemRecord(ctx.ctrl())); }

// The properties are one record of 128 bytes; the plain form (64 bytes)
// is its first half, the extended form (mailbox byte 0 = 1) the whole.
void getProperties(DcmdContext& ctx)
{
    std::vector<uint8_t> p = ctx.ctrl().properties;
    p.resize(ctx.mbox8(0) == 1 ? kExtendedPropertiesSize : kPropertiesSize, 0);
    ctx.reply(std::move(p));
}

void setProperties(DcmdContext& ctx)
{
    const size_t size = ctx.mbox8(0) == 1 ? kExtendedPropertiesSize : kPropertiesSize;
    const std::vector<uint8_t>& in = ctx.input();
    if (in.size() < size) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    std::vector<uint8_t>& p = ctx.ctrl().properties;
    p.resize(kExtendedPropertiesSize, 0);
    // The extended write carries the newer properties in bytes 64-127; its
    // first half is what an earlier fetch returned and is not applied.
    const size_t from = size == kExtendedPropertiesSize ? kPropertiesSize : 0;
    std::copy(in.begin() + static_cast<long>(from), in.begin() + static_cast<long>(size),
              p.begin() + static_cast<long>(from));
    ctx.changed();
}

void getTime(DcmdContext& ctx)
{
    time_t t = static_cast<time_t>(kEpoch2000 + controllerSeconds(ctx));
    struct tm tm {};
    gmtime_r(&t, &tm);
    Record r(8);
    r.u16(0, tm.tm_year + 1900);
    r.u8(2, tm.tm_mon + 1);
    r.u8(3, tm.tm_mday);
    r.u8(4, tm.tm_hour);
    r.u8(5, tm.tm_min);
    r.u8(6, tm.tm_sec);
    ctx.reply(r);
}

void setTime(DcmdContext& ctx)
{
    const std::vector<uint8_t>& in = ctx.input();
    if (in.size() < 8) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    struct tm tm {};
    tm.tm_year = static_cast<int>(readLe(in.data(), in.size(), 0, 2)) - 1900;
    tm.tm_mon = in[2] - 1;
    tm.tm_mday = in[3];
    tm.tm_hour = in[4];
    tm.tm_min = in[5];
    tm.tm_sec = in[6];
    if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
        tm.tm_min > 59 || tm.tm_sec > 60) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    // A day the month does not have (2023-02-29) is refused, not rolled over.
    struct tm asked = tm;
    const time_t t = timegm(&tm);
    if (tm.tm_mday != asked.tm_mday || tm.tm_mon != asked.tm_mon || tm.tm_year != asked.tm_year) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    int64_t wanted = static_cast<int64_t>(t);
    ctx.ctrl().clockOffset = wanted - ctx.now();
    ctx.changed();
}

void getTimeSeconds(DcmdContext& ctx)
{
    Record r(4);
    r.u32(0, controllerSeconds(ctx));
    ctx.reply(r);
}

// A record kept as raw bytes in the description: read answers it (zeros of
// the default size when absent), write replaces it.
DcmdHandler rawRead(const char* key, size_t size)
{
    return [key, size](DcmdContext& ctx) {
        auto it = ctx.ctrl().records.find(key);
        std::vector<uint8_t> b = it != ctx.ctrl().records.end() && it->is_string()
                                     ? bytesFromHex(it->get<std::string>())
                                     : std::vector<uint8_t>();
        b.resize(size, 0);
        ctx.reply(std::move(b));
    };
}

DcmdHandler rawWrite(const char* key, size_t size)
{
    return [key, size](DcmdContext& ctx) {
        if (ctx.input().size() < size) {
            ctx.fail(kStatusInvalidArguments);
            return;
        }
        ctx.ctrl().records[key] = hexOf(ctx.input().data(), size);
        ctx.changed();
    };
}

void getAllowedOps(DcmdContext& ctx)
{
    Record r(4);
    auto it = ctx.ctrl().fields.find("allowedOps");
    r.u32(0, it != ctx.ctrl().fields.end() ? numberFrom(*it) : 0x3);
    ctx.reply(r);
}

// The driver information: a banner at byte 0, the driver's name at byte 40
// and its version at byte 60.
void driverName(DcmdContext& ctx)
{
    Record r(112);
    r.text(0, 39, ctx.ctrl().driver + " " + ctx.machine().host.driverVersion);
    r.text(40, 20, ctx.ctrl().driver);
    r.text(60, 52, ctx.machine().host.driverVersion);
    ctx.reply(r);
}

void swrDeviceChange(DcmdContext& ctx)
{
    Record r(8);
    r.u8(1, ctx.machine().host.swrSupportDeviceChange);
    ctx.reply(r);
}

// Commands without data that the controller simply carries out.
void accept(DcmdContext&) {}


// The settings the controller returns to: those of its description, kept
// in the state when the description was loaded (a state of an older
// simulator has none: the built-in defaults then).
constexpr const char* kFactorySettings = "factorySettings";

void keepFactorySettings(Controller& c)
{
    Json kept = {{"properties", hexOf(c.properties.data(), c.properties.size())}};
    auto bios = c.records.find("0x010C0100");
    if (bios != c.records.end() && bios->is_string())
        kept["0x010C0100"] = *bios;
    c.fields[kFactorySettings] = std::move(kept);
}

void factoryDefaults(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    const Json& kept = c.fields.contains(kFactorySettings) ? c.fields[kFactorySettings] : Json::object();
    if (kept.contains("properties") && kept["properties"].is_string()) {
        c.properties = descriptionValue(kept, "properties", std::vector<uint8_t>());
    } else {
        size_t n = 0;
        const FieldDef* table = controllerPropertyFields(&n);
        Record d(kExtendedPropertiesSize);
        applyFields(d, table, n, defaultProperties());
        c.properties = d.bytes();
    }
    if (kept.contains("0x010C0100"))
        c.records["0x010C0100"] = kept["0x010C0100"];
    ctx.changed();
}

} // namespace

Record buildControllerInfo(Simulator& sim, const Controller& c)
{
    size_t count = 0;
    const FieldDef* table = controllerInfoFields(&count);
    static const Record defaults = [table, count] {
        Record d(kControllerInfoSize);
        applyFields(d, table, count, defaultInfo());
        return d;
    }();
    Record r = defaults;
    // Values that follow the model.
    r.u16(1472, c.lds.size());
    r.u16(1480, c.drives.size());
    r.bit(1456, 0, c.energyPack.present);
    r.bit(1504, 7, c.energyPack.present);
    r.u32(1460, static_cast<uint32_t>(sim.now() + c.clockOffset - kEpoch2000));
    std::vector<ImageComponent> images = c.images;
    if (images.empty())
        images = {{"APP", "5.300.02-4011"}, {"BIOS", "7.30.00.0_0x07300300"}, {"BTBL", "12.04.00.00"},
                  {"NVDT", "5.3000.00-0612"}};
    writeImages(r, kImageCount, kImages, images);
    writeImages(r, kPendingCount, kPendingImages, c.pendingImages);
    r.raw(kPropertiesCopy, properties(c));
    // The description has the last word.
    applyFields(r, table, count, c.info);
    return r;
}

std::vector<uint8_t> buildOemRecord(const Controller& c)
{
    std::vector<uint8_t> b = c.oemRecord;
    b.resize(kOemRecordSize, 0);
    if (c.oemRecord.empty())
        b[0] = c.oem;
    return b;
}

DcmdContext::DcmdContext(Simulator& sim, Controller& ctrl, uint32_t opcode, const uint8_t* mbox, uint16_t flags,
                         std::vector<uint8_t> input, size_t capacity)
    : sim_(sim), ctrl_(ctrl), opcode_(opcode), flags_(flags), input_(std::move(input)), capacity_(capacity)
{
    if (mbox != nullptr)
        std::memcpy(mbox_, mbox, sizeof mbox_);
    else
        std::memset(mbox_, 0, sizeof mbox_);
}

Machine& DcmdContext::machine() { return sim_.machine(); }

uint16_t DcmdContext::mbox16(unsigned off) const
{
    return off + 2 <= 12 ? static_cast<uint16_t>(mbox_[off] | (mbox_[off + 1] << 8)) : 0;
}

uint32_t DcmdContext::mbox32(unsigned word) const
{
    return word < 3 ? static_cast<uint32_t>(readLe(mbox_, 12, word * 4, 4)) : 0;
}

void DcmdContext::changed() { sim_.markChanged(); }

int64_t DcmdContext::now() const { return sim_.now(); }

uint32_t DcmdContext::controllerTime() const
{
    return static_cast<uint32_t>(sim_.now() + ctrl_.clockOffset - kEpoch2000);
}

// One controller of the description made ready: its named records built,
// what its requests read later checked (a DescriptionError below it).
void prepareController(Controller& c, const FieldDef* table, size_t count)
{
    Record scratch(kControllerInfoSize);
    std::string unknown;
    readingAt("info", [&] { applyFields(scratch, table, count, c.info, &unknown); });
    if (!unknown.empty())
        throw DescriptionError("info", "unknown field " + unknown);
    size_t n = 0;
    if (c.properties.empty()) {
        Record d(kExtendedPropertiesSize);
        const FieldDef* pt = controllerPropertyFields(&n);
        applyFields(d, pt, n, defaultProperties());
        c.properties = d.bytes();
    }
    const FieldDef* pt = controllerPropertyFields(&n);
    applyNamed(c.fields, "propertyFields", c.properties, kExtendedPropertiesSize, pt, n);
    struct Named {
        const char* key;
        const char* record;
        size_t size;
        const FieldDef* (*table)(size_t*);
    } named[] = {{"biosFields", "0x010C0100", kBiosDataSize, biosDataFields},
                 {"mfcFields", "0x010E0201", kMfcDataSize, mfcDataFields}};
    for (const Named& x : named) {
        if (!c.fields.contains(x.key))
            continue;
        auto it = c.records.find(x.record);
        std::vector<uint8_t> bytes =
            it != c.records.end() && it->is_string() ? bytesFromHex(it->get<std::string>()) : std::vector<uint8_t>();
        const FieldDef* t = x.table(&n);
        applyNamed(c.fields, x.key, bytes, x.size, t, n);
        c.records[x.record] = hexOf(bytes.data(), bytes.size());
    }
    for (size_t k = 0; k < c.drives.size(); ++k)
        readingAt("drives" + itemKey(k), [&] { checkRecordFields(c.drives[k]); });
    for (size_t k = 0; k < c.lds.size(); ++k)
        readingAt("lds" + itemKey(k), [&] {
            checkRecordFields(c.lds[k]);
            checkLdBlocks(c.lds[k]);
        });
    if (c.energyPack.present)
        readingAt("energyPack", [&] { checkEnergyPackFields(c.energyPack); });
    keepFactorySettings(c);
}

bool prepareMachine(Machine& m, std::string& error)
{
    size_t count = 0;
    const FieldDef* table = controllerInfoFields(&count);
    for (size_t ci = 0; ci < m.controllers.size(); ++ci) {
        Controller& c = m.controllers[ci];
        const std::string who = "controllers" + itemKey(ci);
        try {
            readingAt(who, [&] { prepareController(c, table, count); });
        } catch (const std::exception& ex) {
            error = ex.what();
            return false;
        }
    }
    return true;
}

void registerControllerHandlers(DcmdRegistry& reg)
{
    reg.add(0x01010000, getInfo);
    reg.add(0x010E8481, getOem);
    reg.add(0x01020100, getProperties);
    reg.add(0x01020200, setProperties);
    reg.add(0x01080101, getTime);
    reg.add(0x01080102, setTime);
    reg.add(0x01080201, getTimeSeconds);
    reg.add(0x010C0100, rawRead("0x010C0100", 64));
    reg.add(0x010C0200, rawWrite("0x010C0100", 64));
    reg.add(0x010C0700, rawRead("0x010C0700", 64));
    reg.add(0x010E0201, rawRead("0x010E0201", 80));
    reg.add(0x010E0202, rawWrite("0x010E0201", 80));
    reg.add(0x010E0301, rawRead("0x010E0301", 32));
    reg.add(0x010E0302, rawRead("0x010E0302", 32));
    reg.add(0x04070000, getAllowedOps);
    reg.add(0x01030200, accept); // alarm enable, disable, silence
    reg.add(0x01030300, accept);
    reg.add(0x01030400, accept);
    reg.add(0x01050000, accept); // restart (mailbox byte 1 = 1) or shutdown (byte 0 = 1)
    reg.add(0x010D0000, factoryDefaults);
    reg.add(0xF0010100, driverName);
    reg.add(0xF0040500, swrDeviceChange);
}

} // namespace quovarn::sim
