// CONFIG requests of the simulated IOC and the pages they reach: the
// header action answers the page's header (type with its attribute and the
// length, or 0x0F with the extended type and length), reads move the chosen
// copy, writes replace the current or NVRAM copy of a page that is not
// read-only, the default action resets the current copy; an absent page
// answers 0x0022, and pages walked by handle answer the next higher handle
// for a request in the get-next form.

#include "simulator/hba/ConfigPages.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "simulator/hba/HbaModel.h"
#include "simulator/hba/Ioc.h"
#include "simulator/hba/MpiLayout.h"
#include "simulator/hba/RaidModel.h"
#include "simulator/hba/SecurityModels.h"
#include "simulator/record/FieldTable.h"

namespace quovarn::sim {
namespace {

constexpr uint8_t kPageTypeBiosSettings = 0x02;

using Json = nlohmann::json;
using Req = mpi::ConfigRequest;
using Rep = mpi::ConfigReply;

constexpr size_t kPlainHeader = sizeof(mpi::ConfigPageHeader);
constexpr size_t kExtHeader = sizeof(mpi::ConfigExtPageHeader);
constexpr size_t kMaxPlainLength = 255 * 4;
constexpr size_t kMaxExtLength = 0xFFFF * 4;
constexpr uint32_t kFormMask = 0xF0000000;

// Pages that a request in the get-next form (form 0) walks by handle: the
// handle bits of the address, and the form under which the pages are
// described; the walk starts with the all-ones handle.
struct WalkedPage {
    uint8_t type;
    uint8_t extType;
    int number; // -1: every number
    uint32_t handleMask;
    uint32_t handleForm;
    uint32_t otherMask; // address bits besides the handle that the page's own address holds
};

const WalkedPage kWalkedPages[] = {
    {0x08, 0x00, -1, 0xFFFF, 0x10000000, 0},          // RAID volume
    {0x0A, 0x00, -1, 0xFF, 0x10000000, 0},            // RAID physical disk, by number
    {0x0F, 0x11, 0, 0xFFFF, 0x20000000, 0},           // SAS expander page 0
    {0x0F, 0x11, 1, 0xFFFF, 0x10000000, 0x00FF0000},  // SAS expander page 1, walked at PHY 0
    {0x0F, 0x12, -1, 0xFFFF, 0x20000000, 0},          // SAS device
    {0x0F, 0x15, -1, 0xFFFF, 0x10000000, 0},          // enclosure
    {0x0F, 0x16, -1, 0xFF, 0x10000000, 0},            // RAID configuration, by ConfigNum
    {0x0F, 0x1D, -1, 0xFFFF, 0x20000000, 0},          // PCIe device
    {0x0F, 0x11, 250, 0xFFFF, 0x20000000, 0},         // SAS expander page 250
    {0x0F, 0x18, -1, 0xFF, 0x10000000, 0},            // SAS port, by port number
    {0x0F, 0x1C, -1, 0xFFFF, 0x20000000, 0},          // PCIe switch
};

const WalkedPage* walked(uint8_t type, uint8_t extType, uint8_t number)
{
    for (const WalkedPage& w : kWalkedPages)
        if (w.type == type && (type != 0x0F || w.extType == extType) && (w.number < 0 || w.number == number))
            return &w;
    return nullptr;
}

// Named fields of the pages whose layout the model knows.
#define QV_PAGE_FIELD(layout, name, member) \
    {name, offsetof(layout, member), sizeof(layout::member), 0, 0, FieldKind::Uint}

const FieldDef kIocPage0Fields[] = {
    QV_PAGE_FIELD(mpi::IocPage0, "VendorID", vendorId),
    QV_PAGE_FIELD(mpi::IocPage0, "DeviceID", deviceId),
    QV_PAGE_FIELD(mpi::IocPage0, "RevisionID", revisionId),
    QV_PAGE_FIELD(mpi::IocPage0, "ClassCode", classCode),
    QV_PAGE_FIELD(mpi::IocPage0, "SubsystemVendorID", subsystemVendorId),
    QV_PAGE_FIELD(mpi::IocPage0, "SubsystemID", subsystemId),
};

const FieldDef kIocPage6Fields[] = {
    QV_PAGE_FIELD(mpi::IocPage6, "CapabilitiesFlags", capabilitiesFlags),
    QV_PAGE_FIELD(mpi::IocPage6, "MaxDrivesRAID0", maxDrivesRaid0),
    QV_PAGE_FIELD(mpi::IocPage6, "MaxDrivesRAID1", maxDrivesRaid1),
    QV_PAGE_FIELD(mpi::IocPage6, "MaxDrivesRAID1E", maxDrivesRaid1E),
    QV_PAGE_FIELD(mpi::IocPage6, "MaxDrivesRAID10", maxDrivesRaid10),
    QV_PAGE_FIELD(mpi::IocPage6, "MinDrivesRAID0", minDrivesRaid0),
    QV_PAGE_FIELD(mpi::IocPage6, "MinDrivesRAID1", minDrivesRaid1),
    QV_PAGE_FIELD(mpi::IocPage6, "MinDrivesRAID1E", minDrivesRaid1E),
    QV_PAGE_FIELD(mpi::IocPage6, "MinDrivesRAID10", minDrivesRaid10),
    QV_PAGE_FIELD(mpi::IocPage6, "MaxGlobalHotSpares", maxGlobalHotSpares),
    QV_PAGE_FIELD(mpi::IocPage6, "MaxPhysDisks", maxPhysDisks),
    QV_PAGE_FIELD(mpi::IocPage6, "MaxVolumes", maxVolumes),
    QV_PAGE_FIELD(mpi::IocPage6, "MaxConfigs", maxConfigs),
    QV_PAGE_FIELD(mpi::IocPage6, "MaxOCEDisks", maxOceDisks),
    QV_PAGE_FIELD(mpi::IocPage6, "SupportedStripeSizeMapRAID0", supportedStripeSizeMapRaid0),
    QV_PAGE_FIELD(mpi::IocPage6, "SupportedStripeSizeMapRAID1E", supportedStripeSizeMapRaid1E),
    QV_PAGE_FIELD(mpi::IocPage6, "SupportedStripeSizeMapRAID10", supportedStripeSizeMapRaid10),
};

const FieldDef kManufacturingPage5Fields[] = {
    QV_PAGE_FIELD(mpi::ManufacturingPage5, "NumPhys", numPhys),
};
#undef QV_PAGE_FIELD

const PageLayout kLayouts[] = {
    {mpi::kPageTypeIoc, 0, 0, sizeof(mpi::IocPage0), kIocPage0Fields, sizeof kIocPage0Fields / sizeof(FieldDef)},
    {mpi::kPageTypeIoc, 0, 6, sizeof(mpi::IocPage6), kIocPage6Fields, sizeof kIocPage6Fields / sizeof(FieldDef)},
    {mpi::kPageTypeManufacturing, 0, 5, sizeof(mpi::ManufacturingPage5) + sizeof(mpi::ManufacturingPage5Phy),
     kManufacturingPage5Fields, sizeof kManufacturingPage5Fields / sizeof(FieldDef)},
};

const PageLayout* layoutOf(uint8_t type, uint8_t extType, uint8_t number)
{
    for (const PageLayout& l : kLayouts)
        if (l.type == type && l.extType == extType && l.number == number)
            return &l;
    return modelPageLayout(type, extType, number);
}

// Writes the page's own header into one of its copies.
void stampHeader(const ConfigPage& p, std::vector<uint8_t>& copy)
{
    Record r;
    r.bytes() = std::move(copy);
    r.u8(offsetof(mpi::ConfigPageHeader, pageVersion), p.version);
    r.u8(offsetof(mpi::ConfigPageHeader, pageNumber), p.number);
    r.u8(offsetof(mpi::ConfigPageHeader, pageType), p.type | p.attribute);
    if (p.extended()) {
        r.u8(offsetof(mpi::ConfigExtPageHeader, reserved1), 0);
        r.u16(offsetof(mpi::ConfigExtPageHeader, extPageLength), r.size() / 4);
        r.u8(offsetof(mpi::ConfigExtPageHeader, extPageType), p.extType);
        r.u8(offsetof(mpi::ConfigExtPageHeader, reserved7), 0);
    } else {
        r.u8(offsetof(mpi::ConfigPageHeader, pageLength), r.size() / 4);
    }
    copy = std::move(r.bytes());
}

void stampAll(ConfigPage& p)
{
    stampHeader(p, p.current);
    stampHeader(p, p.defaults);
    stampHeader(p, p.nvram);
}

ConfigPage* findExact(Hba& h, uint8_t type, uint8_t extType, uint8_t number, uint32_t address)
{
    return h.configPages.find(type, extType, number, address);
}

ConfigPage modelPage(uint8_t type, uint8_t number, uint8_t version, const Record& body)
{
    return makeModelPage(type, 0, number, 0, version, body.bytes());
}

// The pages the model holds the facts of.
void buildModelPages(Hba& h)
{
    Record ioc0(sizeof(mpi::IocPage0));
    ioc0.u16(offsetof(mpi::IocPage0, vendorId), h.pci.vendorId);
    ioc0.u16(offsetof(mpi::IocPage0, deviceId), h.pci.deviceId);
    ioc0.u8(offsetof(mpi::IocPage0, revisionId), h.pci.revision);
    ioc0.u32(offsetof(mpi::IocPage0, classCode), h.pci.classCode);
    ioc0.u16(offsetof(mpi::IocPage0, subsystemVendorId), h.pci.subsystemVendorId);
    ioc0.u16(offsetof(mpi::IocPage0, subsystemId), h.pci.subsystemId);
    h.configPages.push_back(modelPage(mpi::kPageTypeIoc, 0, 2, ioc0));

    const size_t head = sizeof(mpi::ManufacturingPage5);
    const size_t entry = sizeof(mpi::ManufacturingPage5Phy);
    Record mfg5(head + entry * h.phys);
    mfg5.u8(offsetof(mpi::ManufacturingPage5, numPhys), h.phys);
    for (size_t i = 0; i < h.phys; ++i)
        mfg5.u64(head + entry * i + offsetof(mpi::ManufacturingPage5Phy, sasAddress), h.sasAddress);
    // The board's SAS address lives in the NVRAM copy: the firmware's
    // default copy has none, so an erase of the persistent region loses it.
    ConfigPage page5 = modelPage(mpi::kPageTypeManufacturing, 5, 3, mfg5);
    page5.attribute = 0x20;
    for (size_t i = 0; i < h.phys; ++i)
        for (size_t k = 0; k < 8; ++k)
            page5.defaults[head + entry * i + offsetof(mpi::ManufacturingPage5Phy, sasAddress) + k] = 0;
    stampAll(page5);
    h.configPages.push_back(std::move(page5));
    buildBoardAndTopologyPages(h);

    const Record facts = buildIocFacts(h);
    if ((facts.get(offsetof(mpi::IocFactsReply, iocCapabilities), 4) & 0x1000) == 0)
        return;
    Record ioc6(sizeof(mpi::IocPage6));
    ioc6.u32(offsetof(mpi::IocPage6, capabilitiesFlags), 0x0000000E); // RAID 0, 1E and 1
    ioc6.u8(offsetof(mpi::IocPage6, maxDrivesRaid0), 8);
    ioc6.u8(offsetof(mpi::IocPage6, maxDrivesRaid1), 2);
    ioc6.u8(offsetof(mpi::IocPage6, maxDrivesRaid1E), 8);
    ioc6.u8(offsetof(mpi::IocPage6, minDrivesRaid0), 2);
    ioc6.u8(offsetof(mpi::IocPage6, minDrivesRaid1), 2);
    ioc6.u8(offsetof(mpi::IocPage6, minDrivesRaid1E), 3);
    ioc6.u8(offsetof(mpi::IocPage6, maxGlobalHotSpares), 2);
    ioc6.u8(offsetof(mpi::IocPage6, maxPhysDisks), 16);
    ioc6.u8(offsetof(mpi::IocPage6, maxVolumes), facts.get(offsetof(mpi::IocFactsReply, maxVolumes), 1));
    ioc6.u8(offsetof(mpi::IocPage6, maxConfigs), 1);
    ioc6.u32(offsetof(mpi::IocPage6, supportedStripeSizeMapRaid0), 0x80);  // 64 KiB
    ioc6.u32(offsetof(mpi::IocPage6, supportedStripeSizeMapRaid1E), 0x80);
    h.configPages.push_back(modelPage(mpi::kPageTypeIoc, 6, 5, ioc6));
}

template <typename T>
T member(const Json& e, const char* key, T dflt, uint64_t max)
{
    auto it = e.find(key);
    if (it == e.end())
        return dflt;
    uint64_t v = readingAt(key, [&it] { return numberFrom(*it); });
    if (v > max)
        throw DescriptionError(key, "is out of range");
    return static_cast<T>(v);
}

uint8_t attributeFrom(const Json& v)
{
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == "read-only")
            return mpi::kPageAttributeReadOnly;
        if (s == "changeable")
            return mpi::kPageAttributeChangeable;
        if (s == "persistent")
            return mpi::kPageAttributePersistent;
    }
    uint64_t n = readingAt("attribute", [&v] { return numberFrom(v); });
    if (n != mpi::kPageAttributeReadOnly && n != mpi::kPageAttributeChangeable && n != mpi::kPageAttributePersistent)
        throw DescriptionError("attribute", "must be read-only, changeable or persistent");
    return static_cast<uint8_t>(n);
}

