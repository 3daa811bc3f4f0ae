#include "commands/phy/ITCtPhyCp.h"

#include "driver/CpController.h"
#include "hadrix/core/HxConfigPageRecord.h"
#include "hadrix/core/HxDcmdRecord.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hbadata/ITUtilsRequest.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quovarn {

using hadrix::HX_DCMD_INPUT_S;
using hadrix::KR_SAS_CONFIG_PAGE;

namespace {

constexpr std::uint8_t kExtSasPhy = 0x13;
constexpr std::uint8_t kExtSasDevice = 0x12;
constexpr std::uint8_t kExtSasIoUnit = 0x10;
constexpr std::uint8_t kExtPcieIoUnit = 0x1B;
constexpr std::uint8_t kExtPcieLink = 0x1E;
constexpr std::uint32_t kLinkForm = 0x10000000;
constexpr std::uint32_t kAllPhys = 500;
constexpr std::uint32_t kHead = hadrix::HX_SAS_CONFIG_PAGE_DATA;

// SAS IO unit page 0: entries of 20 bytes from 16 (PhyFlags 2, rate 3).
constexpr std::uint32_t kIo0Entries = 16;
constexpr std::uint32_t kIo0Entry = 20;
constexpr std::uint8_t kPhyDisabled = 0x08;
// SAS IO unit page 1: entries of 12 bytes from 20, PhyFlags at 2.
constexpr std::uint32_t kIo1Entries = 20;
constexpr std::uint32_t kIo1Entry = 12;
// SAS PHY page 0.
constexpr std::size_t kAttachedHandleAt = 12;
constexpr std::size_t kAttachedPhyAt = 14;
// SAS device page 0.
constexpr std::size_t kSasAddressAt = 12;
constexpr std::size_t kAccessStatusAt = 23;
constexpr std::size_t kDeviceInfoAt = 28;
constexpr std::size_t kPhysicalPortAt = 34;
// The event pages: the count at 12, entries of 8 bytes from 16.
constexpr std::size_t kEventCountAt = 12;
constexpr std::size_t kEventsAt = 16;
constexpr std::size_t kEventEntry = 8;


void text(json::Object& o, const char* name, const std::string& value)
{
    o[name] = json::TrivialType_T<std::string>(value);
}
void number(json::Object& o, const char* name, long value) { o[name] = json::TrivialType_T<long>(value); }

bool has(const parser::OptionQuery& q, int token) { return q.getTokenCount(token) > 0; }

std::string hex16(std::uint64_t v)
{
    char t[24];
    std::snprintf(t, sizeof t, "%.16llX", static_cast<unsigned long long>(v));
    return t;
}

std::string formatted(const char* format, long v)
{
    char t[32];
    std::snprintf(t, sizeof t, format, v);
    return t;
}

std::string invalidPhyNumber(std::uint32_t phy)
{
    char t[64];
    std::snprintf(t, sizeof t, "Invalid PHY Number %u. ", phy);
    return t;
}

// A page handed back by the utility layer, released when it goes.
struct OwnedPage {
    std::uint8_t* bytes = nullptr;
    std::uint16_t size = 0;
    OwnedPage() = default;
    OwnedPage(const OwnedPage&) = delete;
    OwnedPage& operator=(const OwnedPage&) = delete;
    ~OwnedPage() { delete[] bytes; }
};

int readPage(int kind, std::uint32_t ctrlId, std::uint8_t extType, std::uint8_t number, std::uint32_t address,
             OwnedPage& out)
{
    std::uint8_t* page = nullptr;
    std::uint16_t size = 0;
    const int code =
        ITUtils::GetConfigPageByPagenum(kind, ctrlId, kPageTypeExtended, extType, number, &page, &size, address);
    if (code != 0) {
        delete[] page;
        return code;
    }
    out.bytes = page;
    out.size = size;
    return 0;
}

// One page record of request 6/3 for SAS PHY page 1 or SAS IO unit page 1.
struct PageRequest {
    std::vector<std::uint8_t> record;

    PageRequest(std::size_t bytes, std::uint8_t action, std::uint8_t extType, std::uint8_t version,
                std::uint8_t number, std::uint32_t address)
        : record(bytes, 0)
    {
        KR_SAS_CONFIG_PAGE h;
        std::memset(&h, 0, sizeof h);
        h.action = action;
        h.reserved1[0] = 1;
        h.extPageType = extType;
        h.reserved7[13] = version; // byte 20: the page version
        h.pageNumber = number;
        h.pageType = kPageTypeExtended;
        h.pageAddress = address;
        std::memcpy(record.data(), &h, sizeof h);
    }
    KR_SAS_CONFIG_PAGE head() const
    {
        KR_SAS_CONFIG_PAGE h;
        std::memcpy(&h, record.data(), sizeof h);
        return h;
    }
    void setLengths(std::uint16_t extWords, std::uint8_t words)
    {
        KR_SAS_CONFIG_PAGE h = head();
        h.extPageLength = extWords;
        h.pageLength = words;
        std::memcpy(record.data(), &h, sizeof h);
    }
    void setAction(std::uint8_t action) { record[0] = action; }
    std::uint8_t* page() { return record.data() + kHead; }
    std::size_t pageBytes() const { return record.size() - kHead; }

