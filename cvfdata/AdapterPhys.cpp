// AdapterDataCvf: the controller's ports: connectors, SAS PHYs (address,
// port, connector, link speed, disabled state), PCIe lanes, the connector
// multiplexers, expander PHY counts and the PHY loopback diagnostic.

#include <cstring>
#include <string>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrBiosData.h"
#include "cvfdata/records/KrConfigPage.h"
#include "cvfdata/records/KrPhys.h"
#include "model/ModelDebug.h"
#include "runtime/json/Elements.h"
#include "transport/controller/Controller.h"
#include "transport/provider/LinuxCvfDataProvider.h"
#include "transport/request/DcmdCvfDpParams.h"
#include "transport/request/PassThroughParams.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpConnectors = 0x07030000;
constexpr uint32_t kOpPhyConnections = 0x07010000;
constexpr uint32_t kOpMuxRead = 0x07020100;
constexpr uint32_t kOpSetLinkSpeed = 0x07050000;
constexpr uint32_t kOpLaneConnections = 0x0C010000;
constexpr uint32_t kOpPhyLoopback = 0x01120600;
constexpr uint16_t kSetLinkSpeedByte = 1957;
constexpr uint8_t kSetLinkSpeedBit = 1;
constexpr uint8_t kSmpFrame = 7;
constexpr uint8_t kSmpDirection = 3;
constexpr uint32_t kSmpResponseSize = 1032;
constexpr size_t kReportGeneralPhys = 9;
constexpr uint32_t kOpMfcSet = 0x010E0202;
constexpr uint32_t kOpSasAddressSet = 0x010E0204;
// The SAS PHY error-counter page: extended page type 0x13, page 1, 28 bytes.
constexpr uint8_t kExtPageSasPhy = 0x13;
constexpr uint8_t kPhyErrorPage = 1;
constexpr uint16_t kPhyErrorPageLength = 28;
constexpr int32_t kPhysPerPageAddress = 8;

const KrSasConnectors* connectorRecord(const uint8_t* p) { return reinterpret_cast<const KrSasConnectors*>(p); }
const KrPhyConnections* phyRecord(const uint8_t* p) { return reinterpret_cast<const KrPhyConnections*>(p); }

// The counts a record reports, bounded by the entries it has room for.
uint32_t boundedCount(uint32_t reported, uint32_t room) { return reported < room ? reported : room; }

} // namespace

const char* AdapterDataCvf::GetSASPhyLinkSpeed(uint8_t code)
{
    switch (code) {
    case 0:
        return "No limit";
    case 1:
        return "1.5 Gbps";
    case 2:
        return "3.0 Gbps";
    case 4:
        return "6.0 Gbps";
    case 8:
        return "12.0 Gbps";
    case 16:
        return "22.5 Gbps";
    default:
        return "N/A";
    }
}

// ---- connectors

int AdapterDataCvf::getConnectors()
{
    modelDebug(3, "Entering AdapterDataCvf::getConnectors");
    int status = loadRecord(&connectors_, kOpConnectors, sizeof(KrSasConnectors));
    modelDebug(3, "Exiting AdapterDataCvf::getConnectors retCode = %d", status);
    return status;
}

int AdapterDataCvf::getConnectorCount(uint8_t* count)
{
    int status = getConnectors();
    if (status == 0)
        *count = static_cast<uint8_t>(boundedCount(connectorRecord(connectors_)->count, kMaxConnectors));
    return status;
}

int AdapterDataCvf::getConnectorLocation(uint8_t index, uint8_t* location)
{
    if (index >= kMaxConnectors)
        return -1;
    int status = getConnectors();
    if (status == 0)
        *location = connectorRecord(connectors_)->entry[index].location;
    return status;
}

int AdapterDataCvf::getConnectorName(uint8_t index, std::string** name)
{
    if (index >= kMaxConnectors) {
        *name = nullptr;
        return -1;
    }
    int status = getConnectors();
    if (status == 0) {
        const KrSasConnector& c = connectorRecord(connectors_)->entry[index];
        *name = new std::string(c.name, strnlen(c.name, sizeof c.name));
    }
    return status;
}

int AdapterDataCvf::getConnectorsValue(KrSasConnectors* record)
{
    int status = getConnectors();
    if (status == 0)
        std::memcpy(record, connectors_, sizeof(KrSasConnectors));
    return status;
}

// ---- PHYs