const char* attributeName(uint8_t a)
{
    return a == mpi::kPageAttributeChangeable ? "changeable"
           : a == mpi::kPageAttributePersistent ? "persistent"
                                                : "read-only";
}

std::vector<uint8_t> hexMember(const Json& e, const char* key)
{
    const Json& v = e.at(key);
    if (!v.is_string())
        throw DescriptionError(key, std::string("must be a hex text, not ") + kindOf(v));
    return readingAt(key, [&v] { return bytesFromHex(v.get<std::string>()); });
}

void applyEdits(Record& r, const Json& e, const PageLayout* layout)
{
    if (auto it = e.find("fields"); it != e.end()) {
        if (layout == nullptr)
            throw std::invalid_argument("fields: no named fields for this page; use set or hex");
        std::string unknown;
        readingAt("fields", [&] { applyFields(r, layout->fields, layout->count, *it, &unknown); });
        if (!unknown.empty())
            throw DescriptionError("fields", "unknown field " + unknown);
    }
    if (auto it = e.find("set"); it != e.end()) {
        if (!it->is_array())
            throw DescriptionError("set", "must be a list");
        for (size_t i = 0; i < it->size(); ++i)
            readingAt("set" + itemKey(i), [&] {
                const Json& s = (*it)[i];
                uint32_t off = member<uint32_t>(s, "offset", 0, 0xFFFFFFFF);
                uint8_t width = member<uint8_t>(s, "width", 4, 8);
                if (width == 0 || static_cast<uint64_t>(off) + width > r.size())
                    throw DescriptionError("", "a field beyond the page");
                r.put(off, member<uint64_t>(s, "value", 0, UINT64_MAX), width);
            });
    }
}