    int send(int kind, std::uint32_t ctrlId)
    {
        HadrixItDp* dp = hba::flavourOf(kind);
        if (dp == nullptr)
            return -1;
        HX_DCMD_INPUT_S input;
        std::memset(&input, 0, sizeof input);
        input.dataTransferLength = static_cast<std::uint32_t>(record.size());
        input.opcode = hadrix::KR_DCMD_SAS_CONFIG_PAGE;
        input.mbox[4] = 3; // byte 12 of the input
        input.pData = record.data();
        HX_LIB_REQUEST r = hba::libRequest(hadrix::HX_PASSTHRU_CMD_TYPE, 3, ctrlId,
                                           reinterpret_cast<std::uint8_t*>(&input), sizeof input);
        r.cmdParam_1b[0] = 1;
        return hba::send(dp, r);
    }
};

int sendPhyOperation(int kind, std::uint32_t ctrlId, std::uint8_t operation, std::uint32_t phy)
{
    HadrixItDp* dp = hba::flavourOf(kind);
    if (dp == nullptr)
        return -1;
    HX_LIB_REQUEST r = hba::libRequest(hadrix::HX_CTRL_CMD_TYPE, hadrix::HX_RESET_PHY_LINK, ctrlId, nullptr, 0);
    r.cmdParam_1b[0] = operation;
    r.cmdParam_1b[1] = static_cast<std::uint8_t>(phy);
    return hba::send(dp, r);
}

} // namespace

const ITCtPhyCp::EventName ITCtPhyCp::kSasPhyEvents[] = {
    {0x00, "Disabled"},       {0x01, "Invalid Dword"},   {0x02, "Disparity Error"}, {0x03, "Loss Dword Sync"},
    {0x04, "Phy Rst Problem"}, {0x05, "Elast. Overflow"}, {0x06, "Rx Error"},        {0x20, "Rx Addr Frame"},
    {0x21, "TxAC Open Rej"},  {0x22, "RxAC Open Rej"},   {0x23, "TxRC Open Rej"},   {0x24, "RxRC Open Rej"},
    {0x25, "RxAIP Partial"},  {0x26, "RxAIP Connect"},   {0x27, "Tx Break"},        {0x28, "Rx Break"},
    {0x29, "Break Timeout"},  {0x2A, "Connection"},      {0x2B, "PeakTx Pathway"},  {0x2C, "PeakTx ARB Wait"},
    {0x2D, "Peak ARB Wait"},  {0x2E, "Peak Conn."},      {0x40, "Tx SSP Frame"},    {0x41, "Rx SSP Frame"},
    {0x42, "Tx SSP Error"},   {0x43, "Rx SSP Error"},    {0x44, "Tx Cr. Block"},    {0x45, "Rx Cr. Block"},
    {0x50, "Tx SATA Frame"},  {0x51, "Rx SATA Frame"},   {0x52, "SATA Overflow"},   {0x60, "Tx SMP Frame"},
    {0x61, "Rx SMP Frame"},   {0x63, "SMP Errors"},      {0xD0, "Hotplug Timeout"}, {0xD1, "Misal. Mux Pri"},
    {0xD2, "Rx AIP"},         {0x00, nullptr},
};

const ITCtPhyCp::EventName ITCtPhyCp::kPcieLinkEvents[] = {
    {0x00, "No Event"},
    {0x01, "Correctable error"},
    {0x02, "Non-Fatal error"},
    {0x03, "Fatal error"},
    {0x04, "Data link error"},
    {0x05, "Transaction layer error"},
    {0x06, "TLP_ECRC error"},
    {0x07, "Poisoned TLP"},
    {0x08, "Received NAK DLLP"},
    {0x09, "Sent NAK DLLP"},
    {0x0A, "LTSSM recovery state"},
    {0x0B, "LTSMM Rx L0S state"},
    {0x0C, "LTSSM Tx L0S state"},
    {0x0D, "LTSSM L1 state"},
    {0x0E, "LTSSM disabled state"},
    {0x0F, "LTSSM hot reset state"},
    {0x10, "System error"},
    {0x11, "Decode error"},
    {0x12, "Disparity error"},
    {0x00, nullptr},
};

CommandProcessor* ITCtPhyCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITCtPhyCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITCtPhyCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_CTRL_PHYINFO});
}

std::string ITCtPhyCp::GetSASPhyLinkSpeed(std::uint8_t code)
{
    debugPrint(3, "Entering ITCtPhyCp::GetSASPhyLinkSpeed linkSpeed=%d", code);
    switch (code) {
    case 0: return "Unknown";
    case 1: return "Phy disabled";
    case 2: return "Link Down";
    case 8: return "1.5 Gbps";
    case 9: return "3.0 Gbps";
    case 10: return "6.0 Gbps";
    case 11: return "12.0 Gbps";
    default: return "N/A";
    }
}

std::string ITCtPhyCp::getEventName(const EventName* table, std::uint8_t code, const char* prefix)
{
    for (const EventName* e = table; e->name != nullptr; ++e)
        if (e->code == code)
            return e->name;
    char t[48];
    std::snprintf(t, sizeof t, "%s #%02x", prefix, code);
    return t;
}

std::string ITCtPhyCp::getErrorCounterLegend()
{
    return "PhyNo-Phy Number |InvalDwdCnt-Invalid Dword count | RungDispartyErrCnt-Running Disparity error count\n"
           "LosOfDwrdSynCnt-Loss of Dword synchronization count | PhyResetPrbCnt-Phy reset problem count\n";
}

bool ITCtPhyCp::phyPage0Usable(const std::uint8_t* page, std::uint16_t bytes)
{
    return page != nullptr && bytes > kAttachedPhyAt;
}

bool ITCtPhyCp::devicePage0Usable(const std::uint8_t* page, std::uint16_t bytes)
{
    return page != nullptr && bytes > kPhysicalPortAt;
}