int AdapterDataCvf::getAllPhyConnections()
{
    modelDebug(3, "Entering AdapterDataCvf::getAllPhyConnections");
    // Released after a failed read like the other records, so a failure is
    // never answered later as a controller without PHYs.
    int status = loadRecord(&phyConnections_, kOpPhyConnections, sizeof(KrPhyConnections));
    modelDebug(3, "Exiting AdapterDataCvf::getAllPhyConnections retCode = %d", status);
    return status;
}

int AdapterDataCvf::getPhyCount(uint32_t* count)
{
    int status = getAllPhyConnections();
    if (status == 0)
        *count = boundedCount(phyRecord(phyConnections_)->count, kMaxPhys);
    return status;
}

int AdapterDataCvf::phyEntry(const char* name, int32_t phy, const KrPhyConnection** entry)
{
    modelDebug(3, "Entering AdapterDataCvf::%s phy = %d", name, phy);
    if (phy < 0 || phy >= static_cast<int32_t>(kMaxPhys))
        return -1;
    int status = getAllPhyConnections();
    if (status != 0)
        return status;
    *entry = &phyRecord(phyConnections_)->entry[phy];
    return 0;
}

int AdapterDataCvf::getPhyConnection(KrPhyConnection* out, uint8_t phy)
{
    const KrPhyConnection* e = nullptr;
    int status = phyEntry("getPhyConnection", phy, &e);
    if (status == 0)
        *out = *e;
    return status;
}

int AdapterDataCvf::getSASAddress(int32_t phy, uint64_t* address)
{
    const KrPhyConnection* e = nullptr;
    int status = phyEntry("getSASAddress", phy, &e);
    if (status == 0)
        *address = e->sasAddress;
    return status;
}

int AdapterDataCvf::getSASPortNumber(int32_t phy, uint32_t* port)
{
    const KrPhyConnection* e = nullptr;
    int status = phyEntry("getSASPortNumber", phy, &e);
    if (status == 0)
        *port = (e->portInfo >> kPhyPortShift) & kPhyPortMask;
    return status;
}

int AdapterDataCvf::getSASPortNumberValid(int32_t phy, uint32_t* valid)
{
    const KrPhyConnection* e = nullptr;
    int status = phyEntry("getSASPortNumberValid", phy, &e);
    if (status == 0)
        *valid = (e->portInfo >> kPhyPortValidBit) & 1u;
    return status;
}

int AdapterDataCvf::getConnectorIndex(int32_t phy, uint8_t* index)
{
    const KrPhyConnection* e = nullptr;
    int status = phyEntry("getConnectorIndex", phy, &e);
    if (status == 0)
        *index = e->connectorIndex;
    return status;
}

int AdapterDataCvf::getLinkSpeed(int32_t phy, int32_t* speed)
{
    const KrPhyConnection* e = nullptr;
    int status = phyEntry("getLinkSpeed", phy, &e);
    if (status == 0)
        *speed = static_cast<int32_t>((e->portInfo >> kPhyLinkSpeedShift) & kPhyLinkSpeedMask);
    return status;
}

int AdapterDataCvf::isPhyDisable(int32_t phy, bool* disabled)
{
    const KrPhyConnection* e = nullptr;
    int status = phyEntry("isPhyDisable", phy, &e);
    if (status == 0)
        *disabled = e->connectorIndex == kPhyDisabledConnector;
    return status;
}

int AdapterDataCvf::setLinkSpeed(uint8_t phy, uint8_t code)
{
    modelDebug(3, "Entering AdapterDataCvf::setLinkSpeed phy = %d, speed = %d", phy, code);
    Mailbox m;
    m.b[0] = phy;
    m.b[1] = code;
    int status = sendDcmd(getController(), kOpSetLinkSpeed, m, nullptr, 0);
    modelDebug(3, "Exiting AdapterDataCvf::setLinkSpeed retCode = %d", status);
    return status;
}

int AdapterDataCvf::isSetLinkSpeedSupported(bool* supported)
{
    return queryBit("isSetLinkSpeedSupported", kSetLinkSpeedByte, kSetLinkSpeedBit, supported);
}

// ---- PHY error counters