void checkKnownMembers(const Json& e)
{
    static const char* const kKnown[] = {"type", "extType", "number", "address", "version", "attribute", "absent",
                                         "data", "current", "default", "nvram", "length", "fields", "set",
                                         "iocStatus", "model"};
    for (auto it = e.begin(); it != e.end(); ++it)
        if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return it.key() == k; }) ==
            std::end(kKnown))
            throw std::invalid_argument("unknown member " + it.key());
}

void loadEntry(Hba& h, const Json& e)
{
    if (!e.is_object())
        throw DescriptionError("", std::string("must be an object, not ") + kindOf(e));
    checkKnownMembers(e);
    const bool hasExt = e.contains("extType");
    const uint8_t type = member<uint8_t>(e, "type", hasExt ? 0x0F : 0xFF, 0x0F);
    if (type == 0xFF)
        throw DescriptionError("type", "is missing");
    const uint8_t extType = type == 0x0F ? member<uint8_t>(e, "extType", 0, 0xFF) : 0;
    if (type == 0x0F && !hasExt)
        throw std::invalid_argument("an extended page needs extType");
    if (type != 0x0F && hasExt)
        throw std::invalid_argument("extType belongs to type 0x0F");
    const uint8_t number = member<uint8_t>(e, "number", 0, 0xFF);
    const uint32_t address = member<uint32_t>(e, "address", 0, 0xFFFFFFFF);
    if (const WalkedPage* w = walked(type, extType, number)) {
        const uint32_t handle = address & w->handleMask;
        if ((address & kFormMask) != w->handleForm ||
            (address & ~(kFormMask | w->handleMask | w->otherMask)) != 0 ||
            handle == w->handleMask)
            throw std::invalid_argument("this page is walked by handle: its address must be the handle form");
    }

    ConfigPage* existing = findExact(h, type, extType, number, address);
    if (member<int>(e, "absent", 0, 1) != 0) {
        if (existing != nullptr)
            h.configPages.erase(h.configPages.begin() + (existing - h.configPages.data()));
        return;
    }
    // An entry with data, a copy or a length gives the page anew (read-only
    // and version 0 unless it says otherwise); one without changes the page
    // as it stands, the model's included.
    const bool anew = e.contains("data") || e.contains("current") || e.contains("default") || e.contains("nvram") ||
                      e.contains("length");
    ConfigPage p;
    if (existing != nullptr && !anew)
        p = *existing;
    if (anew)
        p.model = member<int>(e, "model", 0, 1) != 0;
    p.type = type;
    p.extType = extType;
    p.number = number;
    p.address = address;
    p.version = member<uint8_t>(e, "version", p.version, 0xFF);
    if (auto it = e.find("attribute"); it != e.end())
        p.attribute = attributeFrom(*it);
    p.iocStatus = member<uint16_t>(e, "iocStatus", p.iocStatus, 0x7FFF);

    const PageLayout* layout = layoutOf(type, extType, number);
    if (e.contains("data"))
        p.current = p.defaults = p.nvram = hexMember(e, "data");
    if (e.contains("current"))
        p.current = hexMember(e, "current");
    if (e.contains("default"))
        p.defaults = hexMember(e, "default");
    if (e.contains("nvram"))
        p.nvram = hexMember(e, "nvram");
    size_t length = std::max({p.current.size(), p.defaults.size(), p.nvram.size()});
    if (e.contains("length"))
        length = member<uint32_t>(e, "length", 0, kMaxExtLength);
    else if (length == 0 && layout != nullptr)
        length = layout->size;
    length = (length + 3) / 4 * 4;
    const size_t header = p.extended() ? kExtHeader : kPlainHeader;
    if (length < header || length > (p.extended() ? kMaxExtLength : kMaxPlainLength))
        throw std::invalid_argument("page length out of range (give data or length)");
    for (std::vector<uint8_t>* copy : {&p.current, &p.defaults, &p.nvram}) {
        Record r;
        r.bytes() = std::move(*copy);
        r.resize(length);
        applyEdits(r, e, layout);
        *copy = std::move(r.bytes());
    }
    stampAll(p);
    if (existing != nullptr)
        *existing = std::move(p);
    else
        h.configPages.push_back(std::move(p));
}

