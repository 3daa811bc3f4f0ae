// The certificate slots of an HBA with platform security (TOOLBOX tool 9):
// export builds a CSR for a slot and leaves the slot waiting for its
// chain, import stores the chain (and seals the slot on request),
// invalidation empties an unsealed slot. Every operation adds its firmware
// log entries and rebuilds the slot's security page 0. The model also gives
// the extended manufacturing pages 49-52 (protocol, slots and algorithms,
// measurements, versions) and the security page 0 of every slot.

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "simulator/Simulator.h"
#include "simulator/firmware/CertificateChain.h"
#include "simulator/hba/ConfigPages.h"
#include "simulator/hba/HbaEvents.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/Ioc.h"
#include "simulator/hba/MpiLayout.h"
#include "simulator/hba/MpiPages.h"
#include "simulator/hba/SecurityModels.h"
#include "simulator/record/FieldTable.h"

namespace quovarn::sim {
namespace {

constexpr size_t kReplyBytes = 24;
constexpr size_t kCsrMax = 1024;
constexpr size_t kChainMax = 4096;
constexpr size_t kPageChain = 168;
constexpr size_t kPageBytes = kPageChain + kChainMax;
constexpr uint32_t kPageAddressBase = 0x10000000;
constexpr uint8_t kExtSecurity = 0x1F;

// Statuses of the certificate tool.
constexpr uint16_t kNoPendingExport = 0x80;
constexpr uint16_t kExportPending = 0x81;
constexpr uint16_t kBadChain = 0xC0;
constexpr uint16_t kCannotSeal = 0xC1;
constexpr uint16_t kSlotSealed = 0xC2;

// Firmware log codes of certificate operations.
constexpr uint32_t kLogSealed = 98;
constexpr uint32_t kLogImportFailed = 99;
constexpr uint32_t kLogLoaded = 100;
constexpr uint32_t kLogInvalidated = 101;

std::string certificateSlotKey(unsigned group, unsigned slot) { return std::to_string(group) + "/" + std::to_string(slot); }

// The page of a slot as its state stands: chain length at 10, flags at 12
// (bit 0 sealed, bit 2 a certificate; the description's "flags" instead
// when it gives them), the chain from 168.
std::vector<uint8_t> pageBody(const Json& slot)
{
    Record r(kPageBytes);
    const std::string state = descriptionValue(slot, "state", "empty");
    const std::vector<uint8_t> chain = bytesFromHex(descriptionValue(slot, "chain", ""));
    const size_t n = std::min(chain.size(), kChainMax);
    if (state != "empty") {
        r.u16(10, n);
        r.u8(12, 0x04 | (state == "sealed" ? 0x01 : 0x00));
        r.raw(kPageChain, chain.data(), n);
    }
    if (auto f = slot.find("flags"); f != slot.end())
        r.u8(12, numberFrom(*f) & 0xFF);
    return r.bytes();
}

// A slot's "iocStatus" answers every read of its page (0: the page).
void putPage(Hba& h, unsigned group, unsigned slot, const Json& s)
{
    const uint32_t address = kPageAddressBase + (group << 8) + slot;
    ConfigPage page = makeModelPage(0x0F, kExtSecurity, 0, address, 0, pageBody(s));
    const bool ownStatus = s.contains("iocStatus");
    if (ownStatus)
        page.iocStatus = static_cast<uint16_t>(numberFrom(s["iocStatus"]) & 0x7FFF);
    for (ConfigPage& p : h.configPages) {
        if (p.type == 0x0F && p.extType == kExtSecurity && p.number == 0 && p.address == address) {
            if (!ownStatus)
                page.iocStatus = p.iocStatus;
            p = std::move(page);
            return;
        }
    }
    h.configPages.push_back(std::move(page));
}

// Version texts "major.minor.update" of page 52.
bool versionOf(const Json& v, unsigned& major, unsigned& minor, unsigned& update)
{
    return v.is_string() && std::sscanf(v.get<std::string>().c_str(), "%u.%u.%u", &major, &minor, &update) == 3 &&
           major < 16 && minor < 16 && update < 16;
}

std::string hexLine(const std::vector<uint8_t>& b) { return hexOf(b.data(), b.size()); }

} // namespace

std::vector<uint8_t> simulatedCsr(uint8_t group, uint8_t slot, const std::vector<uint8_t>& subject, size_t length)
{
    static const char kHead[] = "-----BEGIN CERTIFICATE REQUEST-----\n";
    std::vector<uint8_t> csr(std::min(length, kCsrMax));
    const size_t n = subject.empty() ? 1 : subject.size();
    for (size_t i = 0; i < csr.size(); ++i) {
        if (i < sizeof kHead - 1) {
            csr[i] = static_cast<uint8_t>(kHead[i]);
            continue;
        }
        const unsigned s = subject.empty() ? 0u : subject[i % n];
        csr[i] = static_cast<uint8_t>('A' + (s + i + group * 7u + slot * 3u) % 26);
    }
    return csr;
}

void buildPlatformSecurityPages(Hba& h)
{
    auto it = h.fields.find("certificates");
    const bool model = it != h.fields.end() && it->is_object();
    Record p49(sizeof(mpi::ExtManufacturingPage49));
    if (model)
        p49.u16(offsetof(mpi::ExtManufacturingPage49, flags), descriptionNumber(*it, "protocolFlags", 0x4));
    h.configPages.push_back(makeModelPage(0x0F, mpi::kExtManufacturing, 49, 0, 0, p49.bytes()));
    if (!model)
        return;
    const Json& c = *it;

    using P50 = mpi::ExtManufacturingPage50;
    using R50 = mpi::ExtManufacturingPage50Record;
    const Json groups = descriptionValue(c, "groups", Json::array());
    Record p50(sizeof(P50));
    p50.u8(offsetof(P50, numSlotGroups), std::min<uint64_t>(descriptionNumber(c, "slotGroups", groups.size()), 0xFF));
    p50.u8(offsetof(P50, numSlots), std::min<uint64_t>(descriptionNumber(c, "slotsPerGroup", 1), 0xFF));
    p50.u8(offsetof(P50, numCertAlgoRecords), std::min<size_t>(groups.size(), 0xFF));
    for (size_t g = 0; g < groups.size() && g < std::size(P50{}.records); ++g) {
        const size_t at = offsetof(P50, records) + g * sizeof(R50);
        p50.u32(at + offsetof(R50, baseAsymAlgo), descriptionNumber(groups[g], "baseAlgo", 0x80));
        p50.u32(at + offsetof(R50, hashAlgo), descriptionNumber(groups[g], "hashAlgo", 0x2));
    }
    h.configPages.push_back(makeModelPage(0x0F, mpi::kExtManufacturing, 50, 0, 0, p50.bytes()));

    using P51 = mpi::ExtManufacturingPage51;
    using R51 = mpi::ExtManufacturingPage51Record;
    const Json measurements =
        descriptionValue(c, "measurements", Json::array({Json{{"standard", 1}, {"algorithm", 0x4}}}));
    Record p51(sizeof(P51));
    p51.u8(offsetof(P51, numMeasAlgoRecords), std::min<size_t>(measurements.size(), 0xFF));
    for (size_t i = 0; i < measurements.size() && i < std::size(P51{}.records); ++i) {
        const size_t at = offsetof(P51, records) + i * sizeof(R51);
        p51.u8(at + offsetof(R51, standard), descriptionNumber(measurements[i], "standard", 1));
        p51.u8(at + offsetof(R51, measurementAlgo), descriptionNumber(measurements[i], "algorithm", 0));
    }
    h.configPages.push_back(makeModelPage(0x0F, mpi::kExtManufacturing, 51, 0, 0, p51.bytes()));

    using P52 = mpi::ExtManufacturingPage52;
    using E52 = mpi::ExtManufacturingPage52Entry;
    const Json versions = descriptionValue(c, "spdmVersions", Json::array({"1.2.0"}));
    Record p52(sizeof(P52));
    p52.u8(offsetof(P52, numVersions), std::min<size_t>(versions.size(), 0xFF));
    for (size_t i = 0; i < versions.size() && i < std::size(P52{}.entries); ++i) {
        unsigned major = 0, minor = 0, update = 0;
        if (!versionOf(versions[i], major, minor, update))
            throw std::invalid_argument("certificates.spdmVersions: \"major.minor.update\", each below 16");
        const size_t at = offsetof(P52, entries) + i * sizeof(E52);
        p52.u8(at + offsetof(E52, update), update << 4);
        p52.u8(at + offsetof(E52, majorMinor), major << 4 | minor);
    }
    h.configPages.push_back(makeModelPage(0x0F, mpi::kExtManufacturing, 52, 0, 0, p52.bytes()));
}

bool rebuiltFromCertificates(const Hba& h, const ConfigPage& p)
{
    return p.model && p.iocStatus == 0 && p.type == 0x0F && p.extType == kExtSecurity && p.number == 0 &&
           h.fields.contains("certificates");
}

void loadSecurityModels(Hba& h)
{
    auto it = h.fields.find("certificates");
    if (it != h.fields.end() && it->is_object()) {
        // Every slot of the groups has its page; slots the model does not
        // name hold nothing.
        const Json& c = *it;
        const Json slots = descriptionValue(c, "slots", Json::object());
        const size_t described = descriptionValue(c, "groups", Json::array()).size();
        const uint64_t groupCount = std::min<uint64_t>(descriptionNumber(c, "slotGroups", described), 256);
        const uint64_t slotCount = std::min<uint64_t>(descriptionNumber(c, "slotsPerGroup", 1), 256);
        for (unsigned g = 0; g < groupCount; ++g)
            for (unsigned s = 0; s < slotCount; ++s)
                if (!slots.contains(certificateSlotKey(g, s)))
                    putPage(h, g, s, Json::object());
        for (auto& [key, slot] : slots.items()) {
            unsigned group = 0, number = 0;
            if (std::sscanf(key.c_str(), "%u/%u", &group, &number) == 2 && group < 256 && number < 256)
                putPage(h, group, number, slot);
        }
    }
    auto b = h.fields.find("boardMicrocontroller");
    if (b != h.fields.end() && b->is_object())
        b->erase("reserved");
}

void certificateTool(MpiRequest& req)
{
    Hba& h = req.hba();
    Record reply(kReplyBytes);
    reply.u8(0, 9);
    reply.u8(2, kReplyBytes / 4);
    reply.u8(3, mpi::kFunctionToolbox);
    req.reply(reply);
    auto model = h.fields.find("certificates");
    if (model == h.fields.end() || !model->is_object()) {
        req.status(mpi::kIocStatusInvalidFunction);
        req.note(" no-platform-security");
        return;
    }
    Json& c = *model;
    const auto group = static_cast<uint8_t>(req.field(12, 1));
    const auto slot = static_cast<uint8_t>(req.field(13, 1));
    const auto operation = static_cast<uint8_t>(req.field(14, 1));
    const Json groups = descriptionValue(c, "groups", Json::array());
    if (group >= descriptionNumber(c, "slotGroups", groups.size()) || slot >= descriptionNumber(c, "slotsPerGroup", 1)) {
        req.status(mpi::kIocStatusInvalidField);
        return;
    }
    const Json groupDesc = group < groups.size() ? groups[group] : Json::object();
    Json& s = c["slots"][certificateSlotKey(group, slot)];
    if (!s.is_object())
        s = Json::object();
    const std::string state = descriptionValue(s, "state", "empty");
    Simulator& sim = req.sim();
    const std::string dataHead = "mpidata ioc=" + std::to_string(h.ioc) + " tool=9 bytes=";
    if (!req.dataOut().empty())
        sim.trace(dataHead + hexLine(req.dataOut()));
    switch (operation) {
    case 1: { // export
        if (descriptionBit(s, "pendingExport", false)) {
            req.status(kExportPending);
            return;
        }
        const size_t n = std::min<size_t>(req.field(36, 4), req.dataOut().size());
        const std::vector<uint8_t> subject(req.dataOut().begin(), req.dataOut().begin() + n);
        const size_t length = std::min<size_t>(descriptionNumber(c, "csrLength", 64 + 2 * subject.size()), kCsrMax);
        std::vector<uint8_t> csr = simulatedCsr(group, slot, subject, length);
        reply.u32(20, csr.size());
        req.reply(reply);
        req.data(std::move(csr));
        s["pendingExport"] = true;
        s["subject"] = hexLine(subject);
        req.note(" csr=" + std::to_string(length));
        break;
    }
    case 2: { // import
        uint16_t status = 0;
        size_t length = 0;
        if (!descriptionBit(s, "pendingExport", false))
            status = kNoPendingExport;
        else if (state == "sealed")
            status = kSlotSealed;
        else if ((length = certificateChainLength(req.dataOut().data(), std::min(req.dataOut().size(), kChainMax),
                                                  spdmRootHashBytes(descriptionNumber(groupDesc, "hashAlgo", 2)))) == 0)
            status = kBadChain;
        else if ((req.field(16, 4) & 1) != 0 && !descriptionBit(groupDesc, "sealable", true))
            status = kCannotSeal;
        if (status != 0) {
            req.status(status);
            logCertificateEvent(sim, h, kLogImportFailed, slot, group);
            break;
        }
        const bool seal = (req.field(16, 4) & 1) != 0;
        s["chain"] = hexOf(req.dataOut().data(), length);
        s["state"] = seal ? "sealed" : "loaded";
        s.erase("pendingExport");
        logCertificateEvent(sim, h, kLogLoaded, slot, group);
        if (seal)
            logCertificateEvent(sim, h, kLogSealed, slot, group);
        req.note(std::string(" chain=") + std::to_string(length) + (seal ? " sealed" : ""));
        break;
    }
    case 3: // invalidate
        if (state == "sealed") {
            req.status(kSlotSealed);
            return;
        }
        s = Json{{"state", "empty"}};
        logCertificateEvent(sim, h, kLogInvalidated, slot, group);
        break;
    default: req.status(mpi::kIocStatusInvalidField); return;
    }
    putPage(h, group, slot, s);
    req.changed();
}

std::string describeCertificate(const std::vector<uint8_t>& f)
{
    char line[192];
    const auto at = [&f](size_t o, size_t w) { return static_cast<unsigned>(readLe(f.data(), f.size(), o, w)); };
    std::snprintf(line, sizeof line,
                  " tool=9 operation=%u group=%u slot=%u param=0x%08X hash=0x%08X format=0x%02X kind=0x%02X write=%u"
                  " read=%u",
                  at(14, 1), at(12, 1), at(13, 1), at(16, 4), at(20, 4), at(32, 1), at(33, 1), at(36, 4), at(40, 4));
    return line;
}

} // namespace quovarn::sim
