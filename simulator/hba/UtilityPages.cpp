// Configuration pages of an HBA's model that the HBA commands read and set:
// manufacturing page 11 with the host trace buffer limits (changeable in
// NVRAM), BIOS page 2 with the boot device settings, IOC page 8 with the
// device mapping settings, and the SAS and PCIe IO unit pages 250 with the
// controller's event counters (zeroed by the IO unit control clears). The
// description's "configPages" change them by named field or offset like the
// model's other pages.

#include "simulator/hba/ConfigPages.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/Ioc.h"
#include "simulator/hba/MpiLayout.h"
#include "simulator/hba/MpiPages.h"
#include "simulator/record/Record.h"

namespace quovarn::sim {
namespace {

using namespace mpi;

constexpr uint8_t kPageTypeBios = 0x02;

// Manufacturing page 11: the host trace buffer fields at 78-83.
constexpr size_t kMfg11Bytes = 88;
constexpr uint16_t kMfg11Decrement = 78;
constexpr uint16_t kMfg11MaxSize = 80;
constexpr uint16_t kMfg11MinSize = 82;
// BIOS page 2: the requested, alternate and current boot devices.
constexpr size_t kBios2Bytes = 112;
// IOC page 8: mapping limits and flags.
constexpr size_t kIoc8Bytes = 24;
// The IO unit pages 250: an extended header and 32-bit event counters.
constexpr size_t kSasIoUnit250Bytes = 72;
constexpr size_t kPcieIoUnit250Bytes = 64;
constexpr uint8_t kIoUnit250 = 250;

// The valid-counter flags (16-bit at 8) and the counters (32-bit from 12,
// counter n valid when flag bit n is set): nine on the SAS page, three on
// the PCIe page. A clear zeroes the counters and keeps the flags.
constexpr uint16_t kIoUnit250Flags = 8;
constexpr uint16_t kIoUnit250Counters = 12;
const FieldDef kSasIoUnit250Fields[] = {
    {"EventCounterFlags", kIoUnit250Flags, 2, 0, 0, FieldKind::Uint},
    {"EventCounter0", 12, 4, 0, 0, FieldKind::Uint},
    {"EventCounter1", 16, 4, 0, 0, FieldKind::Uint},
    {"EventCounter2", 20, 4, 0, 0, FieldKind::Uint},
    {"EventCounter3", 24, 4, 0, 0, FieldKind::Uint},
    {"EventCounter4", 28, 4, 0, 0, FieldKind::Uint},
    {"EventCounter5", 32, 4, 0, 0, FieldKind::Uint},
    {"EventCounter6", 36, 4, 0, 0, FieldKind::Uint},
    {"EventCounter7", 40, 4, 0, 0, FieldKind::Uint},
    {"EventCounter8", 44, 4, 0, 0, FieldKind::Uint},
};
const FieldDef kPcieIoUnit250Fields[] = {
    {"EventCounterFlags", kIoUnit250Flags, 2, 0, 0, FieldKind::Uint},
    {"EventCounter0", 12, 4, 0, 0, FieldKind::Uint},
    {"EventCounter1", 16, 4, 0, 0, FieldKind::Uint},
    {"EventCounter2", 20, 4, 0, 0, FieldKind::Uint},
};

const FieldDef kMfg11Fields[] = {
    {"HostTraceBufferDecrementSizeKB", kMfg11Decrement, 1, 0, 0, FieldKind::Uint},
    {"HostTraceBufferMaxSizeKB", kMfg11MaxSize, 2, 0, 0, FieldKind::Uint},
    {"HostTraceBufferMinSizeKB", kMfg11MinSize, 2, 0, 0, FieldKind::Uint},
};
const FieldDef kBios2Fields[] = {
    {"ReqBootDeviceForm", 28, 1, 0, 0, FieldKind::Uint},
    {"RequestedBootDevice", 32, 24, 0, 0, FieldKind::Bytes},
    {"ReqAltBootDeviceForm", 56, 1, 0, 0, FieldKind::Uint},
    {"RequestedAltBootDevice", 60, 24, 0, 0, FieldKind::Bytes},
    {"CurrentBootDeviceForm", 84, 1, 0, 0, FieldKind::Uint},
    {"CurrentBootDevice", 88, 24, 0, 0, FieldKind::Bytes},
};
const FieldDef kIoc8Fields[] = {
    {"NumDevsPerEnclosure", 4, 1, 0, 0, FieldKind::Uint},
    {"MaxPersistentEntries", 8, 2, 0, 0, FieldKind::Uint},
    {"MaxNumPhysicalMappedIDs", 10, 2, 0, 0, FieldKind::Uint},
    {"Flags", 12, 2, 0, 0, FieldKind::Uint},
    {"DeviceMappingMode", 12, 1, 1, 3, FieldKind::Bits},
    {"IRVolumeMappingFlags", 16, 2, 0, 0, FieldKind::Uint},
};

#define QV_COUNT(table) (sizeof table / sizeof(FieldDef))
const PageLayout kUtilityLayouts[] = {
    {kPageTypeManufacturing, 0, 11, kMfg11Bytes, kMfg11Fields, QV_COUNT(kMfg11Fields)},
    {kPageTypeBios, 0, 2, kBios2Bytes, kBios2Fields, QV_COUNT(kBios2Fields)},
    {kPageTypeIoc, 0, 8, kIoc8Bytes, kIoc8Fields, QV_COUNT(kIoc8Fields)},
    {kPageTypeExtended, kExtSasIoUnit, kIoUnit250, kSasIoUnit250Bytes, kSasIoUnit250Fields,
     QV_COUNT(kSasIoUnit250Fields)},
    {kPageTypeExtended, kExtPcieIoUnit, kIoUnit250, kPcieIoUnit250Bytes, kPcieIoUnit250Fields,
     QV_COUNT(kPcieIoUnit250Fields)},
};
#undef QV_COUNT

} // namespace

const PageLayout* utilityPageLayout(uint8_t type, uint8_t extType, uint8_t number)
{
    for (const PageLayout& l : kUtilityLayouts)
        if (l.type == type && l.extType == extType && l.number == number)
            return &l;
    return nullptr;
}

void buildUtilityPages(Hba& h)
{
    Record m11(kMfg11Bytes);
    m11.u8(kMfg11Decrement, 2);
    m11.u16(kMfg11MaxSize, 8192);
    m11.u16(kMfg11MinSize, 1024);
    h.configPages.push_back(
        makeModelPage(kPageTypeManufacturing, 0, 11, 0, 0, m11.bytes(), kPageAttributePersistent));

    Record bios2(kBios2Bytes);
    h.configPages.push_back(makeModelPage(kPageTypeBios, 0, 2, 0, 4, bios2.bytes(), kPageAttributeChangeable));

    // The persistent mapping table holds what the IOC's facts say.
    const Record facts = buildIocFacts(h);
    Record ioc8(kIoc8Bytes);
    ioc8.u16(8, facts.get(offsetof(mpi::IocFactsReply, maxPersistentEntries), 2)); // MaxPersistentEntries
    ioc8.u16(10, 1024); // MaxNumPhysicalMappedIDs
    ioc8.u16(12, 0x0002); // enclosure/slot mapping
    h.configPages.push_back(makeModelPage(kPageTypeIoc, 0, 8, 0, 0, ioc8.bytes(), kPageAttributeChangeable));

    h.configPages.push_back(makeModelPage(kPageTypeExtended, kExtSasIoUnit, kIoUnit250, 0, 0,
                                          Record(kSasIoUnit250Bytes).bytes()));
    if (!h.pcieLanes.empty())
        h.configPages.push_back(makeModelPage(kPageTypeExtended, kExtPcieIoUnit, kIoUnit250, 0, 0,
                                              Record(kPcieIoUnit250Bytes).bytes()));
}

bool clearEventCounters(Hba& h, uint8_t extType)
{
    bool changed = false;
    for (ConfigPage& p : h.configPages) {
        if (p.type != kPageTypeExtended || p.extType != extType || p.number != kIoUnit250 || p.address != 0)
            continue;
        for (std::vector<uint8_t>* copy : {&p.current, &p.defaults, &p.nvram})
            for (size_t i = kIoUnit250Counters; i < copy->size(); ++i)
                if ((*copy)[i] != 0) {
                    (*copy)[i] = 0;
                    changed = true;
                }
    }
    return changed;
}

} // namespace quovarn::sim