// The controller's own device page of a PHY (handle PHY + 1 with no
// described device on it): answered by its handle, never walked.
bool isControllerPhyDevice(const Hba& h, const ConfigPage& p)
{
    if (!p.model || p.type != 0x0F || p.extType != 0x12 || p.number != 0)
        return false;
    const uint32_t handle = p.address & 0xFFFF;
    if (handle == 0 || handle > h.sasPhys.size())
        return false;
    for (const SasDevice& d : h.sasDevices)
        if (d.handle == handle)
            return false;
    return true;
}

// The page a request names: the exact page, or for a walked page in the
// get-next form the page with the next higher handle (none after the last).
ConfigPage* pageFor(Hba& h, const MpiRequest& req)
{
    const uint8_t type = req.field(offsetof(Req, header.pageType), 1) & 0x0F;
    const uint8_t extType = type == 0x0F ? static_cast<uint8_t>(req.field(offsetof(Req, extPageType), 1)) : 0;
    const uint8_t number = static_cast<uint8_t>(req.field(offsetof(Req, header.pageNumber), 1));
    const uint32_t address = static_cast<uint32_t>(req.field(offsetof(Req, pageAddress), 4));
    const WalkedPage* w = walked(type, extType, number);
    if (w == nullptr || (address & kFormMask) != 0)
        return findExact(h, type, extType, number, address);
    const uint32_t from = ((address & w->handleMask) + 1) & w->handleMask;
    ConfigPage* next = nullptr;
    for (uint32_t at : h.configPages.ofKind(type, extType, number)) {
        ConfigPage& p = h.configPages[at];
        if ((p.address & kFormMask) != w->handleForm)
            continue;
        const uint32_t handle = p.address & w->handleMask;
        if (isControllerPhyDevice(h, p))
            continue;
        if (handle >= from && (next == nullptr || handle < (next->address & w->handleMask)))
            next = &p;
    }
    return next;
}