int AdapterDataCvf::sendPhyPage(int32_t phy, bool secondGeneration, uint8_t* page)
{
    modelDebug(3, "Entering AdapterDataCvf::%s phy = %d", secondGeneration ? "getConfigPageInfoMPI2" : "getConfigPageInfo",
               phy);
    if (page == nullptr)
        return -1;
    uint32_t count = 0;
    int status = getPhyCount(&count);
    if (status != 0)
        return status;
    if (count == 0 || phy < 0 || static_cast<uint32_t>(phy) > count - 1)
        return -1;
    uint8_t record[sizeof(KrSasConfigPageHead) + kPhyErrorPageLength] = {};
    static_assert(sizeof record == 59, "the PHY page record");
    auto* head = reinterpret_cast<KrSasConfigPageHead*>(record);
    head->action = kConfigActionReadCurrent;
    head->extPageLength = kPhyErrorPageLength;
    head->extPageType = kExtPageSasPhy;
    head->pageNumber = kPhyErrorPage;
    head->pageType = kConfigPageTypeExtended;
    head->pageAddress = static_cast<uint32_t>(phy);
    if (secondGeneration) {
        head->mpi2 = 1;
    } else if (phy >= kPhysPerPageAddress) {
        // The PHYs above 7 are addressed from PHY 8.
        head->upperPhys = 1;
        head->pageAddress = static_cast<uint32_t>(phy - kPhysPerPageAddress);
    }
    if (LinuxCvfDataProvider::getInstance() == nullptr)
        return -1;
    status = sendDcmd(getController(), kConfigPageOpcode, Mailbox(), record, sizeof record);
    if (status == 0)
        std::memcpy(page, record + sizeof(KrSasConfigPageHead), kPhyErrorPageLength);
    modelDebug(3, "Exiting AdapterDataCvf::sendPhyPage retCode = %d", status);
    return status;
}

int AdapterDataCvf::getConfigPageInfo(int32_t phy, uint8_t* page) { return sendPhyPage(phy, false, page); }

int AdapterDataCvf::getConfigPageInfoMPI2(int32_t phy, uint8_t* page) { return sendPhyPage(phy, true, page); }

// ---- the controller's SAS address

int AdapterDataCvf::getAdpSASAddress(uint64_t* address)
{
    modelDebug(3, "Entering AdapterDataCvf::getAdpSASAddress");
    int status = getMFCdata();
    if (status == 0)
        *address = le64(mfcData_ + offsetof(KrMfcData, sasAddress));
    return status;
}

int AdapterDataCvf::adpSetSASAdd(uint64_t address, bool secondGeneration)
{
    modelDebug(3, "Entering AdapterDataCvf::adpSetSASAdd secondGeneration = %d", secondGeneration ? 1 : 0);
    int status = 0;
    if (secondGeneration) {
        Mailbox m;
        m.u32(0, static_cast<uint32_t>(address >> 32));
        m.u32(4, static_cast<uint32_t>(address));
        status = sendDcmd(getController(), kOpSasAddressSet, m, nullptr, 0);
    } else {
        status = getMFCdata();
        if (status != 0)
            return status;
        for (size_t i = 0; i < 8; ++i)
            mfcData_[offsetof(KrMfcData, sasAddress) + i] = static_cast<uint8_t>(address >> (8 * i));
        status = sendDcmd(getController(), kOpMfcSet, Mailbox(), mfcData_, sizeof(KrMfcData));
    }
    // The held copy is read again on next use: after a change it carries the
    // firmware's new address, after a failed write never an address that was
    // not taken.
    delete[] mfcData_;
    mfcData_ = nullptr;
    modelDebug(3, "Exiting AdapterDataCvf::adpSetSASAdd retCode = %d", status);
    return status;
}

// ---- PCIe lanes

int AdapterDataCvf::getAllLaneConnectionInfo(KrPcieLaneConnections* record)
{
    modelDebug(3, "Entering AdapterDataCvf::getAllLaneConnectionInfo");
    int status = sendDcmd(getController(), kOpLaneConnections, Mailbox(), record, sizeof(KrPcieLaneConnections));
    modelDebug(3, "Exiting AdapterDataCvf::getAllLaneConnectionInfo retCode = %d", status);
    return status;
}

int AdapterDataCvf::getLaneConnectionInfo(KrLaneConnection* entry, uint8_t lane)
{
    KrPcieLaneConnections record = {};
    int status = getAllLaneConnectionInfo(&record);
    if (status == 0 && lane < boundedCount(record.count, kMaxPhys))
        *entry = record.entry[lane];
    return status;
}

// ---- multiplexers

int AdapterDataCvf::getMuxInfo()
{
    modelDebug(3, "Entering AdapterDataCvf::getMuxInfo");
    int status = loadRecord(&muxInfo_, kOpMuxRead, sizeof(KrMuxInfo));
    modelDebug(3, "Exiting AdapterDataCvf::getMuxInfo retCode = %d", status);
    return status;
}

