#include "commands/vdset/SetVdPropCp.h"

#include "commands/vdcreate/AddVDCpWords.h"
#include "commands/vdpd/VdPdCommon.h"
#include "commands/vdset/VdSetWords.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/VdDataCvf.h"
#include "driver/CpController.h"
#include "driver/FirstFailure.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace quovarn {
namespace {

using parser::OptionQuery;
using vdset::targetOf;
using vdset::templ;
namespace tk = parser;

constexpr std::uint32_t kOpMfcData = 0x010E0201;
constexpr std::uint32_t kOpLdProperties = 0x03030000;
constexpr std::uint32_t kOemFwbOnly = 2;
constexpr std::uint32_t kOemLegacyWords = 3;
constexpr int kStatusRebootNeeded = 116;
constexpr std::size_t kNameLimit = 15;

// The 32-byte LD properties the firmware answers for one target id.
struct KrLdProperties {
    std::uint8_t targetId;          // 0
    std::uint8_t reserved1;         // 1
    std::uint16_t seqNum;           // 2
    char name[16];                  // 4
    std::uint8_t defaultCachePolicy; // 20
    std::uint8_t accessPolicy;      // 21
    std::uint8_t diskCachePolicy;   // 22
    std::uint8_t currentCachePolicy; // 23
    std::uint8_t noBgi;             // 24
    std::uint8_t flags;             // 25
    std::uint8_t powerSavingPolicy; // 26
    std::uint8_t curPowerSavingPolicy; // 27
    std::uint8_t cacheBypass;       // 28
    std::uint8_t reserved29[3];     // 29
};
static_assert(sizeof(KrLdProperties) == 32);
static_assert(offsetof(KrLdProperties, name) == 4);
static_assert(offsetof(KrLdProperties, defaultCachePolicy) == 20);
static_assert(offsetof(KrLdProperties, currentCachePolicy) == 23);
static_assert(offsetof(KrLdProperties, flags) == 25);
static_assert(offsetof(KrLdProperties, cacheBypass) == 28);

int firstInt(const OptionQuery& q, int token) { return vdpd::value(q, token, 0); }

bool isObjectToken(int token)
{
    return token == tk::TOKEN_OBJ_CONTROLLER || token == tk::TOKEN_OBJ_VD || token == tk::TOKEN_OBJ_EPD ||
           token == tk::TOKEN_OBJ_JBOD;
}

} // namespace

CommandProcessor* SetVdPropCp::create(std::uint16_t kind) { return createForCorvane<SetVdPropCp>(kind); }
ArrayList<unsigned short>* SetVdPropCp::getTokenList() { return cpidTokenList(35); }

SetVdPropCp::SetVdPropCp() : MWCliRootCp() {}
SetVdPropCp::~SetVdPropCp() = default;

int SetVdPropCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SetVdPropCp::process");
    isVdObj = false;
    kind_ = controller != nullptr ? controller->getKind() : 0;
    detailedOnSuccess = true;
    OptionQuery q(command->getOptionList());
    Run r;
    int result = 0;
    if (!prepare(controller, q, r, &result))
        return result;
    for (int i = 0; i < r.objCount && !r.stopped; ++i) {
        r.vd = chooseObject(q, r, i);
        if (r.vd != nullptr)
            optionLoop(q, r);
    }
    if (r.stopped) {
        *descriptionText = r.description;
        return firstFailureOr(r.firstFailure, r.stopResult);
    }
    return finish(r);
}