int ITCtPhyCp::readPhyPage0(int kind, std::uint32_t ctrlId, std::uint32_t phy, std::uint8_t** page,
                            std::uint16_t* bytes)
{
    *page = nullptr;
    *bytes = 0;
    std::uint8_t* p = nullptr;
    std::uint16_t size = 0;
    int code = ITUtils::GetConfigPageByPagenum(kind, ctrlId, kPageTypeExtended, kExtSasPhy, 0, &p, &size, phy);
    // A page too short for the attached device's fields is not read.
    if (code == 0 && !phyPage0Usable(p, size))
        code = -1;
    if (code != 0) {
        delete[] p;
        return code;
    }
    *page = p;
    *bytes = size;
    return 0;
}

int ITCtPhyCp::readDevicePage0(int kind, std::uint32_t ctrlId, std::uint16_t handle, std::uint8_t** page,
                               std::uint16_t* bytes)
{
    *page = nullptr;
    *bytes = 0;
    std::uint8_t* p = nullptr;
    std::uint16_t size = 0;
    int code = ITUtils::GetConfigPageByPagenum(kind, ctrlId, kPageTypeExtended, kExtSasDevice, 0, &p, &size,
                                               kPageAddressByHandle | handle);
    if (code == 0 && !devicePage0Usable(p, size))
        code = -1;
    if (code != 0) {
        delete[] p;
        return code;
    }
    *page = p;
    *bytes = size;
    return 0;
}

void ITCtPhyCp::buildPhyInfoRow(json::Object& row, std::uint32_t phy, const std::string& linkSpeed, bool disabled,
                                const PhyPages& pages, bool allFormat, bool collection)
{
    row.Clear();
    number(row, "PhyNo", static_cast<long>(phy));
    text(row, "SASLinkSpeed", linkSpeed);
    text(row, "HBASASADDR",
         devicePage0Usable(pages.own, pages.ownBytes) ? hex16(hba::le64(pages.own + kSasAddressAt)) : "-");
    text(row, "Enbl", disabled ? "N" : "Y");

    // Without SAS PHY page 0 the attached handle and PHY are unknown: the
    // PHY shows as one without an attached device.
    const bool phyRead = phyPage0Usable(pages.phy0, pages.phy0Bytes);
    const std::uint16_t handle = phyRead ? hba::le16(pages.phy0 + kAttachedHandleAt) : 0;
    const bool attached = phyRead && handle != 0 && devicePage0Usable(pages.attached, pages.attachedBytes);
    static const char* const kAttachedColumns[] = {"APhy", "AhDH", "AhDevAddr", "Port", "Vendor", "SMPT",
                                                   "SMPI", "STPT", "STPI", "SSPT", "SSPI", "SEPDI",
                                                   "ATAPT", "DIRAD", "SATAH", "SATAE", "DTYPE", "ABS"};
    if (!attached) {
        for (const char* column : kAttachedColumns)
            text(row, column, "-");
        return;
    }
    const std::uint8_t* a = pages.attached;
    const std::uint32_t info = hba::le32(a + kDeviceInfoAt);
    auto bit = [info](std::uint32_t mask) { return std::string((info & mask) != 0 ? "1" : "0"); };
    text(row, "APhy", formatted(allFormat && !collection ? "%d" : "%2d", pages.phy0[kAttachedPhyAt]));
    text(row, "AhDH", formatted("%04lx", handle));
    text(row, "AhDevAddr", hex16(hba::le64(a + kSasAddressAt)));
    text(row, "Port", formatted("%d", a[kPhysicalPortAt]));
    // DeviceInfo bit 12: a device of the HBA's maker.
    text(row, "Vendor", (info & 0x1000) != 0 ? "Korvel" : "-");
    text(row, "SMPT", bit(0x100));
    text(row, "SMPI", bit(0x10));
    text(row, "STPT", bit(0x200));
    text(row, "STPI", bit(0x20));
    text(row, "SSPT", bit(0x400));
    text(row, "SSPI", bit(0x40));
    text(row, "SEPDI", bit(0x4000));
    text(row, "ATAPT", bit(0x2000));
    text(row, "DIRAD", bit(0x800));
    text(row, "SATAH", bit(0x08));
    text(row, "SATAE", bit(0x80));
    text(row, "DTYPE", formatted("%d", static_cast<long>(info & (collection ? 3u : 7u))));
    text(row, "ABS", (a[kAccessStatusAt] & 7) != 0 ? "Y" : "N");
}

// ---- rows -----------------------------------------------------------------

void ITCtPhyCp::addPhyInfoRow(std::uint32_t phy, const std::string& linkSpeed, bool disabled, const PhyPages& pages,
                              bool allFormat)
{
    buildPhyInfoRow(tableRow_, phy, linkSpeed, disabled, pages, allFormat, false);
    mainTable_.Insert(tableRow_);
}

void ITCtPhyCp::addPhyErrorCounterRow(std::uint32_t phy, std::uint32_t invalidDword, std::uint32_t disparity,
                                      std::uint32_t lossSync, std::uint32_t resetProblem)
{
    tableRow_.Clear();
    number(tableRow_, "PhyNo", static_cast<long>(phy));
    number(tableRow_, "InvldDwrdCount", static_cast<long>(invalidDword));
    number(tableRow_, "RungDispartyErrCnt", static_cast<long>(disparity));
    number(tableRow_, "LosOfDwrdSynCnt", static_cast<long>(lossSync));
    number(tableRow_, "PhyResetPrbCnt", static_cast<long>(resetProblem));
    mainTable_.Insert(tableRow_);
}