// A write: the host's bytes become the copy, the page keeps its length and
// header; bytes the host did not send are zero.
void replaceCopy(MpiRequest& req, const ConfigPage& p, std::vector<uint8_t>& copy)
{
    const std::vector<uint8_t>& out = req.dataOut();
    std::vector<uint8_t> bytes(p.length(), 0);
    std::copy_n(out.begin(), std::min(out.size(), bytes.size()), bytes.begin());
    std::vector<bool> mask;
    if (writableBytes(p, mask))
        for (size_t i = 0; i < bytes.size(); ++i)
            if (i >= mask.size() || !mask[i])
                bytes[i] = copy[i];
    stampHeader(p, bytes);
    if (bytes != copy) {
        copy = std::move(bytes);
        req.changed();
    }
}

void sendCopy(MpiRequest& req, const std::vector<uint8_t>& copy)
{
    req.data(std::vector<uint8_t>(copy.begin(), copy.begin() + std::min(copy.size(), req.dataInCapacity())));
}

void configRequest(MpiRequest& req)
{
    Record r(sizeof(Rep));
    const uint8_t action = static_cast<uint8_t>(req.field(offsetof(Req, action), 1));
    r.u8(offsetof(Rep, action), action);
    r.u8(offsetof(Rep, msgLength), sizeof(Rep) / 4);
    r.u8(offsetof(Rep, function), mpi::kFunctionConfig);
    r.u16(offsetof(Rep, extPageLength), req.field(offsetof(Req, extPageLength), 2));
    r.u8(offsetof(Rep, extPageType), req.field(offsetof(Req, extPageType), 1));
    r.u8(offsetof(Rep, msgFlags), req.field(offsetof(Req, msgFlags), 1));
    r.u8(offsetof(Rep, vpId), req.field(offsetof(Req, vpId), 1));
    r.u8(offsetof(Rep, vfId), req.field(offsetof(Req, vfId), 1));
    r.u32(offsetof(Rep, header), req.field(offsetof(Req, header), 4));

    // The RAID pages of an HBA with a RAID model come from the model.
    std::optional<ConfigPage> raidPage;
    const uint8_t type = req.field(offsetof(Req, header.pageType), 1) & 0x0F;
    const uint8_t extType = type == 0x0F ? static_cast<uint8_t>(req.field(offsetof(Req, extPageType), 1)) : 0;
    const bool fromRaid = raidPageFor(req.sim(), req.hba(), type, extType,
                                      static_cast<uint8_t>(req.field(offsetof(Req, header.pageNumber), 1)),
                                      static_cast<uint32_t>(req.field(offsetof(Req, pageAddress), 4)), raidPage);
    ConfigPage* p = fromRaid ? (raidPage ? &*raidPage : nullptr) : pageFor(req.hba(), req);
    if (p != nullptr)
        refreshDevicePage(req.sim(), req.hba(), *p);
    if (p == nullptr) {
        req.status(mpi::kIocStatusConfigInvalidPage);
        req.reply(r);
        return;
    }
    // The reply carries the page's real header, whatever the request said.
    r.u8(offsetof(Rep, header.pageVersion), p->version);
    r.u8(offsetof(Rep, header.pageNumber), p->number);
    r.u8(offsetof(Rep, header.pageType), p->type | p->attribute);
    r.u8(offsetof(Rep, header.pageLength), p->extended() ? 0 : p->length() / 4);
    r.u16(offsetof(Rep, extPageLength), p->extended() ? p->length() / 4 : 0);
    r.u8(offsetof(Rep, extPageType), p->extType);
    req.reply(r);
    if (p->iocStatus != 0 && action != mpi::kConfigActionHeader) {
        req.status(p->iocStatus);
        return;
    }

    switch (action) {
    case mpi::kConfigActionHeader:
        break;
    case mpi::kConfigActionReadCurrent:
        sendCopy(req, p->current);
        break;
    case mpi::kConfigActionReadDefault:
        sendCopy(req, p->defaults);
        break;
    case mpi::kConfigActionReadNvram:
        sendCopy(req, p->nvram);
        break;
    case mpi::kConfigActionDefault:
        if (p->current != p->defaults) {
            p->current = p->defaults;
            req.changed();
        }
        sendCopy(req, p->current);
        break;
    case mpi::kConfigActionWriteCurrent:
    case mpi::kConfigActionWriteNvram:
        if (p->attribute == mpi::kPageAttributeReadOnly)
            req.status(mpi::kIocStatusConfigInvalidAction);
        else if (isFirmwareLogPage(*p) && !firmwareLogHeaderMatches(*p, req.dataOut()))
            req.status(mpi::kIocStatusConfigInvalidData); // the log stays as it is
        else
            replaceCopy(req, *p, action == mpi::kConfigActionWriteCurrent ? p->current : p->nvram);
        // The BIOS reads its boot device settings at once from NVRAM: a
        // BIOS page 2 written there is also the current page.
        if (action == mpi::kConfigActionWriteNvram && req.iocStatus() == 0 && p->type == kPageTypeBiosSettings &&
            p->number == 2 && p->current != p->nvram) {
            p->current = p->nvram;
            req.changed();
        }
        if (isFirmwareLogPage(*p) && req.iocStatus() == 0)
            firmwareLogWritten(req.sim(), req.hba(), *p);
        // Last: the model may build its pages anew, p among them.
        if (req.iocStatus() == 0 && p->model && !fromRaid)
            pageWritten(req.hba(), p->type, p->extType, p->number);
        break;
    default:
        req.status(mpi::kIocStatusConfigInvalidAction);
        break;
    }
}