bool SetVdPropCp::prepare(CpController* controller, const OptionQuery& q, Run& r, int* result)
{
    *result = -1;
    const std::string failed = "Set Properties failed";
    RaidManager* manager = controller != nullptr ? RaidManager::getInstance(controller->getController()) : nullptr;
    if (manager == nullptr) {
        handleOuput(-1, failed);
        return false;
    }
    if (int s = manager->getAdapter(&r.adapter); s != 0 || r.adapter == nullptr) {
        const std::string text = getfwerrordescription(s);
        handleOuput(s, text.empty() ? failed : text);
        return false;
    }
    r.adapter->getOem(&r.oem);
    const int cache = firstInt(q, tk::TOKEN_WRITE_CACHE);
    if (vdpd::has(q, tk::TOKEN_WRITE_CACHE) && ((cache == tk::TOKEN_AWB && r.oem == kOemFwbOnly) ||
                                                 (cache == tk::TOKEN_FWB && r.oem != kOemFwbOnly))) {
        handleOuput(-1, "Unsupported writecache option");
        return false;
    }
    std::uint8_t count = 0;
    if (int s = manager->getVdCount(&count); s != 0) {
        const std::string text = getfwerrordescription(s);
        handleOuput(s, text.empty() ? failed : text);
        return false;
    }
    if (const int list = validateVDorEPDList(controller, q, "Start", &isVdObj, &r.isAllObj); list != 0) {
        *result = list == kNothingConfigured ? 0 : -1;
        return false;
    }
    r.objName = isVdObj ? vdcreate::vdWord() : "JBOD";
    r.objCount = r.isAllObj ? count : q.getTokenCount(isVdObj ? tk::TOKEN_OBJ_VD : tk::TOKEN_OBJ_EPD);
    if (firstInt(q, tk::TOKEN_BOOTDRIVE) == tk::TOKEN_ON && vdpd::has(q, tk::TOKEN_BOOTDRIVE) &&
        (r.isAllObj || r.objCount >= 2)) {
        handleOuput(-1, templ(68, r.objName));
        return false;
    }
    if (vdpd::has(q, tk::TOKEN_EMULATION_TYPE))
        r.retCode = sendDcmd(controller->getController(), kOpMfcData, Mailbox(), r.mfcData, sizeof r.mfcData);
    if (manager->getVdList(&r.vds) != 0 || r.vds == nullptr) {
        handleOuput(-1, templ(69, r.objName));
        return false;
    }
    manager->sortVdList(r.vds);
    // With all, the firmware's count may exceed the list: nothing is read past it.
    if (r.isAllObj && r.objCount > r.vds->getCount())
        r.objCount = r.vds->getCount();
    for (std::uint16_t i = 0; i < r.vds->getCount() && r.sscdTargetId == 0xFF; ++i)
        if (r.vds->get(i)->isVdSSCD() != 0)
            r.sscdTargetId = targetOf(r.vds->get(i));
    return true;
}

VirtualDisk* SetVdPropCp::chooseObject(const OptionQuery& q, Run& r, int i)
{
    r.row = json::Object();
    if (r.isAllObj) {
        r.ldNo = targetOf(r.vds->get(static_cast<std::uint16_t>(i)));
    } else {
        r.ldNo = vdpd::value(q, isVdObj ? tk::TOKEN_OBJ_VD : tk::TOKEN_OBJ_EPD, i);
        if (currentRaidManager->isTargetIdAlreadyUsed(static_cast<std::uint8_t>(r.ldNo), 0) == 0) {
            addRow(r, "", "", -1, templ(70, r.objName));
            r.propFailed = true;
            return nullptr;
        }
    }
    debugPrint(4, "SetVdPropCp::process processing ld=%d", r.ldNo);
    VirtualDisk* vd = nullptr;
    for (std::uint16_t k = 0; k < r.vds->getCount() && vd == nullptr; ++k)
        if (targetOf(r.vds->get(k)) == r.ldNo)
            vd = r.vds->get(k);
    if (vd == nullptr)
        return nullptr;
    if (validateIsVDorEPD(vd, isVdObj, "", r.isAllObj, static_cast<std::uint16_t>(r.ldNo)) == -1) {
        if (!r.isAllObj)
            r.propFailed = true;
        return nullptr;
    }
    return vd;
}

int SetVdPropCp::validateIsVDorEPD(VirtualDisk* vd, bool isVd, const std::string& property, bool quiet,
                                   std::uint16_t number)
{
    debugPrint(3, "Entering SetVdPropCp::validateIsVDorEPD validating ldno=%d", number);
    const bool epd = vd->isVolumeEPD() != 0;
    if (epd != isVd)
        return 0;
    if (quiet)
        return -1;
    json::Object row;
    crtDtldStatusForVdProp(static_cast<std::uint8_t>(number), property, "-", -1,
                           templ(70, epd ? vdcreate::vdWord() : "JBOD"), row);
    detailedStatus->Insert(json::UnknownElement(row));
    return -1;
}