int AdapterDataCvf::getMuxCount(uint8_t* count)
{
    int status = getMuxInfo();
    if (status == 0)
        *count = static_cast<uint8_t>(boundedCount(reinterpret_cast<KrMuxInfo*>(muxInfo_)->count, kMaxMux));
    return status;
}

int AdapterDataCvf::getMuxMode(uint8_t* mode, uint8_t mux)
{
    uint8_t count = 0;
    int status = getMuxCount(&count);
    if (status != 0)
        return status;
    if (mux >= count)
        return -1;
    *mode = reinterpret_cast<KrMuxInfo*>(muxInfo_)->mode[mux];
    return 0;
}

int AdapterDataCvf::setMuxMode(uint8_t mode, uint8_t mux)
{
    modelDebug(3, "Entering AdapterDataCvf::setMuxMode mode = %d, mux = %d", mode, mux);
    if (muxInfo_ == nullptr)
        return -1;
    uint8_t count = 0;
    int status = getMuxCount(&count);
    if (status != 0)
        return status;
    auto* record = reinterpret_cast<KrMuxInfo*>(muxInfo_);
    // A multiplexer in mode 0 cannot be switched, and 0 is no mode to switch to.
    if (mux >= count || mode == 0 || record->mode[mux] == 0)
        return -1;
    muxChanged_ = 1;
    record->mode[mux] = mode;
    return 0;
}

// ---- expanders

int AdapterDataCvf::GetExpanderNumPhy(uint64_t sasAddress, uint8_t* phys)
{
    modelDebug(3, "Entering AdapterDataCvf::GetExpanderNumPhy");
    uint8_t request[4] = {0x40, 0x00, 0x00, 0x00}; // SMP REPORT GENERAL
    auto* response = new uint8_t[kSmpResponseSize]();
    int status = -1;
    if (getController() != nullptr) {
        SMPCvfDpParams smp(kSmpFrame, sasAddress, kSmpDirection, request, response, sizeof request, kSmpResponseSize,
                           0, 64, 0, 0, 0, 0, 0);
        status = getController()->execute(&smp);
    }
    *phys = response[kReportGeneralPhys];
    delete[] response;
    modelDebug(3, "Exiting AdapterDataCvf::GetExpanderNumPhy retCode = %d", status);
    return status;
}

// ---- PHY loopback diagnostic

int AdapterDataCvf::startDiagPhyLoopBackTest(int32_t selector, json::Array* results, bool* passed)
{
    modelDebug(3, "Entering AdapterDataCvf::startDiagPhyLoopBackTest");
    *passed = true;
    uint32_t phys = 0;
    if (getPhyCount(&phys) != 0)
        return -1;
    const uint32_t length = phys * sizeof(KrPhyLoopbackResult) + sizeof(KrPhyLoopbackHead);
    auto* buffer = new uint8_t[length]();
    reinterpret_cast<KrPhyLoopbackHead*>(buffer)->length = length;
    DcmdMbox m;
    m.b[0] = static_cast<uint8_t>(selector);
    int status = -1;
    if (getController() != nullptr) {
        DcmdCvfDpPrvParams request(kOpPhyLoopback, m, buffer, length, 0, 0);
        status = getController()->execute(&request);
    }
    if (status == 0) {
        // Only the entries the buffer was sized for are read.
        const uint32_t count = boundedCount(reinterpret_cast<KrPhyLoopbackHead*>(buffer)->count, phys);
        for (uint32_t i = 0; i < count; ++i) {
            const auto* r = reinterpret_cast<const KrPhyLoopbackResult*>(buffer + sizeof(KrPhyLoopbackHead) +
                                                                         i * sizeof(KrPhyLoopbackResult));
            if ((r->flags & 1u) != 0)
                continue;
            if (r->failed != 0)
                *passed = false;
            json::Object o;
            o["Phy"] = json::Number(static_cast<long>(i));
            o["PhysicalLinkRate"] = json::String(GetSASPhyLinkSpeed(static_cast<uint8_t>(r->linkSpeed)));
            o["InvalidDword"] = json::Number(static_cast<long>(r->invalidDword));
            o["DisparityErrors"] = json::Number(static_cast<long>(r->disparityErrors));
            o["LossDwordSync"] = json::Number(static_cast<long>(r->lossDwordSync));
            o["PhyResetProblem"] = json::Number(static_cast<long>(r->phyResetProblem));
            if (results != nullptr)
                results->Insert(o);
        }
    }
    delete[] buffer;
    modelDebug(3, "Exiting AdapterDataCvf::startDiagPhyLoopBackTest retCode = %d", status);
    return status;
}

} // namespace quovarn