uint64_t frameField(const std::vector<uint8_t>& frame, size_t offset, size_t width)
{
    return readLe(frame.data(), frame.size(), offset, width);
}

} // namespace

ConfigPage makeModelPage(uint8_t type, uint8_t extType, uint8_t number, uint32_t address, uint8_t version,
                         std::vector<uint8_t> body, uint8_t attribute)
{
    ConfigPage p;
    p.type = type;
    p.extType = extType;
    p.number = number;
    p.address = address;
    p.version = version;
    p.attribute = attribute;
    p.model = true;
    p.current = p.defaults = p.nvram = std::move(body);
    stampAll(p);
    return p;
}

namespace {

uint64_t pageName(uint8_t type, uint8_t extType, uint8_t number, uint32_t address)
{
    return static_cast<uint64_t>(type) << 48 | static_cast<uint64_t>(extType) << 40 |
           static_cast<uint64_t>(number) << 32 | address;
}

uint32_t pageKind(uint8_t type, uint8_t extType, uint8_t number)
{
    return static_cast<uint32_t>(type) << 16 | static_cast<uint32_t>(extType) << 8 | number;
}

} // namespace

ConfigPageList& ConfigPageList::operator=(const ConfigPageList& o)
{
    if (this != &o) {
        pages_ = o.pages_;
        forget();
    }
    return *this;
}