void SetVdPropCp::optionLoop(const OptionQuery& q, Run& r)
{
    const int all = static_cast<int>(q.getCount());
    int first = 0;
    for (int j = 0; j < all; ++j)
        if (isObjectToken(q.getKeyValueAt(j)->getKey()))
            ++first;
    for (int j = first; j < all && !r.stopped; ++j) {
        if (int s = r.vd->beginUpdate(); s != 0) {
            failRow(r, "", "", s, templ(71, r.objName));
            continue;
        }
        if (int s = r.vd->getDefaultCachePolicy(&r.cachePolicy); s != 0) {
            failRow(r, "", "", s, "Failed to get Cache Policy");
            continue;
        }
        debugPrint(4, "SetVdPropCp::process processing key=%d", q.getKeyValueAt(j)->getKey());
        if (!dispatch(q, r, j))
            break;
    }
}

bool SetVdPropCp::dispatch(const OptionQuery& q, Run& r, int position)
{
    const parser::KeyValue* option = q.getKeyValueAt(position);
    switch (option->getKey()) {
    case tk::TOKEN_WRITE_CACHE: writeCache(q, r); return true;
    case tk::TOKEN_HOSTACCESS: hostAccess(q, r); return true;
    case tk::TOKEN_RC: readCache(q, r); return true;
    case tk::TOKEN_IOPOLICY: ioPolicy(q, r); return true;
    case tk::TOKEN_ACCPOLICY: accessPolicy(q, r); return true;
    case tk::TOKEN_PDCACHE: driveCache(q, r); return true;
    case tk::TOKEN_NAME: name(q, r); return true;
    case tk::TOKEN_AUTOBGI: autoBgi(q, r); return true;
    case tk::TOKEN_SSDCACHING: ssdCaching(q, r); return true;
    case tk::TOKEN_SECURITY: security(q, r); return true;
    case tk::TOKEN_HIDE: hidden(q, r); return true;
    case tk::TOKEN_UNMAP: unmap(q, r); return true;
    default: break;
    }
    if (vdpd::has(q, tk::TOKEN_BOOTDRIVE)) {
        bootDrive(q, r);
        return true;
    }
    if (vdpd::has(q, tk::TOKEN_PI)) {
        dataProtection(q, r);
        return true;
    }
    if (option->getKey() == tk::TOKEN_CACHEBYPASSSIZE)
        return cacheBypass(q, r, option->getValue());
    if (option->getKey() == tk::TOKEN_EMULATION_TYPE)
        emulationType(r, option->getValue());
    return true;
}

int SetVdPropCp::finish(Run& r)
{
    if (r.oem == kOemLegacyWords)
        (*responseData)["Legacy Message"] = json::TrivialType_T<std::string>(getLegend());
    if (r.wtModeWarning)
        r.description = std::string(vdcreate::vdWord()) + " is currently operating in WT mode.\n";
    handleOuput(r.propFailed ? 1 : 0, r.description);
    return firstFailureOr(r.firstFailure, r.retCode);
}

// ---------------------------------------------------------------- rows

void SetVdPropCp::crtDtldStatusForVdProp(std::uint8_t number, const std::string& property, const std::string& value,
                                         int code, const std::string& error, json::Object& row)
{
    const bool success = code == 0 || code == kStatusRebootNeeded;
    row[isVdObj ? "VD" : "JBOD"] = json::TrivialType_T<long>(number);
    row["Property"] = json::TrivialType_T<std::string>(property.empty() ? std::string("-") : property);
    row["Value"] = json::TrivialType_T<std::string>(value.empty() ? std::string("-") : value);
    row["Status"] = json::TrivialType_T<std::string>(success ? "Success" : "Failed");
    row["ErrCd"] = json::TrivialType_T<long>(code);
    row["ErrMsg"] = json::TrivialType_T<std::string>(code != 0 ? error : std::string("-"));
}