void ITCtPhyCp::addPcieLinkErrorRow(std::uint32_t link, std::uint32_t correctable, std::uint32_t nonFatal,
                                    std::uint32_t fatal)
{
    tableRow_.Clear();
    number(tableRow_, "LinkNo", static_cast<long>(link));
    number(tableRow_, "Correctable Error Count", static_cast<long>(correctable));
    number(tableRow_, "Non Fatal Error Count", static_cast<long>(nonFatal));
    number(tableRow_, "Fatal Error Count", static_cast<long>(fatal));
    pcieErrorTable_.Insert(tableRow_);
}

void ITCtPhyCp::addPhyEventRow(std::uint32_t phy, const std::string& name, std::uint32_t info)
{
    tableRow_.Clear();
    number(tableRow_, "Phy No", static_cast<long>(phy));
    text(tableRow_, "Event Data", name);
    char t[16];
    std::snprintf(t, sizeof t, "0x%08x", info);
    text(tableRow_, "Event Info", t);
    sasEventTable_.Insert(tableRow_);
}

void ITCtPhyCp::addLinkEventRow(std::uint32_t link, const std::string& name, std::uint32_t info)
{
    tableRow_.Clear();
    number(tableRow_, "Link No", static_cast<long>(link));
    text(tableRow_, "Event Data", name);
    char t[16];
    std::snprintf(t, sizeof t, "0x%08x", info);
    text(tableRow_, "Event Info", t);
    pcieEventTable_.Insert(tableRow_);
}

void ITCtPhyCp::addPhyStatusRow(std::uint32_t phy, int code, const std::string& message)
{
    statusRow_.Clear();
    number(statusRow_, "PhyNo", static_cast<long>(phy));
    text(statusRow_, "Status", code != 0 ? "Failure" : "Success");
    number(statusRow_, "ErrCd", code);
    text(statusRow_, "ErrMsg", message);
    ownStatus_.Insert(statusRow_);
}

void ITCtPhyCp::addLinkStatusRow(std::uint32_t link, int code, const std::string& message)
{
    statusRow_.Clear();
    number(statusRow_, "Link No", static_cast<long>(link));
    text(statusRow_, "Status", code != 0 ? "Failure" : "Success");
    number(statusRow_, "ErrCd", code);
    text(statusRow_, "ErrMsg", message);
    ownStatus_.Insert(statusRow_);
}

void ITCtPhyCp::addPathStatusRow(const std::string& path, const std::string& message, int code)
{
    json::Object row;
    text(row, "Phy", path);
    text(row, "Status", code != 0 ? "Failure" : "Success");
    number(row, "ErrCd", code);
    text(row, "ErrMsg", code != 0 ? message : "-");
    detailedStatus->Insert(row);
}

void ITCtPhyCp::addPhyOperationRow(int code, std::uint32_t phy, const std::string& operation,
                                   const std::string& message)
{
    if (code != 0) {
        statusRow_.Clear();
        number(statusRow_, "PhyNo", static_cast<long>(phy));
        text(statusRow_, "Operation", operation);
        text(statusRow_, "Status", "Failed");
        text(statusRow_, "ErrMsg", message);
        number(statusRow_, "ErrCd", code);
        return;
    }
    tableRow_.Clear();
    number(tableRow_, "PhyNo", static_cast<long>(phy));
    if (!operation.empty())
        text(tableRow_, "Operation", operation);
    text(tableRow_, "Description", "Success");
}

void ITCtPhyCp::addLinkTestRow(std::uint32_t phy, bool passed)
{
    tableRow_.Clear();
    number(tableRow_, "PhyNo", static_cast<long>(phy));
    text(tableRow_, "Link_Test", passed ? "Passed" : "Failed");
    mainTable_.Insert(tableRow_);
}

// ---- process ----------------------------------------------------------------

std::string ITCtPhyCp::phyPath(std::uint32_t phy) const
{
    char t[32];
    std::snprintf(t, sizeof t, "/c%d/p%u", ctrlNumber_, phy);
    return t;
}

const std::uint8_t* ITCtPhyCp::ioUnitEntry(std::uint32_t phy) const
{
    if (ioUnit0_ == nullptr || phy >= 0xFFFF ||
        kIo0Entries + kIo0Entry * (static_cast<std::uint64_t>(phy) + 1) > ioUnit0Bytes_)
        return nullptr;
    return ioUnit0_ + kIo0Entries + kIo0Entry * phy;
}

void ITCtPhyCp::ownStatusOverShared()
{
    if (!ownStatus_.Empty())
        *detailedStatus = ownStatus_;
}

const char* ITCtPhyCp::answerBeforeSending(const CmdObject& command, unsigned idType)
{
    const parser::OptionQuery q(command.getOptionList());
    if (has(q, parser::TOKEN_ALL))
        return hba::kUnsupportedCommandSmall;
    // The PHY state, the resets and the error log clear are served by the
    // IT flavour only.
    const bool changes = has(q, parser::TOKEN_STATE) || has(q, parser::TOKEN_RESET) || has(q, parser::TOKEN_HARD) ||
                         has(q, parser::TOKEN_ERRORLOG);
    if (changes && idType == hba::kKindIr3)
        return hba::kUnsupportedCommandCapital;
    if (has(q, parser::TOKEN_PHY_LINK_SPEED) && !has(q, parser::TOKEN_COMPARE))
        return hba::kUnsupportedCommandSmall;
    return nullptr;
}

int ITCtPhyCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITCtPhyCp::process");
    hba_ = hba::identityOf(controller);
    ctrlNumber_ = getCurrentCtrlNumber();
    phyCounter_ = 0;

    const parser::OptionQuery q(command->getOptionList());
    std::vector<std::uint32_t> phys;
    for (int n = 0; n < q.getTokenCount(parser::TOKEN_OBJ_PHY); ++n)
        phys.push_back(static_cast<std::uint32_t>(parser::getKeyValueInt(q.getKeyValue(parser::TOKEN_OBJ_PHY, n))));
    const bool all = !phys.empty() && phys.front() == kAllPhys;

    if (const char* answer = answerBeforeSending(*command, static_cast<unsigned>(hba_.kind)))
        return handleOuput(-1, answer);

    debugPrint(3, "ITCtPhyCp::process - Getting SASIOUnitPage0 ...");
    std::uint8_t* io0 = nullptr;
    std::uint32_t io0Bytes = 0;
    int code = ITUtils::GetSasIoUnitPage0(controller, &io0, &io0Bytes);
    debugPrint(3, "ITCtPhyCp::process - Getting SASIOUnitPage0 retCode:%d", code);
    std::unique_ptr<std::uint8_t[]> io0Owner(io0);
    if (code != 0)
        return handleOuput(code, "Unable to retrieve SASIOUnitPage0 information");
    if (io0 == nullptr)
        return handleOuput(-1, "Unable to retrieve SASIOUnitPage0 information");
    ioUnit0_ = io0;
    ioUnit0Bytes_ = io0Bytes;

    std::uint8_t mfg5[32] = {};
    code = ITUtils::GetManufacturingPage5(hba_.kind, hba_.ctrlId, mfg5);
    if (code != 0) {
        ioUnit0_ = nullptr;
        return handleOuput(code, "Unable to retrieve man page information");
    }
    const std::uint32_t count = mfg5[4];
    debugPrint(3, "ITCtPhyCp::process - Total phys:%d", count);

    int result = 0;
    if (has(q, parser::TOKEN_PHY_ERROR_COUNTERS)) {
        debugPrint(3, "ITCtPhyCp::process - Request for PHY error counters");
        result = showErrorCounters(phys, all, count);
    } else if (has(q, parser::TOKEN_PHY_EVENTS)) {
        debugPrint(3, "ITCtPhyCp::process - Request for PHY events");
        result = showEvents(phys, all, count);
    } else if (has(q, parser::TOKEN_STATE)) {
        const parser::KeyValue* state = q.getKeyValue(parser::TOKEN_STATE, 0);
        result = setState(state != nullptr ? state->getValue() : std::string(), phys, all, count);
    } else if (has(q, parser::TOKEN_RESET) || has(q, parser::TOKEN_HARD) || has(q, parser::TOKEN_ERRORLOG)) {
        result = reset(has(q, parser::TOKEN_HARD), has(q, parser::TOKEN_ERRORLOG), phys, all, count);
    } else if (has(q, parser::TOKEN_PHY_SHOW)) {
        result = showPhys(phys, all, count);
    } else if (has(q, parser::TOKEN_COMPARE)) {
        const parser::KeyValue* speed = q.getKeyValue(parser::TOKEN_PHY_LINK_SPEED, 0);
        result = compare(speed != nullptr ? parser::getKeyValueInt(speed) : -1, phys, all, count);
    } else {
        result = handleOuput(-1, hba::kUnsupportedCommandSmall);
    }
    ioUnit0_ = nullptr;
    return result;
}

int ITCtPhyCp::showEnd(int code, bool legend)
{
    ownStatusOverShared();
    if (!mainTable_.Empty()) {
        (*responseData)["Test Link State"] = mainTable_;
        if (legend)
            (*responseData)["Legacy Message"] = json::TrivialType_T<std::string>(ITUtils::getPhyLegend());
    }
    debugPrint(3, "Exiting ITCtPhyCp::process");
    return handleOuput(code, "");
}

// ---- the PHY show -------------------------------------------------------------

int ITCtPhyCp::showPhys(const std::vector<std::uint32_t>& phys, bool all, std::uint32_t count)
{
    std::vector<std::uint32_t> order;
    if (all) {
        for (std::uint32_t i = 0; i < count; ++i)
            order.push_back(i);
    } else {
        order = phys;
    }
    bool failed = false;
    for (std::uint32_t phy : order) {
        const std::string path = phyPath(phy);
        if (!all && phy >= count) {
            addPathStatusRow(path, "Invalid phy", -1);
            failed = true;
            continue;
        }
        const std::uint8_t* entry = ioUnitEntry(phy);
        // pall covers the PHYs the page holds; a listed PHY beyond it fails.
        if (entry == nullptr) {
            if (!all) {
                addPathStatusRow(path, "Failed to get Phy information", -1);
                failed = true;
            }
            continue;
        }
        std::uint8_t* p0 = nullptr;
        std::uint16_t p0Bytes = 0;
        std::uint8_t* own = nullptr;
        std::uint16_t ownBytes = 0;
        std::uint8_t* att = nullptr;
        std::uint16_t attBytes = 0;
        const bool pRead = readPhyPage0(hba_.kind, hba_.ctrlId, phy, &p0, &p0Bytes) == 0;
        std::unique_ptr<std::uint8_t[]> p0Owner(p0);
        const bool hRead =
            readDevicePage0(hba_.kind, hba_.ctrlId, static_cast<std::uint16_t>(phy + 1), &own, &ownBytes) == 0;
        std::unique_ptr<std::uint8_t[]> ownOwner(own);
        std::unique_ptr<std::uint8_t[]> attOwner;
        bool aRead = false;
        auto readAttached = [&]() {
            if (!pRead)
                return;
            aRead = readDevicePage0(hba_.kind, hba_.ctrlId, hba::le16(p0 + kAttachedHandleAt), &att, &attBytes) == 0;
            attOwner.reset(att);
        };
        if (all)
            readAttached();
        if ((all && !pRead && !hRead && !aRead) || (!all && !pRead && !hRead)) {
            addPathStatusRow(path, "Failed to get Phy information", -1);
            failed = true;
            continue;
        }
        if (!all)
            readAttached();
        PhyPages pages;
        pages.phy0 = p0;
        pages.phy0Bytes = p0Bytes;
        pages.own = own;
        pages.ownBytes = ownBytes;
        pages.attached = aRead ? att : nullptr;
        pages.attachedBytes = aRead ? attBytes : 0;
        addPhyInfoRow(phy, GetSASPhyLinkSpeed(static_cast<std::uint8_t>(entry[3] >> 4)),
                      (entry[2] & kPhyDisabled) != 0, pages, all);
    }
    return showEnd(failed ? -1 : 0, true);
}