ConfigPageList& ConfigPageList::operator=(ConfigPageList&& o) noexcept
{
    if (this != &o) {
        pages_ = std::move(o.pages_);
        forget();
        o.forget();
    }
    return *this;
}

void ConfigPageList::push_back(ConfigPage p)
{
    pages_.push_back(std::move(p));
    if (indexed_)
        add(pages_.size() - 1);
}

ConfigPageList::iterator ConfigPageList::erase(const_iterator at)
{
    forget();
    return pages_.erase(at);
}

ConfigPageList::iterator ConfigPageList::erase(const_iterator first, const_iterator last)
{
    forget();
    return pages_.erase(first, last);
}

void ConfigPageList::clear()
{
    forget();
    pages_.clear();
}

void ConfigPageList::forget()
{
    indexed_ = false;
    byName_.clear();
    byKind_.clear();
}

void ConfigPageList::add(size_t position)
{
    const ConfigPage& p = pages_[position];
    byName_.emplace(pageName(p.type, p.extType, p.number, p.address), static_cast<uint32_t>(position));
    byKind_[pageKind(p.type, p.extType, p.number)].push_back(static_cast<uint32_t>(position));
}

void ConfigPageList::index()
{
    if (indexed_)
        return;
    forget();
    byName_.reserve(pages_.size());
    for (size_t i = 0; i < pages_.size(); ++i)
        add(i);
    indexed_ = true;
}

ConfigPage* ConfigPageList::find(uint8_t type, uint8_t extType, uint8_t number, uint32_t address)
{
    index();
    const auto it = byName_.find(pageName(type, extType, number, address));
    return it == byName_.end() ? nullptr : &pages_[it->second];
}

const std::vector<uint32_t>& ConfigPageList::ofKind(uint8_t type, uint8_t extType, uint8_t number)
{
    static const std::vector<uint32_t> kNone;
    index();
    const auto it = byKind_.find(pageKind(type, extType, number));
    return it == byKind_.end() ? kNone : it->second;
}

void loadConfigPages(Hba& h, const Json& entries)
{
    h.configPages.clear();
    buildModelPages(h);
    if (!entries.is_array())
        throw DescriptionError("configPages", "must be a list");
    for (size_t i = 0; i < entries.size(); ++i) {
        try {
            loadEntry(h, entries[i]);
        } catch (...) {
            rethrowBelow("configPages[" + std::to_string(i) + "]");
        }
    }
}