void SetVdPropCp::addRow(Run& r, const std::string& property, const std::string& value, int code,
                         const std::string& error)
{
    crtDtldStatusForVdProp(static_cast<std::uint8_t>(r.ldNo), property, value, code, error, r.row);
    detailedStatus->Insert(json::UnknownElement(r.row));
}

void SetVdPropCp::failCode(Run& r, int code)
{
    r.retCode = code;
    noteFirstFailure(r.firstFailure, code);
}

void SetVdPropCp::failRow(Run& r, const std::string& property, const std::string& value, int status,
                          const std::string& fallback)
{
    failCode(r, status);
    r.description = getfwerrordescription(status);
    if (r.description.empty())
        r.description = fallback;
    addRow(r, property, value, status, r.description);
    r.propFailed = true;
    r.description.clear();
}

void SetVdPropCp::refuse(Run& r, const std::string& property, const std::string& value, const std::string& text)
{
    addRow(r, property, value, -1, text);
    r.propFailed = true;
}

void SetVdPropCp::dropCachedProperties(Run& r)
{
    if (auto* data = dynamic_cast<VdDataCvf*>(r.vd->getData()); data != nullptr)
        data->dropLdProperties();
}

bool SetVdPropCp::apply(Run& r, const std::string& property, const std::string& value, const Setter& setter,
                        const std::string& setFailed, const std::string& commitFailed, const char* shownOnSuccess)
{
    if (int s = setter(); s != 0) {
        dropCachedProperties(r);
        failRow(r, property, value, s, setFailed);
        return false;
    }
    const int s = r.vd->endUpdate();
    r.retCode = s;
    if (s != 0 && s != kStatusRebootNeeded) {
        dropCachedProperties(r);
        failRow(r, property, value, s, commitFailed);
        return false;
    }
    r.description = getfwerrordescription(s);
    addRow(r, property, shownOnSuccess != nullptr ? std::string(shownOnSuccess) : value, s, r.description);
    r.retCode = 0;
    return true;
}

// ---------------------------------------------------------------- cache and access

void SetVdPropCp::writeCache(const OptionQuery& q, Run& r)
{
    const int value = firstInt(q, tk::TOKEN_WRITE_CACHE);
    const char* text = value == tk::TOKEN_WB ? "WB" : value == tk::TOKEN_FWB ? "FWB" : value == tk::TOKEN_AWB ? "AWB" : "WT";
    bool supported = false;
    const int s = r.adapter->isWritePolicy(&supported);
    if (s != 0 || !supported) {
        debugPrint(4, "retVal= %d, supportwrtPolicy= %d", s, supported ? 1 : 0);
        r.retCode = s;
        r.description = s != 0 ? getfwerrordescription(s) : std::string();
        if (s == 0 || r.description.empty()) {
            r.retCode = -1;
            r.description = s == 0 ? templ(82, r.objName) : "Failed to set write cache policy";
        }
        failCode(r, r.retCode);
        addRow(r, "wrCache", text, r.retCode, r.description);
        r.propFailed = true;
        r.description.clear();
        return;
    }
    VirtualDisk* vd = r.vd;
    const std::uint8_t policy = r.cachePolicy;
    if (value == tk::TOKEN_WB) {
        if (apply(r, "wrCache", "WB", [&] { return vd->setdefaultCachePolicy((policy & 0xEE) | 0x01); },
                  "Failed to set Cache Policy", templ(74, r.objName))) {
            KrLdProperties props{};
            Mailbox mbox;
            mbox.u16(0, static_cast<std::uint16_t>(r.ldNo));
            sendDcmd(currentCpController->getController(), kOpLdProperties, mbox, &props, sizeof props);
            if ((props.currentCachePolicy & 0x01) == 0)
                r.wtModeWarning = true;
        }
    } else if (value == tk::TOKEN_FWB || value == tk::TOKEN_AWB) {
        apply(r, "wrCache", "AWB", [&] { return vd->setdefaultCachePolicy(policy | 0x11); },
              "Failed to set Cache Policy", templ(72, r.objName));
    } else {
        apply(r, "wrCache", "WT", [&] { return vd->setdefaultCachePolicy(policy & 0xEE); },
              "Failed to set Cache Policy", templ(72, r.objName));
    }
}