// ---- error counters -------------------------------------------------------------

int ITCtPhyCp::GetPhyLinkErrorStat(std::uint32_t phy)
{
    debugPrint(3, "Entering ITCtPhyCp::GetPhyLinkErrorStat");
    PageRequest header(59, kPageActionHeader, kExtSasPhy, 1, 1, phy);
    header.setLengths(0, 4);
    int code = header.send(hba_.kind, hba_.ctrlId);
    if (code != 0) {
        debugPrint(4, "ITCtPhyCp::GetPhyLinkErrorStat - Error reading phy error counters");
        addPhyStatusRow(phy, code, "error reading phy error counters");
        return code;
    }
    const std::uint8_t words = static_cast<std::uint8_t>(header.head().extPageLength & 0xFF);
    PageRequest current(4u * words + kHead, kPageActionReadCurrent, kExtSasPhy, 1, 1, phy);
    current.setLengths(0, words);
    code = current.send(hba_.kind, hba_.ctrlId);
    // The four counters end at byte 28 of the page.
    if (code == 0 && current.pageBytes() < 28)
        code = -1;
    if (code != 0) {
        addPhyStatusRow(phy, code, "error reading phy error counters");
        return code;
    }
    const std::uint8_t* p = current.page();
    addPhyErrorCounterRow(phy, hba::le32(p + 12), hba::le32(p + 16), hba::le32(p + 20), hba::le32(p + 24));
    debugPrint(3, "Exiting ITCtPhyCp::GetPhyLinkErrorStat");
    return 0;
}

int ITCtPhyCp::GetPCIELinkErrorStat()
{
    for (std::uint32_t link = 0; link <= 255; ++link) {
        OwnedPage page;
        if (readPage(hba_.kind, hba_.ctrlId, kExtPcieLink, 1, kLinkForm | link, page) != 0)
            continue;
        // FatalErrorCount ends at byte 22.
        if (page.bytes == nullptr || page.size < 22)
            continue;
        addPcieLinkErrorRow(link, hba::le32(page.bytes + 12), hba::le16(page.bytes + 16),
                            hba::le16(page.bytes + 20));
    }
    return 0;
}

int ITCtPhyCp::showErrorCounters(const std::vector<std::uint32_t>& phys, bool all, std::uint32_t count)
{
    const char* description = "Show Phy Error Counters";
    int code = 0;
    if (all) {
        for (std::uint32_t phy = 0; phy < count; ++phy)
            if (GetPhyLinkErrorStat(phy) != 0)
                code = -1;
        GetPCIELinkErrorStat();
    } else {
        for (std::uint32_t phy : phys) {
            if (phy >= count) {
                addPhyStatusRow(phy, -1, invalidPhyNumber(phy));
                code = -1;
            } else if (GetPhyLinkErrorStat(phy) != 0) {
                code = -1;
            }
        }
    }
    ownStatusOverShared();
    if (!mainTable_.Empty()) {
        (*responseData)["Phy Info"] = mainTable_;
        if (!pcieErrorTable_.Empty())
            (*responseData)["Link Info"] = pcieErrorTable_;
        (*responseData)["Legacy Message"] = json::TrivialType_T<std::string>(getErrorCounterLegend());
    }
    return handleOuput(code, description);
}

// ---- events -----------------------------------------------------------------------

int ITCtPhyCp::GetPhyLinkEventStat(std::uint32_t phy)
{
    debugPrint(3, "Entering ITCtPhyCp::GetPhyLinkEventStat");
    OwnedPage page;
    const int code = readPage(hba_.kind, hba_.ctrlId, kExtSasPhy, 2, phy, page);
    if (code != 0)
        return code;
    const std::size_t stated = page.size > kEventCountAt ? page.bytes[kEventCountAt] : 0;
    // Only the entries the page holds are walked, whatever count it states.
    const std::size_t held = page.size > kEventsAt ? (page.size - kEventsAt) / kEventEntry : 0;
    const std::size_t walked = std::min(stated, held);
    if (walked == 0) {
        addPhyStatusRow(phy, -1, "SAS Phy Events are not configured");
        return -1;
    }
    int r = 0;
    for (std::size_t i = 0; i < walked; ++i) {
        const std::uint8_t* e = page.bytes + kEventsAt + kEventEntry * i;
        if (e[0] == 0) {
            r = -1;
            continue;
        }
        addPhyEventRow(phy, getEventName(kSasPhyEvents, e[0], "Event"), hba::le32(e + 4));
        r = 0;
    }
    if (r == -1) {
        addPhyStatusRow(phy, -1, "SAS Phy Events are not configured");
        return -1;
    }
    debugPrint(3, "Exiting ITCtPhyCp::GetPhyLinkEventStat");
    return 0;
}