Json configPagesJson(const Hba& h)
{
    Json a = Json::array();
    char address[16];
    for (const ConfigPage& p : h.configPages) {
        std::snprintf(address, sizeof address, "0x%08X", p.address);
        Json j = {{"type", p.type}, {"number", p.number}, {"address", address},
                  {"version", p.version}, {"attribute", attributeName(p.attribute)}};
        if (p.extended())
            j["extType"] = p.extType;
        if (rebuiltFromCertificates(h, p))
            continue;
        if (isFirmwareLogPage(p)) {
            // The log's entries are kept by the log itself: only the page's own settings here.
            if (p.iocStatus != 0)
                j["iocStatus"] = p.iocStatus;
            a.push_back(std::move(j));
            continue;
        }
        j["current"] = hexOf(p.current.data(), p.current.size());
        j["default"] = hexOf(p.defaults.data(), p.defaults.size());
        j["nvram"] = hexOf(p.nvram.data(), p.nvram.size());
        if (p.iocStatus != 0)
            j["iocStatus"] = p.iocStatus;
        if (p.model)
            j["model"] = true;
        a.push_back(std::move(j));
    }
    // A model page the description removed stays removed in the next run.
    Hba model = h;
    model.configPages.clear();
    buildModelPages(model);
    for (const ConfigPage& p : model.configPages) {
        const bool kept = std::any_of(h.configPages.begin(), h.configPages.end(), [&](const ConfigPage& q) {
            return q.type == p.type && q.extType == p.extType && q.number == p.number && q.address == p.address;
        });
        if (kept)
            continue;
        std::snprintf(address, sizeof address, "0x%08X", p.address);
        Json gone = {{"type", p.type}, {"number", p.number}, {"address", address}, {"absent", true}};
        if (p.extended())
            gone["extType"] = p.extType;
        a.push_back(std::move(gone));
    }
    return a;
}

void resetConfigPages(Hba& h)
{
    for (ConfigPage& p : h.configPages)
        p.current = p.nvram;
}

bool configFaultMatches(const HbaFault& f, const std::vector<uint8_t>& frame)
{
    const uint8_t type = frameField(frame, offsetof(Req, header.pageType), 1) & 0x0F;
    if (f.pageType && *f.pageType != type)
        return false;
    if (f.extPageType && (type != 0x0F || *f.extPageType != frameField(frame, offsetof(Req, extPageType), 1)))
        return false;
    if (f.pageNumber && *f.pageNumber != frameField(frame, offsetof(Req, header.pageNumber), 1))
        return false;
    return !f.action || *f.action == frameField(frame, offsetof(Req, action), 1);
}

std::string describeConfigRequest(const std::vector<uint8_t>& frame)
{
    static const char* const kActions[] = {"HEADER",      "READ_CURRENT", "WRITE_CURRENT", "DEFAULT",
                                           "WRITE_NVRAM", "READ_DEFAULT", "READ_NVRAM"};
    const unsigned action = static_cast<unsigned>(frameField(frame, offsetof(Req, action), 1));
    const unsigned type = static_cast<unsigned>(frameField(frame, offsetof(Req, header.pageType), 1) & 0x0F);
    const uint64_t words = type == 0x0F ? frameField(frame, offsetof(Req, extPageLength), 2)
                                        : frameField(frame, offsetof(Req, header.pageLength), 1);
    char actionText[8];
    std::snprintf(actionText, sizeof actionText, "0x%02X", action);
    char line[160];
    std::snprintf(line, sizeof line, " action=%s type=0x%02X number=%u ext=0x%02X address=0x%08X length=%u",
                  action < sizeof kActions / sizeof kActions[0] ? kActions[action] : actionText, type,
                  static_cast<unsigned>(frameField(frame, offsetof(Req, header.pageNumber), 1)),
                  static_cast<unsigned>(type == 0x0F ? frameField(frame, offsetof(Req, extPageType), 1) : 0),
                  static_cast<unsigned>(frameField(frame, offsetof(Req, pageAddress), 4)),
                  static_cast<unsigned>(words * 4));
    return line;
}

void registerConfigHandlers(MpiRegistry& reg)
{
    reg.add(mpi::kFunctionConfig, "CONFIG", sizeof(Req), configRequest, describeConfigRequest);
}

} // namespace quovarn::sim