void SetVdPropCp::hostAccess(const OptionQuery& q, Run& r)
{
    std::uint8_t nodes = 0;
    r.adapter->getMaxHANodes(&nodes);
    if (nodes < 2) {
        refuse(r, "HostAccess", "", "This feature is not supported on this Controller");
        return;
    }
    // A controller that does not validate allowed operations leaves the
    // word as preset: the change is allowed.
    std::uint32_t allowed = 1u << 27;
    if (int s = r.vd->getAllowedOps(&allowed); s != 0) {
        failCode(r, s);
        refuse(r, "HostAccess", "", "Fail to Get VD Allowed operation");
        return;
    }
    if ((allowed & (1u << 27)) == 0) {
        refuse(r, "HostAccess", "", "SharedAccess/ExclusiveAccess option not Allowed");
        return;
    }
    const int value = firstInt(q, tk::TOKEN_HOSTACCESS);
    VirtualDisk* vd = r.vd;
    if (value == tk::TOKEN_SHARED || value == tk::TOKEN_NONSHARED) {
        const std::uint8_t exclusive = value == tk::TOKEN_NONSHARED ? 1 : 0;
        apply(r, "HostAccess", exclusive != 0 ? "ExclusiveAccess" : "SharedAccess",
              [&] { return vd->setNonShared(exclusive); }, "Failed to set Host Access Policy",
              "Failed to set Host Access Policy");
    }
}

void SetVdPropCp::readCache(const OptionQuery& q, Run& r)
{
    const bool off = firstInt(q, tk::TOKEN_RC) == tk::TOKEN_RAN;
    const std::uint8_t policy = off ? (r.cachePolicy & 0xF3) : ((r.cachePolicy & 0xF3) | 0x04);
    VirtualDisk* vd = r.vd;
    apply(r, "rdCache", off ? "NoRA" : "RA", [&] { return vd->setdefaultCachePolicy(policy); },
          "Failed to set Cache Policy", "Failed to set Cache Policy");
}

void SetVdPropCp::ioPolicy(const OptionQuery& q, Run& r)
{
    const bool cached = firstInt(q, tk::TOKEN_IOPOLICY) == tk::TOKEN_CIO;
    const std::uint8_t policy = cached ? (r.cachePolicy | 0x60) : (r.cachePolicy & 0x9F);
    VirtualDisk* vd = r.vd;
    apply(r, "IoPolicy", cached ? "Cached" : "Direct", [&] { return vd->setdefaultCachePolicy(policy); },
          "Failed to set Cache Policy", "Failed to set Cache Policy");
}

void SetVdPropCp::accessPolicy(const OptionQuery& q, Run& r)
{
    const int value = firstInt(q, tk::TOKEN_ACCPOLICY);
    VirtualDisk* vd = r.vd;
    if (value != tk::TOKEN_RMV_BLKD) {
        const std::uint8_t policy = value == tk::TOKEN_ACCESS_RW ? 0 : value == tk::TOKEN_ACCESS_BLK ? 3 : 2;
        const char* text = policy == 0 ? "RW" : policy == 3 ? "Blocked" : "RO";
        apply(r, "AccPolicy", text, [&] { return vd->setAccessPolicy(policy); }, "Failed to set Access Policy",
              templ(72, r.objName));
        return;
    }
    std::uint8_t status = 0, policy = 0, current = 0;
    vd->getAccessPolicyStatus(&status);
    vd->getAccessPolicy(&policy);
    vd->getCurrentAccessPolicy(&current);
    if (policy == 3 || current != 3 || status != 1) {
        refuse(r, "AccPolicy", "RmvBlkd", templ(73, r.objName));
        return;
    }
    apply(r, "AccPolicy", "RmvBlkd", [&] { return vd->setRemoveBlockedAccess(false); },
          "Failed to set Access Policy", templ(72, r.objName));
}