int ITCtPhyCp::GetPCIELinkEventStat(std::uint32_t link)
{
    debugPrint(3, "Entering ITCtPhyCp::GetPCIELinkEventStat");
    OwnedPage page;
    const int code = readPage(hba_.kind, hba_.ctrlId, kExtPcieLink, 2, kLinkForm | link, page);
    if (code != 0)
        return code;
    const std::size_t stated = page.size > kEventCountAt ? page.bytes[kEventCountAt] : 0;
    const std::size_t held = page.size > kEventsAt ? (page.size - kEventsAt) / kEventEntry : 0;
    const std::size_t walked = std::min(stated, held);
    if (walked == 0) {
        addLinkStatusRow(link, -1, "PCIe Link Events are not configured");
        return -1;
    }
    for (std::size_t i = 0; i < walked; ++i) {
        const std::uint8_t* e = page.bytes + kEventsAt + kEventEntry * i;
        if (e[0] != 0)
            addLinkEventRow(link, getEventName(kPcieLinkEvents, e[0], "Event"), hba::le32(e + 4));
    }
    debugPrint(3, "Exiting ITCtPhyCp::GetPCIELinkEventStat");
    return 0;
}

int ITCtPhyCp::showEvents(const std::vector<std::uint32_t>& phys, bool all, std::uint32_t count)
{
    const char* description = "Show Phy Events";
    int code = 0;
    std::uint32_t lastLink = 99;
    std::vector<std::uint32_t> order;
    if (all) {
        for (std::uint32_t i = 0; i < count; ++i)
            order.push_back(i);
    } else {
        order = phys;
    }
    for (std::uint32_t phy : order) {
        if (!all && phy >= count) {
            addPhyStatusRow(phy, -1, invalidPhyNumber(phy));
            code = -1;
            continue;
        }
        if (GetPhyLinkEventStat(phy) != 0)
            code = -1;
        OwnedPage lanes;
        if (readPage(hba_.kind, hba_.ctrlId, kExtPcieIoUnit, 0, 0, lanes) != 0)
            continue;
        // A PHY without an entry in the page has no link to show.
        const std::uint64_t at = kIo0Entries + static_cast<std::uint64_t>(kIo0Entry) * phy;
        if (lanes.bytes == nullptr || at >= lanes.size)
            continue;
        const std::uint32_t link = lanes.bytes[at];
        if (link != lastLink) {
            lastLink = link;
            if (GetPCIELinkEventStat(link) != 0)
                code = -1;
        }
    }
    ownStatusOverShared();
    if (!sasEventTable_.Empty())
        (*responseData)["SAS Link Event Info"] = sasEventTable_;
    if (!pcieEventTable_.Empty())
        (*responseData)["PCIE Link Event Info"] = pcieEventTable_;
    return handleOuput(code, description);
}

// ---- set state ----------------------------------------------------------------------

int ITCtPhyCp::SetPhyState(bool enable, std::uint32_t count, bool all, std::uint32_t phy, std::string& message)
{
    debugPrint(3, "Entering ITCtPhyCp::SetPhyState");
    PageRequest header(63, kPageActionHeader, kExtSasIoUnit, 9, 1, 0);
    header.setLengths(0, 4);
    int code = header.send(hba_.kind, hba_.ctrlId);
    if (code != 0) {
        message = "Unable to retrieve Phy Information";
        return code;
    }
    const std::uint16_t words = header.head().extPageLength;
    PageRequest page(4u * words + kHead, kPageActionReadCurrent, kExtSasIoUnit, 9, 1, 0);
    page.setLengths(words, static_cast<std::uint8_t>(words));
    code = page.send(hba_.kind, hba_.ctrlId);
    if (code != 0) {
        message = "Unable to retrieve Phy Information";
        return code;
    }
    std::vector<std::uint8_t> work(page.page(), page.page() + page.pageBytes());
    // Only PHY entries the page holds are changed.
    auto flagsAt = [&work](std::uint32_t i) -> std::uint8_t* {
        const std::uint64_t at = kIo1Entries + static_cast<std::uint64_t>(kIo1Entry) * i + 2;
        return at < work.size() ? &work[at] : nullptr;
    };
    auto change = [enable](std::uint8_t* flags) {
        if (enable)
            *flags = static_cast<std::uint8_t>(*flags & ~kPhyDisabled);
        else
            *flags = static_cast<std::uint8_t>(*flags | kPhyDisabled);
    };
    if (all) {
        for (std::uint32_t i = 0; i < count; ++i)
            if (std::uint8_t* flags = flagsAt(i))
                change(flags);
    } else {
        std::uint8_t* flags = flagsAt(phy);
        if (flags == nullptr) {
            message = "Unable to retrieve Phy Information";
            return -1;
        }
        change(flags);
    }
    std::memcpy(page.page(), work.data(), work.size());
    page.setAction(kPageActionWriteCurrent);
    code = page.send(hba_.kind, hba_.ctrlId);
    if (code != 0) {
        message = "Unable to complete Phy operation";
        return code;
    }
    debugPrint(3, "Exiting ITCtPhyCp::SetPhyState");
    return 0;
}

