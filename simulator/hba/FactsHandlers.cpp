// IOC FACTS and PORT FACTS of the simulated IOC, and the IOC information
// answer the driver gives for an HBA: built from the HBA's model, with the
// description's named fields over the defaults below.

#include "simulator/hba/Ioc.h"

#include "simulator/hba/MpiLayout.h"
#include "simulator/hba/MptLayout.h"

namespace quovarn::sim {
namespace {

using Facts = mpi::IocFactsReply;

#define QV_FACT(name, member) \
    {name, offsetof(Facts, member), sizeof(Facts::member), 0, 0, FieldKind::Uint}

const FieldDef kIocFactsFields[] = {
    QV_FACT("MsgVersion", msgVersion),
    QV_FACT("HeaderVersion", headerVersion),
    QV_FACT("IOCExceptions", iocExceptions),
    QV_FACT("MaxChainDepth", maxChainDepth),
    QV_FACT("WhoInit", whoInit),
    QV_FACT("NumberOfPorts", numberOfPorts),
    QV_FACT("MaxMSIxVectors", maxMsixVectors),
    QV_FACT("RequestCredit", requestCredit),
    QV_FACT("ProductID", productId),
    QV_FACT("IOCCapabilities", iocCapabilities),
    QV_FACT("FWVersion", fwVersion),
    QV_FACT("IOCRequestFrameSize", iocRequestFrameSize),
    QV_FACT("IOCMaxChainSegmentSize", iocMaxChainSegmentSize),
    QV_FACT("MaxInitiators", maxInitiators),
    QV_FACT("MaxTargets", maxTargets),
    QV_FACT("MaxSasExpanders", maxSasExpanders),
    QV_FACT("MaxEnclosures", maxEnclosures),
    QV_FACT("ProtocolFlags", protocolFlags),
    QV_FACT("HighPriorityCredit", highPriorityCredit),
    QV_FACT("MaxReplyDescriptorPostQueueDepth", maxReplyDescriptorPostQueueDepth),
    QV_FACT("ReplyFrameSize", replyFrameSize),
    QV_FACT("MaxVolumes", maxVolumes),
    QV_FACT("MaxDevHandle", maxDevHandle),
    QV_FACT("MaxPersistentEntries", maxPersistentEntries),
    QV_FACT("MinDevHandle", minDevHandle),
    QV_FACT("CurrentHostPageSize", currentHostPageSize),
};
#undef QV_FACT

// The facts of an HBA whose description names none: an MPI 2.6 IOC with
// 128-byte request frames and 128-byte replies.
const struct {
    const char* name;
    uint32_t value;
} kFactsDefaults[] = {
    {"MsgVersion", 0x0206},        {"HeaderVersion", 0x2A00},   {"MaxChainDepth", 128},
    {"WhoInit", 4},                {"NumberOfPorts", 1},        {"MaxMSIxVectors", 16},
    {"RequestCredit", 1024},       {"IOCRequestFrameSize", 32}, {"IOCMaxChainSegmentSize", 8},
    {"MaxInitiators", 32},         {"MaxTargets", 1024},        {"MaxSasExpanders", 128},
    {"MaxEnclosures", 128},        {"ProtocolFlags", 0x0002},   {"HighPriorityCredit", 104},
    {"MaxReplyDescriptorPostQueueDepth", 16384},                {"ReplyFrameSize", 32},
    {"MaxDevHandle", 1024},        {"MaxPersistentEntries", 128}, {"MinDevHandle", 9},
    {"CurrentHostPageSize", 12},
};

using Info = mpt::IocInfo;

#define QV_INFO(name, member, kind) \
    {name, offsetof(Info, member) - sizeof(mpt::Header), sizeof(Info::member), 0, 0, kind}

const FieldDef kIocInfoFields[] = {
    QV_INFO("adapterType", adapterType, FieldKind::Uint),
    QV_INFO("portNumber", portNumber, FieldKind::Uint),
    QV_INFO("pciDeviceId", pciId, FieldKind::Uint),
    QV_INFO("hwRevision", hwRevision, FieldKind::Uint),
    QV_INFO("subsystemId", subsystemDevice, FieldKind::Uint),
    QV_INFO("subsystemVendorId", subsystemVendor, FieldKind::Uint),
    QV_INFO("reserved24", reserved24, FieldKind::Uint),
    QV_INFO("firmwareVersion", firmwareVersion, FieldKind::Uint),
    QV_INFO("biosVersion", biosVersion, FieldKind::Uint),
    QV_INFO("driverVersion", driverVersion, FieldKind::Text),
    QV_INFO("scsiId", scsiId, FieldKind::Uint),
    QV_INFO("pciAddress", pciInformation, FieldKind::Uint),
    QV_INFO("pciSegment", pciSegment, FieldKind::Uint),
};
#undef QV_INFO

const FieldDef& factsField(const char* name)
{
    return *findField(kIocFactsFields, sizeof kIocFactsFields / sizeof kIocFactsFields[0], name);
}

void iocFacts(MpiRequest& req)
{
    Record r = buildIocFacts(req.hba());
    r.u8(offsetof(Facts, msgFlags), req.field(offsetof(mpi::IocFactsRequest, msgFlags), 1));
    r.u8(offsetof(Facts, vpId), req.field(offsetof(mpi::IocFactsRequest, vpId), 1));
    r.u8(offsetof(Facts, vfId), req.field(offsetof(mpi::IocFactsRequest, vfId), 1));
    req.reply(r);
}

void portFacts(MpiRequest& req)
{
    using Reply = mpi::PortFactsReply;
    using Request = mpi::PortFactsRequest;
    const Hba& h = req.hba();
    const uint8_t port = static_cast<uint8_t>(req.field(offsetof(Request, portNumber), 1));
    const Record facts = buildIocFacts(h);
    Record r(sizeof(Reply));
    r.u8(offsetof(Reply, msgLength), sizeof(Reply) / 4);
    r.u8(offsetof(Reply, function), mpi::kFunctionPortFacts);
    r.u8(offsetof(Reply, portNumber), port);
    r.u8(offsetof(Reply, msgFlags), req.field(offsetof(Request, msgFlags), 1));
    r.u8(offsetof(Reply, vpId), req.field(offsetof(Request, vpId), 1));
    r.u8(offsetof(Reply, vfId), req.field(offsetof(Request, vfId), 1));
    if (port >= facts.get(offsetof(Facts, numberOfPorts), 1))
        req.status(mpi::kIocStatusInvalidField);
    else
        r.u8(offsetof(Reply, portType), h.portType);
    req.reply(r);
}

} // namespace

const FieldDef* iocFactsFields(size_t* count)
{
    *count = sizeof kIocFactsFields / sizeof kIocFactsFields[0];
    return kIocFactsFields;
}

const FieldDef* iocInfoFields(size_t* count)
{
    *count = sizeof kIocInfoFields / sizeof kIocInfoFields[0];
    return kIocInfoFields;
}

namespace {

Record buildFacts(const Hba& h)
{
    Record r(sizeof(Facts));
    for (const auto& d : kFactsDefaults)
        r.put(factsField(d.name).offset, d.value, factsField(d.name).width);
    r.u8(offsetof(Facts, msgLength), sizeof(Facts) / 4);
    r.u8(offsetof(Facts, function), mpi::kFunctionIocFacts);
    r.u8(offsetof(Facts, iocNumber), h.ioc);
    r.u32(offsetof(Facts, fwVersion), versionWord(h.firmware));
    applyFields(r, kIocFactsFields, sizeof kIocFactsFields / sizeof kIocFactsFields[0], h.iocFacts);
    return r;
}

} // namespace

namespace {

// Every MPI request the driver takes asks for the facts (the frame size):
// they are built once for the HBA's firmware.
const std::vector<uint8_t>& builtIocFacts(const Hba& h)
{
    if (h.builtFacts.empty() || h.builtFactsFirmware != h.firmware) {
        h.builtFacts = buildFacts(h).bytes();
        h.builtFactsFirmware = h.firmware;
    }
    return h.builtFacts;
}

} // namespace

Record buildIocFacts(const Hba& h)
{
    const std::vector<uint8_t>& facts = builtIocFacts(h);
    Record r(facts.size());
    r.bytes() = facts;
    return r;
}

uint64_t iocFactsField(const Hba& h, size_t offset, size_t width)
{
    const std::vector<uint8_t>& facts = builtIocFacts(h);
    return readLe(facts.data(), facts.size(), offset, width);
}

Record buildIocInfo(const HbaSide& side, const Hba& h)
{
    const size_t base = sizeof(mpt::Header);
    Record r(mpt::kIocInfoPayload);
    r.u32(offsetof(Info, adapterType) - base, h.adapterType());
    r.u32(offsetof(Info, pciId) - base, h.pci.deviceId);
    r.u32(offsetof(Info, hwRevision) - base, h.pci.revision);
    r.u32(offsetof(Info, subsystemDevice) - base, h.pci.subsystemId);
    r.u32(offsetof(Info, subsystemVendor) - base, h.pci.subsystemVendorId);
    r.u32(offsetof(Info, firmwareVersion) - base, versionWord(h.firmware));
    r.u32(offsetof(Info, biosVersion) - base, versionWord(h.bios));
    r.text(offsetof(Info, driverVersion) - base, sizeof(Info::driverVersion), side.driverText(h));
    const PciAddress& a = h.pci.address;
    r.u32(offsetof(Info, pciInformation) - base,
          (a.device & 0x1Fu) | ((a.function & 0x7u) << 5) | (static_cast<uint32_t>(a.bus) << 8));
    r.u32(offsetof(Info, pciSegment) - base, a.domain);
    applyFields(r, kIocInfoFields, sizeof kIocInfoFields / sizeof kIocInfoFields[0], h.iocInfo);
    return r;
}

void registerFactsHandlers(MpiRegistry& reg)
{
    reg.add(mpi::kFunctionIocFacts, "IOC_FACTS", sizeof(mpi::IocFactsRequest), iocFacts);
    reg.add(mpi::kFunctionPortFacts, "PORT_FACTS", sizeof(mpi::PortFactsRequest), portFacts);
}

} // namespace quovarn::sim