bool SetVdPropCp::ssdBlocksDriveCache(Run& r)
{
    bool block = false;
    if (int s = r.adapter->isBlockSSDWriteCacheChange(&block); s != 0) {
        failRow(r, "PdCac", "", s, "Failed to set PDCache Policy");
        return true;
    }
    if (!block)
        return false;
    ArrayList<PhysicalDevice*> drives(32);
    if (int s = currentRaidManager->getPdListInLd(&drives, targetOf(r.vd)); s != 0) {
        failRow(r, "PdCac", "", s, "Failed to set PDCache Policy");
        return true;
    }
    for (std::uint16_t i = 0; i < drives.getCount(); ++i) {
        std::uint8_t type = 0xFF;
        drives.get(i)->getPhyDeviceType(&type);
        if (type == 1) {
            refuse(r, "PdCac", "", "SSD Physical drive is present");
            return true;
        }
    }
    return false;
}

void SetVdPropCp::driveCache(const OptionQuery& q, Run& r)
{
    const int value = firstInt(q, tk::TOKEN_PDCACHE);
    const bool onOff = value == tk::TOKEN_ON || value == tk::TOKEN_OFF;
    if (onOff && ssdBlocksDriveCache(r))
        return;
    const std::uint8_t policy = value == tk::TOKEN_ON ? 1 : value == tk::TOKEN_OFF ? 2 : 0;
    const char* text = policy == 1 ? "On" : policy == 2 ? "Off" : "Default";
    VirtualDisk* vd = r.vd;
    apply(r, "PdCac", text, [&] { return vd->setDiskCachePolicy(policy); }, "Failed to set PDCache Policy",
          onOff ? std::string("Failed to set VD Property") : templ(74, r.objName));
}

// ---------------------------------------------------------------- name, background init, visibility

void SetVdPropCp::name(const OptionQuery& q, Run& r)
{
    if (q.getTokenCount(tk::TOKEN_NAME) >= 2) {
        r.description = "Multiple names not accepted.";
        addRow(r, "Name", q.getKeyValue(tk::TOKEN_NAME, 1)->getValue(), -1, r.description);
        r.propFailed = true;
        r.stopped = true;
        r.stopResult = -1;
        return;
    }
    const std::string text = q.getKeyValue(tk::TOKEN_NAME, 0)->getValue();
    if (text.size() > kNameLimit) {
        refuse(r, "Name", "", templ(75, r.objName));
        return;
    }
    VirtualDisk* vd = r.vd;
    apply(r, "Name", text, [&] { return vd->setName(text.c_str()); }, "Failed to set Name ", templ(74, r.objName));
}

void SetVdPropCp::autoBgi(const OptionQuery& q, Run& r)
{
    const int value = firstInt(q, tk::TOKEN_AUTOBGI);
    if (value != tk::TOKEN_ON && value != tk::TOKEN_OFF)
        return;
    const bool on = value == tk::TOKEN_ON;
    const char* failed = on ? "Failed to enable AutoBGI" : "Failed to disable AutoBGI";
    VirtualDisk* vd = r.vd;
    apply(r, "AutoBGI", on ? "On" : "Off", [&] { return vd->setNoBgi(on ? 0 : 1); }, failed, failed);
}

void SetVdPropCp::hidden(const OptionQuery& q, Run& r)
{
    const int value = firstInt(q, tk::TOKEN_HIDE);
    if (value != tk::TOKEN_ON && value != tk::TOKEN_OFF)
        return;
    const bool on = value == tk::TOKEN_ON;
    const int s = on ? r.vd->hideVd() : r.vd->unHideVd();
    if (s != 0) {
        failRow(r, "Hidden", on ? "On" : "Off", s, on ? "Failed to hide" : "Failed to unhide");
        return;
    }
    doneRow(r, "Hidden", on ? "On" : "Off");
    r.description.clear();
}

void SetVdPropCp::doneRow(Run& r, const std::string& property, const std::string& value)
{
    r.retCode = 0;
    addRow(r, property, value, 0, r.description);
}

} // namespace quovarn