int ITCtPhyCp::setState(const std::string& value, const std::vector<std::uint32_t>& phys, bool all,
                        std::uint32_t count)
{
    const char* description = "Set Phy state";
    std::string upper = value;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool enable = upper == "ON";
    debugPrint(3, "ITCtPhyCp::process - Request to set phy state:%d", enable ? 1 : 0);
    if (all) {
        debugPrint(3, "ITCtPhyCp::process - Request to set all phys");
        char path[32];
        std::snprintf(path, sizeof path, "/c%d/pall", ctrlNumber_);
        std::string message;
        const int result = SetPhyState(enable, count, true, 0, message);
        debugPrint(3, "ITCtPhyCp::process - SetPhyState retCode:%d", result);
        addPathStatusRow(path, "Failed", result);
        (*responseData)["Phy Info"] = *detailedStatus;
        detailedStatus->Clear();
        return handleOuput(result, description);
    }
    int code = 0;
    for (std::uint32_t phy : phys) {
        debugPrint(3, "ITCtPhyCp::process - Request to set phy:%d", phy);
        if (phy >= count) {
            code = -1;
            addPhyOperationRow(-1, phy, upper, invalidPhyNumber(phy));
            ownStatus_.Insert(statusRow_);
            continue;
        }
        std::string message;
        const int result = SetPhyState(enable, count, false, phy, message);
        debugPrint(3, "ITCtPhyCp::process - SetPhyState retCode:%d", result);
        if (result != 0) {
            code = -1;
            addPhyOperationRow(result, phy, upper, message);
            ownStatus_.Insert(statusRow_);
        } else {
            addPhyOperationRow(0, phy, upper, "");
            mainTable_.Insert(tableRow_);
        }
    }
    ownStatusOverShared();
    if (!mainTable_.Empty())
        (*responseData)["Phy Info"] = mainTable_;
    return handleOuput(code, description);
}

// ---- reset --------------------------------------------------------------------------

int ITCtPhyCp::PhyLinkReset(bool hard, std::uint32_t phy, std::string& message)
{
    debugPrint(3, "Entering ITCtPhyCp::PhyLinkReset");
    const int code = sendPhyOperation(hba_.kind, hba_.ctrlId, hard ? 2 : 1, phy);
    if (code != 0) {
        message = "Reset Phy failed";
        return code;
    }
    debugPrint(3, "Exiting ITCtPhyCp::PhyLinkReset");
    return 0;
}

int ITCtPhyCp::resetPhyEventCounters(std::uint32_t phy, std::string& message)
{
    debugPrint(3, "Entering ITCtPhyCp::resetPhyEventCounters");
    const int code = sendPhyOperation(hba_.kind, hba_.ctrlId, 3, phy);
    if (code != 0)
        message = "Reset Phy events failed";
    debugPrint(3, "Exiting ITCtPhyCp::resetPhyEventCounters rval=%d", code);
    return code;
}

int ITCtPhyCp::reset(bool hard, bool errorLog, const std::vector<std::uint32_t>& phys, bool all,
                     std::uint32_t count)
{
    const char* description = "Reset Phy";
    const char* operation = hard ? "hard reset" : (errorLog ? "reset errorlog" : "reset");
    int code = 0;
    auto one = [&](std::uint32_t phy) {
        std::string message;
        const int result = !hard && errorLog ? resetPhyEventCounters(phy, message) : PhyLinkReset(hard, phy, message);
        if (result != 0) {
            code = -1;
            addPhyOperationRow(result, phy, operation, message);
            ownStatus_.Insert(statusRow_);
        } else {
            addPhyOperationRow(0, phy, operation, "");
            mainTable_.Insert(tableRow_);
        }
    };
    if (all) {
        for (phyCounter_ = 0; phyCounter_ < count; ++phyCounter_)
            one(phyCounter_);
    } else {
        for (std::uint32_t phy : phys) {
            if (phy >= count) {
                code = -1;
                addPhyOperationRow(-1, phy, operation, invalidPhyNumber(phy));
                ownStatus_.Insert(statusRow_);
                continue;
            }
            one(phy);
        }
    }
    ownStatusOverShared();
    if (!mainTable_.Empty())
        (*responseData)["Phy Info"] = mainTable_;
    return handleOuput(code, description);
}

// ---- the link test --------------------------------------------------------------------

int ITCtPhyCp::compare(int speed, const std::vector<std::uint32_t>& phys, bool all, std::uint32_t count)
{
    debugPrint(3, "ITCtPhyCp::process - Compare linkspeed test");
    if (all) {
        debugPrint(1, "ITCtPhyCp::process - Comparing phy all is not supported");
        return handleOuput(-1, "Unsupported Command.");
    }
    const auto value = static_cast<std::uint8_t>(speed);
    debugPrint(3, "ITCtPhyCp::process - Linkstate:%d", value);
    static const char* const kExpected[] = {"Link Down", "3.0 Gbps", "6.0 Gbps", "12.0 Gbps"};
    if (value > 3) {
        debugPrint(1, "ITCtPhyCp::process - Incorrect link state provided. Link test failed.");
        return handleOuput(-1, "Test Link State Failed.");
    }
    const std::string expected = kExpected[value];
    debugPrint(3, "ITCtPhyCp::process - actualLinkRate:%s", expected.c_str());
    bool failed = false;
    for (std::uint32_t phy : phys) {
        debugPrint(3, "ITCtPhyCp::process - phyNum:%d", phy);
        const std::string path = phyPath(phy);
        if (phy >= count) {
            addPathStatusRow(path, "Invalid phy", -1);
            failed = true;
            continue;
        }
        const std::uint8_t* entry = ioUnitEntry(phy);
        if (entry == nullptr) {
            addPathStatusRow(path, "Failed to get Phy information", -1);
            failed = true;
            continue;
        }
        const std::uint8_t logical = static_cast<std::uint8_t>(entry[3] >> 4);
        debugPrint(3, "ITCtPhyCp::process - sasLogicalLinkSpeed:%d", logical);
        const std::string actual = GetSASPhyLinkSpeed(logical);
        debugPrint(3, "ITCtPhyCp::process - sasPhyLinkSpeed:%s", actual.c_str());
        const bool passed = actual == expected;
        debugPrint(3, "ITCtPhyCp::process - SAS Test - phyLinkTest:%d", passed ? 1 : 0);
        addPathStatusRow(path, "-", 0);
        addLinkTestRow(phy, passed);
    }
    return showEnd(failed ? -1 : 0, false);
}

} // namespace quovarn
