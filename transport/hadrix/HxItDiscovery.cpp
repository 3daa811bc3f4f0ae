#include "transport/hadrix/HxItDiscovery.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hadrix/core/HxRecords.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/os/HxMptRecords.h"
#include "runtime/log/DebugLog.h"
#include "runtime/support/RunFlags.h"
#include "transport/hadrix/HadrixItDp.h"
#include "transport/linux/SysfsAccess.h"
#include "transport/wire/PciInfoBlock.h"
#include "runtime/os/Platform.h"

namespace {

namespace hx = quovarn::hadrix;

constexpr uint32_t kCtrlInfoBytes = 2488;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool repairAllowed() { return quovarn::downloadFlag || quovarn::eraseFlag || quovarn::setGetFlag; }

uint32_t send(HadrixItDp* dp, uint8_t type, uint8_t code, uint32_t ctrlId, void* data, uint32_t bytes)
{
    std::memset(data, 0, bytes);
    HX_LIB_REQUEST request{};
    request.cmdType = type;
    request.cmd = code;
    request.ctrlId = ctrlId;
    request.dataSize = bytes;
    request.pData = static_cast<uint8_t*>(data);
    return dp->processLibCommand(&request);
}

// The flavour's controller list; a failed request leaves the count 0. The
// count is bounded by the ids the record holds.
uint16_t readCtrlList(HadrixItDp* dp, hx::HX_CTRL_LIST& list, uint32_t* result = nullptr)
{
    const uint32_t rc = send(dp, hx::HX_SYSTEM_CMD_TYPE, hx::HX_GET_CTRL_LIST, 0, &list, sizeof list);
    if (result != nullptr)
        *result = rc;
    if (list.count > hx::HX_MAX_CTRLS) {
        debugPrint(2, "HxItControllerExplorer::explore - controller count %d taken as %d", list.count,
                   static_cast<int>(hx::HX_MAX_CTRLS));
        list.count = hx::HX_MAX_CTRLS;
    }
    return list.count;
}

uint32_t readPciInfo(HadrixItDp* dp, uint32_t ctrlId, cvfwire::PciInfoBlock& block)
{
    return send(dp, hx::HX_CTRL_CMD_TYPE, hx::HX_GET_PCI_INFO, ctrlId, &block, sizeof block);
}

uint32_t readCtrlInfo(HadrixItDp* dp, uint32_t ctrlId, uint8_t* info)
{
    return send(dp, hx::HX_CTRL_CMD_TYPE, hx::HX_GET_CTRL_INFO, ctrlId, info, kCtrlInfoBytes);
}

HxItCtrlId* newId(uint32_t ctrlId, const cvfwire::PciInfoBlock* pci, uint32_t state, uint8_t idType,
                  uint32_t failure = 0)
{
    auto* id = pci != nullptr ? new HxItCtrlId(ctrlId, pci->bus, pci->device, pci->function,
                                               static_cast<uint16_t>(pci->domain), state, kCtrlNotNumbered)
                              : new HxItCtrlId(ctrlId, 0, 0, 0, 0, state, kCtrlNotNumbered);
    id->setType(idType);
    id->setInitFailure(failure);
    return id;
}

void discard(ArrayList<ControllerId*>* list)
{
    if (list == nullptr)
        return;
    for (uint16_t i = 0; i < list->getCount(); ++i)
        delete list->get(i);
    delete list;
}

// The IR3 pass: every listed controller is first asked for its information,
// then for its PCI identity. A listed controller that answers neither keeps
// an id, failed with the library's code, so that the HBAs after it keep
// their numbers.
ArrayList<ControllerId*>* exploreIr3(HadrixItDp* dp, uint16_t& count)
{
    hx::HX_CTRL_LIST list{};
    count = readCtrlList(dp, list);
    dp->setCtrlId(list.ctrlId[0]);
    auto* ids = new ArrayList<ControllerId*>(std::max<uint16_t>(count, 1));
    std::unique_ptr<uint8_t[]> info(new uint8_t[kCtrlInfoBytes]);
    uint32_t infoResult[hx::HX_MAX_CTRLS] = {};
    for (uint16_t i = 0; i < count; ++i)
        infoResult[i] = readCtrlInfo(dp, list.ctrlId[i], info.get());
    for (uint16_t i = 0; i < count; ++i) {
        cvfwire::PciInfoBlock pci{};
        const uint32_t rc = readPciInfo(dp, list.ctrlId[i], pci);
        HxItCtrlId* id = nullptr;
        if (rc == 0 && infoResult[i] == 0)
            id = newId(list.ctrlId[i], &pci, HX_ADAPTER_GOOD, CTRL_ID_HX_IR3);
        else if (rc == HX_ADAPTER_RECOVERABLE && !repairAllowed())
            id = newId(list.ctrlId[i], nullptr, HX_ADAPTER_RECOVERABLE, CTRL_ID_HX_IR3);
        else if (rc == HX_ADAPTER_RECOVERABLE)
            id = newId(list.ctrlId[i], &pci, HX_ADAPTER_GOOD, CTRL_ID_HX_IR3);
        else
            id = newId(list.ctrlId[i], nullptr, HX_ADAPTER_GOOD, CTRL_ID_HX_IR3, rc != 0 ? rc : infoResult[i]);
        if (id->getInitFailure() != 0)
            debugPrint(1, "HxItControllerExplorer::explore - IR3 controller 0x%x could not be initialised: 0x%x",
                       list.ctrlId[i], id->getInitFailure());
        ids->add(id);
    }
    return ids;
}

// The IT pass: per controller its PCI identity, then its information, whose
// answer gives the adapter state.
ArrayList<ControllerId*>* exploreIt(HadrixItDp* dp, uint16_t& count)
{
    const char* f = "HxItControllerExplorer::explore";
    hx::HX_CTRL_LIST list{};
    uint32_t rc = 0;
    debugPrint(3, "%s - Issuing HX_GET_CTRL_LIST to HXIT", f);
    count = readCtrlList(dp, list, &rc);
    debugPrint(3, "%s - Issuing HX_GET_CTRL_LIST to HXIT - retCode:0x%x", f, rc);
    dp->setCtrlId(list.ctrlId[0]);
    debugPrint(3, "%s - Controller count:%d", f, count);
    if (count == 0)
        return nullptr;
    auto* ids = new ArrayList<ControllerId*>(count);
    std::unique_ptr<uint8_t[]> info(new uint8_t[kCtrlInfoBytes]);
    for (uint16_t i = 0; i < count; ++i) {
        debugPrint(3, "%s - Controller count index:%d", f, i);
        cvfwire::PciInfoBlock pci{};
        debugPrint(3, "%s - Issuing HX_GET_PCI_INFO to HXIT", f);
        rc = readPciInfo(dp, list.ctrlId[i], pci);
        debugPrint(3, "%s - Issuing HX_GET_PCI_INFO to HXIT - retCode:0x%x", f, rc);
        if (rc == 0)
            debugPrint(3, "%s - Domain:%d Bus:%d device:%d Function:%d", f, static_cast<int>(pci.domain),
                       static_cast<int>(pci.bus), pci.device, pci.function);
        else
            pci = cvfwire::PciInfoBlock{};

        debugPrint(3, "%s - Issuing HX_GET_CTRL_INFO to HXIT", f);
        rc = readCtrlInfo(dp, list.ctrlId[i], info.get());
        debugPrint(3, "%s - Issuing HX_GET_CTRL_INFO to HXIT - retCode:0x%x", f, rc);
        uint32_t state = 0;
        if (rc == 0) {
            debugPrint(3, "%s - Adapter is good", f);
            state = HX_ADAPTER_GOOD;
        } else if (rc == HX_ADAPTER_RECOVERABLE) {
            debugPrint(3, "%s - Adapter is in invalid state but can be recovered", f);
            state = repairAllowed() ? HX_ADAPTER_GOOD : HX_ADAPTER_RECOVERABLE;
        } else if (rc == HX_ADAPTER_TAMPERED) {
            debugPrint(3, "%s - Adapter is in invalid/tampered state but cannot be recovered", f);
            state = HX_ADAPTER_TAMPERED;
        } else {
            // It keeps an id, failed with the library's code, so that the
            // HBAs after it keep their numbers.
            debugPrint(1, "%s - IT controller 0x%x could not be initialised: 0x%x", f, list.ctrlId[i], rc);
            ids->add(newId(list.ctrlId[i], &pci, HX_ADAPTER_GOOD, CTRL_ID_HX_IT, rc));
            continue;
        }
        ids->add(newId(list.ctrlId[i], &pci, state, CTRL_ID_HX_IT));
    }
    return ids;
}

// The HBAs a flavour had listed before its initialisation failed: each
// keeps an id, failed with the initialisation's answer, so that it and the
// HBAs after it keep their numbers; nothing is sent through the flavour.
// Null when the flavour failed before listing any.
ArrayList<ControllerId*>* failedFlavourIds(uint8_t idType, uint16_t& count)
{
    const HadrixItDp::FailedInit* failed = HadrixItDp::getFailedInit(idType);
    if (failed == nullptr)
        return nullptr;
    count = failed->list.count;
    debugPrint(1, "HxItControllerExplorer::explore - %s flavour could not be initialized: InitLib answered 0x%x; "
                  "its %d controllers answer that",
               idType == CTRL_ID_HX_IT ? "IT" : "IR3", failed->code, static_cast<int>(count));
    auto* ids = new ArrayList<ControllerId*>(std::max<uint16_t>(count, 1));
    for (uint16_t i = 0; i < count; ++i)
        ids->add(newId(failed->list.ctrlId[i], nullptr, HX_ADAPTER_GOOD, idType, failed->code));
    return ids;
}

// ---------------------------------------------------------------------------
// Placing every HBA by both flavours' ioc walks.
//
// The flavours divide the HBAs by the adapter type the driver answers (IT
// type 7, IR3 type 6), and the tool numbers the IT HBAs first, the IR3 HBAs
// after them, each in ioc order. Each flavour walks the ioc numbers on its
// own, so one flavour may fail to read an HBA's adapter information while
// the other reads it. Put side by side, the two walks place every ioc number
// the driver answers for exactly once: an HBA either walk identified keeps
// the place that identification gives it, whatever the other walk answered;
// one no flavour takes (a type no flavour serves there, two different
// answers, both reads failed, ENODEV while a SCSI host of the driver
// carries the number) is an HBA that could not be brought up, placed by its
// ioc number among the IT HBAs (above the IT walk among the IR3 HBAs), so
// that the HBAs after it keep their numbers whatever the reason. Every
// place it may have in a run in which nothing fails is weighed: among the
// IT HBAs, among the IR3 HBAs, or out of the numbering (a switch, an ioc
// number the driver does not serve). Above the IT walk no PORT FACTS is
// read and every ioc number the driver serves is among the IR3 HBAs,
// whatever stands there: only an ioc number the driver may not serve has
// another place.

constexpr uint32_t kLastItIoc = 127; // the IT flavour walks ioc numbers 0 to 127
constexpr uint32_t kLastIr3Ioc = 255;

// The outcome of an ioc number in the walk made for a flavour that could
// not be started (no outcome of the library's): a SCSI host of the driver
// carries it, and the flavour could not ask.
constexpr uint8_t kNotStarted = 0;

// What one flavour's walk says of an ioc number. Unconfirmed: two reads of
// its adapter type disagreed, which tells no more than a failed read.
// Disputed: the driver answered ENODEV while its SCSI hosts say it serves
// the number.
struct WalkSeen {
    enum Kind { NotWalked, NotServed, Failed, Unconfirmed, NotStarted, Disputed, Typed } kind = NotWalked;
    const hx::HX_IOC_WALK_ENTRY* entry = nullptr;

    // Whether the walk learnt what stands at the ioc number: its adapter
    // type, or that the driver does not serve it.
    bool answered() const { return kind == Typed || kind == NotServed; }
    // Whether its adapter information failed, with the library's code.
    bool failedRead() const { return (kind == Failed || kind == Disputed) && entry->result != 0; }
};

WalkSeen seenBy(const hx::HX_IOC_WALK& walk, uint32_t ioc)
{
    WalkSeen seen;
    if (ioc >= walk.walkedIocs)
        return seen;
    seen.kind = WalkSeen::NotServed;
    const uint16_t count = std::min<uint16_t>(walk.count, static_cast<uint16_t>(hx::HX_MAX_WALKED_IOCS));
    for (uint16_t i = 0; i < count; ++i)
        if (walk.entry[i].ioc == ioc) {
            seen.entry = &walk.entry[i];
            switch (walk.entry[i].outcome) {
            case hx::HX_IOC_NO_ADAPTER_INFO:
                seen.kind = WalkSeen::Failed;
                break;
            case hx::HX_IOC_TYPE_UNCONFIRMED:
                seen.kind = WalkSeen::Unconfirmed;
                break;
            case hx::HX_IOC_NOT_SERVED_DISPUTED:
                seen.kind = WalkSeen::Disputed;
                break;
            case kNotStarted:
                seen.kind = WalkSeen::NotStarted;
                break;
            default:
                seen.kind = WalkSeen::Typed;
                break;
            }
            break;
        }
    return seen;
}

std::string errnoText(uint32_t osError)
{
    char text[32];
    std::snprintf(text, sizeof text, "errno %u", osError);
    return text;
}

// Why a flavour's walk did not bring the ioc up.
std::string whyNotSeen(const WalkSeen& seen, const char* flavour)
{
    char text[200];
    switch (seen.kind) {
    case WalkSeen::Failed:
        std::snprintf(text, sizeof text, "the %s flavour could not read its adapter information (library code 0x%x, %s)",
                      flavour, seen.entry->result, errnoText(seen.entry->osError).c_str());
        break;
    case WalkSeen::Unconfirmed:
        std::snprintf(text, sizeof text, "the %s flavour read its adapter type 0x%x once and not a second time", flavour,
                      seen.entry->adapterType);
        break;
    case WalkSeen::NotStarted:
        std::snprintf(text, sizeof text, "the %s flavour could not be started (library code 0x%x)", flavour,
                      seen.entry->result);
        break;
    case WalkSeen::Disputed:
        std::snprintf(text, sizeof text,
                      "the driver answered the %s flavour ENODEV (no HBA served there) while a SCSI host of mpt3sas "
                      "carries it",
                      flavour);
        break;
    case WalkSeen::NotServed:
        std::snprintf(text, sizeof text, "the driver did not answer the %s flavour for it", flavour);
        break;
    default:
        std::snprintf(text, sizeof text, "the %s flavour's controller list was full before it", flavour);
        break;
    }
    return text;
}

// Where an HBA is in the numbering: among the IT HBAs, among the IR3 HBAs,
// or out of it (a switch, an IT HBA above the IT walk, an ioc number the
// driver does not serve).
enum class Where { AmongIt, AmongIr3, Out };

// One placed HBA: its id, the ioc number it was placed by, whether it is
// among the IT HBAs and, when it is unsure, the other places it may have in
// a run in which nothing fails, and why.
struct Placed {
    HxItCtrlId* id = nullptr;
    uint32_t ioc = 0;
    bool amongIt = true;
    std::vector<Where> others;
    std::string unknownWhy;
};

// The ids of a flavour's passes by library controller id.
std::map<uint32_t, HxItCtrlId*> byCtrlId(ArrayList<ControllerId*>* ids)
{
    std::map<uint32_t, HxItCtrlId*> out;
    for (uint16_t i = 0; ids != nullptr && i < ids->getCount(); ++i)
        if (auto* id = dynamic_cast<HxItCtrlId*>(ids->get(i)))
            out.emplace(id->getHxCtrlId(), id);
    return out;
}

// The id the flavour's pass made for the walk entry, taken out of the map;
// null when the pass made none.
HxItCtrlId* takeListed(std::map<uint32_t, HxItCtrlId*>& ids, const WalkSeen& seen)
{
    if (seen.entry == nullptr || seen.entry->ctrlId == 0)
        return nullptr;
    auto it = ids.find(seen.entry->ctrlId);
    if (it == ids.end())
        return nullptr;
    HxItCtrlId* id = it->second;
    ids.erase(it);
    return id;
}

// An HBA the walks place but that cannot be brought up: the library's code
// when a walk's failure gave one, else a reason of its own.
HxItCtrlId* failedPlace(uint8_t idType, const WalkSeen& seen, const char* flavour)
{
    if (seen.failedRead()) {
        HxItCtrlId* id = newId(0, nullptr, HX_ADAPTER_GOOD, idType, seen.entry->result);
        id->setInitFailureErrno(static_cast<int>(seen.entry->osError));
        if (seen.kind == WalkSeen::Disputed)
            id->setInitFailureReason(whyNotSeen(seen, flavour));
        return id;
    }
    // A flavour that could not be started fails its HBAs with its own code,
    // the one its reason names.
    const uint32_t code =
        seen.kind == WalkSeen::NotStarted && seen.entry->result != 0 ? seen.entry->result : hx::HX_ERR_INVALID_CTRL;
    HxItCtrlId* id = newId(0, nullptr, HX_ADAPTER_GOOD, idType, code);
    id->setInitFailureReason(whyNotSeen(seen, flavour));
    return id;
}

// A failed id kept from a flavour's list whose walk could not confirm its
// adapter type says so rather than naming the library's code.
void explainFailure(HxItCtrlId& id, const WalkSeen& seen, const char* flavour)
{
    if (id.getInitFailure() != 0 && id.getInitFailureReason().empty() && seen.kind == WalkSeen::Unconfirmed)
        id.setInitFailureReason(whyNotSeen(seen, flavour));
}

std::string switchUnknown(const hx::HX_IOC_WALK_ENTRY& entry)
{
    char text[160];
    if (entry.outcome == hx::HX_IOC_SWITCH_UNKNOWN)
        std::snprintf(text, sizeof text, "its PORT FACTS answered a switch once and not a second time");
    else
        std::snprintf(text, sizeof text, "its PORT FACTS could not be read (library code 0x%x), so whether it is a switch is not known",
                      entry.result);
    return text;
}

// Why neither walk could tell what stands at an ioc number whose walks
// gave no adapter type apart.
std::string whyUnknown(const WalkSeen& it, const WalkSeen& ir3)
{
    char text[256];
    const bool alike = it.kind == ir3.kind && it.entry != nullptr && ir3.entry != nullptr &&
                       it.entry->result == ir3.entry->result && it.entry->osError == ir3.entry->osError;
    if (alike && it.kind == WalkSeen::Failed) {
        std::snprintf(text, sizeof text, "neither library flavour could read its adapter information (library code 0x%x, %s)",
                      it.entry->result, errnoText(it.entry->osError).c_str());
        return text;
    }
    if (alike && it.kind == WalkSeen::NotStarted) {
        std::snprintf(text, sizeof text, "neither library flavour could be started (library code 0x%x)",
                      it.entry->result);
        return text;
    }
    if (alike && it.kind == WalkSeen::Disputed)
        return "the driver answered both library flavours ENODEV (no HBA served there) while a SCSI host of mpt3sas "
               "carries it";
    return whyNotSeen(it, "IT") + ", and " + whyNotSeen(ir3, "IR3");
}

// An HBA no flavour takes: failed, in its ioc number's place among the IT
// HBAs (above the IT walk among the IR3 HBAs), with the code of a walk's
// failed read (or of a flavour that could not be started). Up to the last
// ioc the IT flavour walks every other place is open; above it the driver
// answered an adapter type, so it serves the number, and the place stands.
HxItCtrlId* unknownPlace(uint32_t ioc, const WalkSeen& it, const WalkSeen& ir3, const std::string& why, Placed& placed)
{
    const bool aboveIt = ioc > kLastItIoc;
    placed.amongIt = !aboveIt;
    placed.others = aboveIt ? std::vector<Where>{} : std::vector<Where>{Where::AmongIr3, Where::Out};
    placed.unknownWhy = why;
    const WalkSeen* failed = it.failedRead() ? &it : ir3.failedRead() ? &ir3 : nullptr;
    const WalkSeen* notStarted = it.kind == WalkSeen::NotStarted && it.entry->result != 0    ? &it
                                 : ir3.kind == WalkSeen::NotStarted && ir3.entry->result != 0 ? &ir3
                                                                                              : nullptr;
    const uint32_t code = failed != nullptr       ? failed->entry->result
                          : notStarted != nullptr ? notStarted->entry->result
                                                  : hx::HX_ERR_INVALID_CTRL;
    HxItCtrlId* id = newId(0, nullptr, HX_ADAPTER_GOOD, aboveIt ? CTRL_ID_HX_IR3 : CTRL_ID_HX_IT, code);
    // Both walks failing alike name the library's code and errno; anything
    // else (a read taken once and not confirmed, a disputed ENODEV among
    // them) is said as such.
    const bool failedAlike = failed != nullptr && it.kind == WalkSeen::Failed && ir3.kind == WalkSeen::Failed &&
                             it.entry->result == ir3.entry->result && it.entry->osError == ir3.entry->osError;
    if (failedAlike)
        id->setInitFailureErrno(static_cast<int>(failed->entry->osError));
    else
        id->setInitFailureReason(why);
    return id;
}

// The place of one ioc number the driver answered for; false when it has
// none (a switch the IT walk read twice alike).
bool placeIoc(uint32_t ioc, const WalkSeen& it, const WalkSeen& ir3, std::map<uint32_t, HxItCtrlId*>& itIds,
              std::map<uint32_t, HxItCtrlId*>& ir3Ids, Placed& placed)
{
    HxItCtrlId* fromIt = takeListed(itIds, it);
    HxItCtrlId* fromIr3 = takeListed(ir3Ids, ir3);
    // Keeps the flavour's own id (or a failed one when its pass made none)
    // and drops the other's.
    auto keep = [&](bool itsOwn, HxItCtrlId* failed) {
        HxItCtrlId* kept = itsOwn ? fromIt : fromIr3;
        delete (itsOwn ? fromIr3 : fromIt);
        if (kept == nullptr)
            return failed;
        delete failed;
        return kept;
    };
    placed.ioc = ioc;
    const bool itTyped = it.kind == WalkSeen::Typed;
    const bool ir3Typed = ir3.kind == WalkSeen::Typed;
    const uint8_t itType = itTyped ? it.entry->adapterType : 0;
    const uint8_t ir3Type = ir3Typed ? ir3.entry->adapterType : 0;
    const uint8_t type = itTyped ? itType : ir3Type;
    char why[256] = {};
    if (itTyped && ir3Typed && itType != ir3Type)
        std::snprintf(why, sizeof why, "it answered adapter type 0x%x to the IT flavour and 0x%x to the IR3 flavour",
                      itType, ir3Type);
    else if ((itTyped || ir3Typed) && type != hx::MPT3_ADAPTER_TYPE_SAS3 && type != hx::MPT3_ADAPTER_TYPE_SAS2)
        std::snprintf(why, sizeof why, "it answered adapter type 0x%x, which no library flavour serves", type);
    else if ((itTyped || ir3Typed) && type == hx::MPT3_ADAPTER_TYPE_SAS3 && ioc > kLastItIoc)
        // The IT flavour's type beyond the IT walk: no flavour takes it.
        std::snprintf(why, sizeof why, "it answered adapter type 0x%x, which no library flavour serves above ioc %u",
                      type, kLastItIoc);

    if (why[0] == '\0' && (itTyped || ir3Typed) && type == hx::MPT3_ADAPTER_TYPE_SAS3) {
        // One of IT's: the IT walk decides (a switch stays out).
        if (itTyped && it.entry->outcome == hx::HX_IOC_SWITCH) {
            delete fromIt;
            delete fromIr3;
            return false;
        }
        placed.amongIt = true;
        placed.id = keep(true, failedPlace(CTRL_ID_HX_IT, it, "IT"));
        explainFailure(*placed.id, it, "IT");
        if (itTyped && (it.entry->outcome == hx::HX_IOC_SWITCH_UNKNOWN || it.entry->outcome == hx::HX_IOC_SWITCH_UNREAD)) {
            // Kept in its place (failed when a PORT FACTS said switch);
            // were it a switch, it would be out of the numbering.
            placed.others = {Where::Out};
            placed.unknownWhy = switchUnknown(*it.entry);
            if (placed.id->getInitFailure() != 0)
                placed.id->setInitFailureReason(placed.unknownWhy);
        } else if (!itTyped) {
            // Only the IT walk reads PORT FACTS: when it did not take the
            // HBA (its flavour could not be started, its reads failed or
            // disagreed), whether it is a switch is not known either.
            placed.others = {Where::Out};
            placed.unknownWhy = whyNotSeen(it, "IT") + ", so whether it is a switch is not known";
        }
        return true;
    }
    if (why[0] == '\0' && (itTyped || ir3Typed || ioc > kLastItIoc)) {
        // One of IR3's (above the IT walk only IR3 asks, whatever failed):
        // an adapter type read alike as IR3's is no switch.
        placed.amongIt = false;
        placed.id = keep(false, failedPlace(CTRL_ID_HX_IR3, ir3, "IR3"));
        explainFailure(*placed.id, ir3, "IR3");
        // Above the IT walk, what the IR3 walk could not tell moves no
        // number when the driver serves the ioc number (it answered a
        // failure or a type, or a SCSI host carries it where the flavour
        // could not ask): whatever stands there keeps this place. Only an
        // ENODEV a SCSI host disputes may mean it is not served.
        const bool served = ir3.kind == WalkSeen::Failed || ir3.kind == WalkSeen::Unconfirmed ||
                            ir3.kind == WalkSeen::NotStarted;
        if (!itTyped && !ir3Typed && !served) {
            placed.others = {Where::Out};
            placed.unknownWhy = whyNotSeen(ir3, "IR3");
        }
        return true;
    }
    // Neither flavour's: placed by its ioc number and failed, with nothing
    // sent to it through either flavour.
    delete fromIt;
    delete fromIr3;
    placed.id = unknownPlace(ioc, it, ir3, why[0] != '\0' ? std::string(why) : whyUnknown(it, ir3), placed);
    return true;
}

NumberingPlace::Group groupOf(Where where)
{
    switch (where) {
    case Where::AmongIt:
        return NumberingPlace::HbaIt;
    case Where::AmongIr3:
        return NumberingPlace::HbaIr3;
    default:
        return NumberingPlace::Out;
    }
}

// What the HBA road learnt of the numbering in its last exploration: each
// placed HBA at its place with the others it may have, and the walks it was
// placed by (those made for a flavour that could not be started among
// them), which a command that may change an HBA compares its reads with.
struct HbaRoad {
    std::vector<NumberingDevice> devices;
    hx::HX_IOC_WALK walks[2] = {};
    bool haveWalk[2] = {false, false};

    void forget()
    {
        devices.clear();
        haveWalk[0] = haveWalk[1] = false;
    }
    void keepWalks(const hx::HX_IOC_WALK* it, const hx::HX_IOC_WALK* ir3)
    {
        haveWalk[0] = it != nullptr;
        haveWalk[1] = ir3 != nullptr;
        if (it != nullptr)
            walks[0] = *it;
        if (ir3 != nullptr)
            walks[1] = *ir3;
    }
    const hx::HX_IOC_WALK* walk(uint32_t idType) const
    {
        const int k = idType == CTRL_ID_HX_IT ? 0 : 1;
        return haveWalk[k] ? &walks[k] : nullptr;
    }
};

HbaRoad& hbaRoad()
{
    static HbaRoad road;
    return road;
}

// The numbers that depend on where the HBAs not known for sure belong are
// in doubt, each with what it depends on; the devices are kept for the
// numbering of every road.
void markDoubts(const std::vector<Placed>& placed)
{
    std::vector<NumberingDevice>& devices = hbaRoad().devices;
    devices.clear();
    for (const Placed& p : placed) {
        NumberingDevice d;
        d.id = p.id;
        d.chosen = NumberingPlace::at(p.amongIt ? NumberingPlace::HbaIt : NumberingPlace::HbaIr3, p.ioc);
        for (Where w : p.others)
            d.others.push_back(NumberingPlace::at(groupOf(w), p.ioc));
        if (!p.others.empty()) {
            d.subject = "ioc " + std::to_string(p.ioc);
            d.reason = d.subject + " could not be identified: " + p.unknownWhy;
        }
        devices.push_back(std::move(d));
    }
    NumberingDoubts().compute(devices);
}

// Every HBA in its place: the IT HBAs in ioc order, then the IR3 HBAs in
// ioc order. The passes' lists are consumed.
ArrayList<ControllerId*>* placeByIocWalks(ArrayList<ControllerId*>* itPass, ArrayList<ControllerId*>* ir3Pass,
                                          const hx::HX_IOC_WALK& itWalk, const hx::HX_IOC_WALK& ir3Walk)
{
    std::map<uint32_t, HxItCtrlId*> itIds = byCtrlId(itPass);
    std::map<uint32_t, HxItCtrlId*> ir3Ids = byCtrlId(ir3Pass);
    std::vector<uint32_t> iocs;
    for (const hx::HX_IOC_WALK* w : {&itWalk, &ir3Walk})
        for (uint16_t i = 0; i < std::min<uint16_t>(w->count, static_cast<uint16_t>(hx::HX_MAX_WALKED_IOCS)); ++i)
            iocs.push_back(w->entry[i].ioc);
    std::sort(iocs.begin(), iocs.end());
    iocs.erase(std::unique(iocs.begin(), iocs.end()), iocs.end());

    std::vector<Placed> placed;
    for (uint32_t ioc : iocs) {
        Placed p;
        if (placeIoc(ioc, seenBy(itWalk, ioc), seenBy(ir3Walk, ioc), itIds, ir3Ids, p))
            placed.push_back(std::move(p));
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.amongIt != b.amongIt ? a.amongIt : a.ioc < b.ioc;
    });
    // An id of a pass that no walk entry names (not expected): it goes
    // last, where it moves no other HBA, and its own number is in doubt.
    uint32_t past = kLastIr3Ioc;
    for (auto* left : {&itIds, &ir3Ids})
        for (auto& entry : *left) {
            char subject[48];
            std::snprintf(subject, sizeof subject, "controller 0x%x", entry.first);
            entry.second->setNumberDoubt(subject, std::string(subject) + " is not in its flavour's ioc walk");
            Placed p;
            p.id = entry.second;
            p.ioc = ++past;
            p.amongIt = false;
            placed.push_back(std::move(p));
        }
    markDoubts(placed);

    auto* result = new ArrayList<ControllerId*>(static_cast<uint16_t>(std::max<size_t>(placed.size(), 1)));
    for (const Placed& p : placed) {
        if (p.ioc <= kLastIr3Ioc)
            p.id->setWalkPlace(p.ioc, p.amongIt);
        if (p.id->getInitFailure() != 0)
            debugPrint(1, "HxItControllerExplorer::explore - ioc %u placed among the %s HBAs, could not be brought up: 0x%x %s",
                       p.ioc, p.amongIt ? "IT" : "IR3", p.id->getInitFailure(), p.id->getInitFailureReason().c_str());
        if (p.id->isNumberInDoubt())
            debugPrint(1, "HxItControllerExplorer::explore - ioc %u: number in doubt: %s", p.ioc,
                       p.id->getDoubtReason().c_str());
        result->add(p.id);
    }
    delete itPass;
    delete ir3Pass;
    return result;
}

// The ioc numbers (unique_id) of the SCSI hosts the mpt3sas driver
// registered, ascending; false when the hosts cannot be read.
bool mpt3sasHostIocs(std::vector<uint32_t>& iocs)
{
    iocs.clear();
    char classPath[kSysfsPathMax];
    std::vector<quovarn::os::DirEntry> entries;
    if (cli_get_sysfs_class_path(classPath, "scsi_host") != 0 ||
        quovarn::os::platform().readDirectory(classPath, entries) != 0)
        return false;
    for (const quovarn::os::DirEntry& e : entries) {
        if (e.name == "." || e.name == ".." || std::strlen(classPath) + e.name.size() + 16 >= kSysfsPathMax)
            continue;
        const std::string host = std::string(classPath) + "/" + e.name;
        char text[40];
        if (!cli_read_trimmed_attribute((host + "/proc_name").c_str(), text, 33) || std::strcmp(text, "mpt3sas") != 0 ||
            !cli_read_trimmed_attribute((host + "/unique_id").c_str(), text, 33))
            continue;
        char* end = nullptr;
        const unsigned long ioc = std::strtoul(text, &end, 10);
        if (end != text && *end == '\0' && ioc <= kLastIr3Ioc)
            iocs.push_back(static_cast<uint32_t>(ioc));
    }
    std::sort(iocs.begin(), iocs.end());
    iocs.erase(std::unique(iocs.begin(), iocs.end()), iocs.end());
    return true;
}

// The walk of a flavour that could not be started: every ioc number of its
// walk that a SCSI host of the driver carries, answered with the start's
// failure.
hx::HX_IOC_WALK notStartedWalk(uint32_t lastIoc, const std::vector<uint32_t>& hostIocs, uint32_t code)
{
    hx::HX_IOC_WALK walk{};
    walk.walkedIocs = static_cast<uint16_t>(lastIoc + 1);
    for (uint32_t ioc : hostIocs)
        if (ioc <= lastIoc && walk.count < hx::HX_MAX_WALKED_IOCS) {
            hx::HX_IOC_WALK_ENTRY& e = walk.entry[walk.count++];
            e.ioc = static_cast<uint16_t>(ioc);
            e.outcome = kNotStarted;
            e.result = code != 0 ? code : hx::HX_ERR_INVALID_CTRL;
        }
    return walk;
}

// Whether an IT walk entry leaves the place of the HBAs after it open
// without the IR3 walk: one it could not identify, or not known to be no
// switch, or of a type it cannot place.
bool uncertainWithoutIr3(const hx::HX_IOC_WALK_ENTRY& e)
{
    return e.outcome != hx::HX_IOC_LISTED && e.outcome != hx::HX_IOC_SWITCH &&
           !(e.outcome == hx::HX_IOC_OTHER_TYPE && e.adapterType == hx::MPT3_ADAPTER_TYPE_SAS2);
}

// The flavours' lists joined without a walk of one of them: the numbers
// that depend on what that walk would have told are in doubt, and any
// number of HBAs may stand there. Without the IT walk every HBA's (the IT
// HBAs come first, and how many there are is not known); without the IR3
// walk every IR3 HBA's, and the IT HBAs' from the first ioc number the IT
// walk could not place on.
void doubtJoined(ArrayList<ControllerId*>& ids, const hx::HX_IOC_WALK* itWalk)
{
    const bool itMissing = itWalk == nullptr;
    const uint32_t missingType = itMissing ? CTRL_ID_HX_IT : CTRL_ID_HX_IR3;
    const char* flavour = itMissing ? "IT" : "IR3";
    const std::string subject = std::string("the ") + flavour + " flavour's ioc walk";
    const std::string reason = subject + " is not known: " + HadrixItDp::getIocWalkFailure(missingType);
    constexpr uint64_t kNone = UINT64_MAX;
    uint64_t firstOpen = kNone;
    bool openFromFirst = itMissing;
    std::map<uint32_t, uint32_t> itIocOf;
    if (!itMissing)
        for (uint16_t i = 0; i < std::min<uint16_t>(itWalk->count, static_cast<uint16_t>(hx::HX_MAX_WALKED_IOCS)); ++i) {
            const hx::HX_IOC_WALK_ENTRY& e = itWalk->entry[i];
            if (uncertainWithoutIr3(e))
                firstOpen = std::min<uint64_t>(firstOpen, e.ioc);
            if (e.ctrlId != 0)
                itIocOf[e.ctrlId] = e.ioc;
        }
    std::vector<NumberingDevice>& devices = hbaRoad().devices;
    devices.clear();
    uint64_t past = kLastIr3Ioc;
    for (uint16_t i = 0; i < ids.getCount(); ++i) {
        NumberingDevice d;
        d.id = ids.get(i);
        auto* id = dynamic_cast<HxItCtrlId*>(ids.get(i));
        const bool ir3 = id == nullptr || id->getType() == CTRL_ID_HX_IR3;
        const auto ioc = id != nullptr ? itIocOf.find(id->getHxCtrlId()) : itIocOf.end();
        if (!ir3 && ioc != itIocOf.end()) {
            d.chosen = NumberingPlace::at(NumberingPlace::HbaIt, ioc->second);
            // Placed by the IT walk: confirmed with it.
            id->setWalkPlace(ioc->second, true);
        } else {
            // An IT HBA the walk does not name may be anywhere among them.
            d.chosen = NumberingPlace::at(ir3 ? NumberingPlace::HbaIr3 : NumberingPlace::HbaIt, ++past);
            if (!ir3)
                openFromFirst = true;
        }
        devices.push_back(std::move(d));
    }
    NumberingDevice open;
    open.countUnknown = true;
    open.subject = subject;
    open.reason = reason;
    open.chosen = openFromFirst        ? NumberingPlace::first(NumberingPlace::HbaIt)
                  : firstOpen != kNone ? NumberingPlace::at(NumberingPlace::HbaIt, firstOpen)
                                       : NumberingPlace::first(NumberingPlace::HbaIr3);
    devices.push_back(std::move(open));
    NumberingDoubts().compute(devices);
    for (uint16_t i = 0; i < ids.getCount(); ++i)
        if (ids.get(i)->isNumberInDoubt())
            debugPrint(1, "HxItControllerExplorer::explore - controller 0x%x: number in doubt: %s",
                       hxCtrlIdOf(ids.get(i)), reason.c_str());
}

// The SCSI hosts of the driver could not be listed: an ioc number the
// driver answered ENODEV for may still be served, so any number of HBAs
// may stand before every one.
void doubtUnlistedHosts()
{
    NumberingDevice open;
    open.countUnknown = true;
    open.subject = "the SCSI hosts of mpt3sas";
    open.reason = "the SCSI hosts of mpt3sas could not be listed, so an ioc number the driver answered ENODEV for "
                  "may be served";
    open.chosen = NumberingPlace::first(NumberingPlace::HbaIt);
    hbaRoad().devices.push_back(std::move(open));
    NumberingDoubts().compute(hbaRoad().devices);
}

// ---------------------------------------------------------------------------
// The numbering confirmed before a command that may change an HBA.
//
// The place of an HBA rests on what the walks read of every ioc number that
// comes before it in the numbering: whether the driver serves it, its
// adapter type and, for the IT flavour's type, whether it is a switch.
// Before a command that may change the HBA these answers are read once
// more, each as it comes, and every one must answer as the walks read it:
// an answer that failed or misled once (a cut reply, an ENODEV, another
// adapter type) then shows as a difference instead of moving the numbers.

// What one reading answered, for the message.
std::string readingText(const hx::HX_IOC_READING& r)
{
    char text[160];
    if (r.result != 0 && r.osError == ENODEV)
        return "ENODEV (no HBA served there)";
    if (r.result != 0) {
        std::snprintf(text, sizeof text, "a failure (library code 0x%x, %s)", r.result, errnoText(r.osError).c_str());
        return text;
    }
    std::snprintf(text, sizeof text, "adapter type 0x%x", r.adapterType);
    return text;
}

std::string walkText(const hx::HX_IOC_WALK_ENTRY& e)
{
    char text[64];
    std::snprintf(text, sizeof text, "adapter type 0x%x", e.adapterType);
    return text;
}

// What one flavour's walk read of an ioc number's PORT FACTS, compared
// with what it answers now: empty when alike. A walk that did not read it
// (a failure, or two reads that disagreed) is alike only with the same
// failure again.
std::string portFactsDiffers(const hx::HX_IOC_READING& r, const hx::HX_IOC_WALK_ENTRY& e, const char* flavour)
{
    if (r.portFacts == hx::HX_PORT_FACTS_NOT_READ)
        return {};
    const bool listed = e.outcome == hx::HX_IOC_LISTED && e.adapterType == hx::MPT3_ADAPTER_TYPE_SAS3;
    const bool isSwitch = e.outcome == hx::HX_IOC_SWITCH;
    const bool unread = e.outcome == hx::HX_IOC_SWITCH_UNREAD || e.outcome == hx::HX_IOC_SWITCH_UNKNOWN;
    // The IT flavour reads PORT FACTS of its own type only, so the walk's
    // answer is there to compare only then.
    if (!listed && !isSwitch && !unread)
        return {};
    std::string then;
    if (unread) {
        if (r.portFacts == hx::HX_PORT_FACTS_FAILED && r.portFactsResult == e.result)
            return {};
        char text[96];
        if (e.outcome == hx::HX_IOC_SWITCH_UNKNOWN)
            std::snprintf(text, sizeof text, "a switch once and not a second time");
        else
            std::snprintf(text, sizeof text, "a failure (library code 0x%x)", e.result);
        then = text;
    } else {
        const bool same = isSwitch ? r.portFacts == hx::HX_PORT_FACTS_SWITCH : r.portFacts == hx::HX_PORT_FACTS_NO_SWITCH;
        if (same)
            return {};
        then = isSwitch ? "a switch" : "no switch";
    }
    char now[96];
    if (r.portFacts == hx::HX_PORT_FACTS_FAILED)
        std::snprintf(now, sizeof now, "could not be read (library code 0x%x)", r.portFactsResult);
    else
        std::snprintf(now, sizeof now, "answered %s", r.portFacts == hx::HX_PORT_FACTS_SWITCH ? "a switch" : "no switch");
    char text[320];
    std::snprintf(text, sizeof text,
                  "ioc %u's PORT FACTS answered %s to the %s flavour at discovery and %s when read again before the "
                  "command",
                  static_cast<unsigned>(r.ioc), then.c_str(), flavour, now);
    return text;
}

// How a reading differs from what one flavour's walk learnt of its ioc
// number; empty when it answers the same, or the walk learnt nothing of it
// (the caller compares such an ioc number with what discovery read).
std::string readingDiffers(const hx::HX_IOC_READING& r, const WalkSeen& seen, const char* flavour)
{
    std::string then;
    switch (seen.kind) {
    case WalkSeen::NotServed:
        if (r.result != 0 && r.osError == ENODEV)
            return {};
        then = "ENODEV (no HBA served there)";
        break;
    case WalkSeen::Typed: {
        const hx::HX_IOC_WALK_ENTRY& e = *seen.entry;
        if (r.result != 0 || r.adapterType != e.adapterType) {
            then = walkText(e);
            break;
        }
        return portFactsDiffers(r, e, flavour);
    }
    default:
        return {};
    }
    char text[256];
    std::snprintf(text, sizeof text, "ioc %u answered %s to the %s flavour at discovery and %s when read again before the command",
                  static_cast<unsigned>(r.ioc), then.c_str(), flavour, readingText(r).c_str());
    return text;
}

// What discovery read of an ioc number neither walk could tell: its failed
// read (or the flavour that could not ask), for the message.
std::string unsettledText(const WalkSeen& seen)
{
    char text[160];
    switch (seen.kind) {
    case WalkSeen::Failed:
        std::snprintf(text, sizeof text, "a failure (library code 0x%x, %s)", seen.entry->result,
                      errnoText(seen.entry->osError).c_str());
        break;
    case WalkSeen::Disputed:
        std::snprintf(text, sizeof text, "ENODEV while a SCSI host of mpt3sas carries it");
        break;
    case WalkSeen::Unconfirmed:
        std::snprintf(text, sizeof text, "adapter type 0x%x once and not a second time", seen.entry->adapterType);
        break;
    case WalkSeen::NotStarted:
        std::snprintf(text, sizeof text, "nothing (the flavour could not be started)");
        break;
    default:
        std::snprintf(text, sizeof text, "nothing");
        break;
    }
    return text;
}

// A reading of an ioc number discovery could not settle: any answer now
// differs from what discovery read, and so does another failure; the same
// failure again tells no more than it did.
std::string unsettledDiffers(const hx::HX_IOC_READING& r, const WalkSeen& it, const WalkSeen& ir3)
{
    const WalkSeen& shown = it.kind != WalkSeen::NotWalked ? it : ir3;
    for (const WalkSeen* seen : {&it, &ir3})
        if (seen->failedRead() && r.result == seen->entry->result && r.osError == seen->entry->osError)
            return {};
    char text[320];
    std::snprintf(text, sizeof text,
                  "ioc %u answered %s to the %s flavour at discovery and %s when read again before the command",
                  static_cast<unsigned>(r.ioc), unsettledText(shown).c_str(),
                  &shown == &it ? "IT" : "IR3", readingText(r).c_str());
    return text;
}

// How a reading differs from what discovery learnt of its ioc number from
// the walks it had: compared with each walk that learnt what stands there,
// or, where none did, with what they read.
std::string differsFromDiscovery(const hx::HX_IOC_READING& r, const hx::HX_IOC_WALK* itWalk,
                                 const hx::HX_IOC_WALK* ir3Walk)
{
    const WalkSeen it = itWalk != nullptr ? seenBy(*itWalk, r.ioc) : WalkSeen{};
    const WalkSeen ir3 = ir3Walk != nullptr ? seenBy(*ir3Walk, r.ioc) : WalkSeen{};
    if (it.answered() || ir3.answered()) {
        std::string differs = readingDiffers(r, it, "IT");
        if (differs.empty())
            differs = readingDiffers(r, ir3, "IR3");
        return differs;
    }
    if (it.kind == WalkSeen::NotWalked && ir3.kind == WalkSeen::NotWalked)
        return {};
    return unsettledDiffers(r, it, ir3);
}

// Reads the ioc numbers first to last again through the flavour: false,
// with why, when the flavour cannot be asked.
bool readAgain(uint32_t idType, uint32_t first, uint32_t last, hx::HX_IOC_READINGS& readings, std::string& why)
{
    HadrixItDp* dp = HadrixItDp::startedInstance(idType);
    // The IR3 flavour reads every ioc number the IT one does: it reads them
    // when the IT flavour cannot be asked (its start failed after its walk).
    if ((dp == nullptr || !dp->isUsable()) && idType == CTRL_ID_HX_IT) {
        idType = CTRL_ID_HX_IR3;
        dp = HadrixItDp::startedInstance(idType);
    }
    const char* flavour = idType == CTRL_ID_HX_IT ? "IT" : "IR3";
    if (dp == nullptr || !dp->isUsable()) {
        why = first <= kLastItIoc ? "neither library flavour could be asked to read the ioc numbers again"
                                  : "the IR3 flavour could not be asked to read the ioc numbers again";
        return false;
    }
    std::memset(&readings, 0, sizeof readings);
    readings.firstIoc = static_cast<uint16_t>(first);
    readings.lastIoc = static_cast<uint16_t>(last);
    HX_LIB_REQUEST request{};
    request.cmdType = hx::HX_SYSTEM_CMD_TYPE;
    request.cmd = hx::HX_READ_IOCS_AGAIN;
    request.dataSize = sizeof readings;
    request.pData = reinterpret_cast<uint8_t*>(&readings);
    const uint32_t rc = dp->processLibCommand(&request);
    // Every ioc number asked for, once, in order: anything else is no answer.
    bool whole = rc == 0 && readings.count == last - first + 1;
    for (uint16_t i = 0; whole && i < readings.count; ++i)
        whole = readings.reading[i].ioc == first + i;
    if (!whole) {
        char text[160];
        std::snprintf(text, sizeof text, "the %s flavour could not read ioc numbers %u to %u again (library code 0x%x)",
                      flavour, first, last, rc);
        why = text;
    }
    return whole;
}

ControllerDetectorDataProvider* hbaPciProvider(ControllerId* id)
{
    return isHxItCtrlId(id) ? HxItCddp::getInstance() : nullptr;
}

} // namespace

bool isHxItCtrlId(const ControllerId* id)
{
    return id != nullptr && (id->getType() == CTRL_ID_HX_IT || id->getType() == CTRL_ID_HX_IR3) &&
           dynamic_cast<const HxItCtrlId*>(id) != nullptr;
}

uint32_t hxCtrlIdOf(const ControllerId* id)
{
    return isHxItCtrlId(id) ? static_cast<const HxItCtrlId*>(id)->getHxCtrlId() : 0;
}

uint32_t hxInitFailureOf(const ControllerId* id)
{
    return isHxItCtrlId(id) ? static_cast<const HxItCtrlId*>(id)->getInitFailure() : 0;
}

HxItControllerExplorer* HxItControllerExplorer::getInstance()
{
    static HxItControllerExplorer instance;
    return &instance;
}

ArrayList<ControllerId*>* HxItControllerExplorer::explore(ArrayList<CtVendorDeviceId*>*)
{
    debugPrint(3, "HxItControllerExplorer::explore - Entering");
    hbaRoad().forget();
    if (quovarn::krOnlyFlag)
        return nullptr;
    HadrixItDp* ir3 = HadrixItDp::getInstance(CTRL_ID_HX_IR3);
    uint16_t ir3Count = 0;
    ArrayList<ControllerId*>* ir3Ids =
        ir3 != nullptr ? exploreIr3(ir3, ir3Count) : failedFlavourIds(CTRL_ID_HX_IR3, ir3Count);
    // A flavour that cannot be started makes no HBA vanish: the HBAs the
    // driver's SCSI hosts name keep their places. Without any, there is no
    // HBA to ask the other flavour for (hosts that cannot be listed may
    // name some).
    std::vector<uint32_t> hostIocs;
    const bool hostsKnown = mpt3sasHostIocs(hostIocs);
    if (ir3Ids == nullptr && hostsKnown && hostIocs.empty())
        return nullptr;
    const bool ir3Down = ir3Ids == nullptr;
    if (ir3Down)
        ir3Ids = new ArrayList<ControllerId*>(1);

    debugPrint(3, "HxItControllerExplorer::explore - Getting the HadrixLIBIT instance");
    HadrixItDp* it = HadrixItDp::getInstance(CTRL_ID_HX_IT);
    uint16_t itCount = 0;
    ArrayList<ControllerId*>* itIds = nullptr;
    bool itDown = false;
    if (it != nullptr) {
        itIds = exploreIt(it, itCount);
    } else if ((itIds = failedFlavourIds(CTRL_ID_HX_IT, itCount)) == nullptr) {
        debugPrint(1, "HxItControllerExplorer::explore - Could not get HadrixLIBIT instance");
        itDown = true;
    }

    // With both flavours' ioc walks every HBA the driver serves gets its
    // place, also one that neither flavour lists; a flavour that could not
    // be started walks the ioc numbers of the driver's SCSI hosts without
    // learning anything of them.
    hx::HX_IOC_WALK madeWalks[2] = {};
    const hx::HX_IOC_WALK* itWalk = HadrixItDp::getIocWalk(CTRL_ID_HX_IT);
    const hx::HX_IOC_WALK* ir3Walk = HadrixItDp::getIocWalk(CTRL_ID_HX_IR3);
    if (itDown && hostsKnown)
        itWalk = &(madeWalks[0] = notStartedWalk(kLastItIoc, hostIocs, HadrixItDp::getInitResult(CTRL_ID_HX_IT)));
    if (ir3Down && hostsKnown)
        ir3Walk = &(madeWalks[1] = notStartedWalk(kLastIr3Ioc, hostIocs, HadrixItDp::getInitResult(CTRL_ID_HX_IR3)));
    hbaRoad().keepWalks(itWalk, ir3Walk);
    ArrayList<ControllerId*>* result = nullptr;
    const uint32_t total = static_cast<uint32_t>(itCount) + ir3Count;
    if (itWalk != nullptr && ir3Walk != nullptr) {
        result = placeByIocWalks(itIds, ir3Ids, *itWalk, *ir3Walk);
    } else if (total == 0) {
        discard(itIds);
        discard(ir3Ids);
    } else {
        result = itIds != nullptr ? itIds : new ArrayList<ControllerId*>(uint16_t(total));
        for (uint16_t i = 0; i < ir3Ids->getCount(); ++i)
            result->add(ir3Ids->get(i));
        delete ir3Ids;
        doubtJoined(*result, itWalk);
    }
    // Where the driver's SCSI hosts cannot be listed, nothing confirms an
    // ENODEV (a driver that no flavour could reach serves no HBA).
    if (!hostsKnown && (ir3 != nullptr || it != nullptr))
        doubtUnlistedHosts();
    if (result != nullptr && result->getCount() == 0 && total == 0) {
        delete result;
        result = nullptr;
    }
    return result;
}

namespace {

// Reads the ioc numbers first to last once more (through the IT flavour up
// to the IT walk's last, the IR3 one above it) and compares each reading
// with what the walks discovery had read of it: empty when every one
// answers as it did; otherwise what differs, subject naming the ioc.
std::string readAndCompare(uint32_t first, uint32_t last, const hx::HX_IOC_WALK* itWalk, const hx::HX_IOC_WALK* ir3Walk,
                           std::string& subject)
{
    const struct {
        uint32_t idType, first, last;
    } parts[] = {{CTRL_ID_HX_IT, first, std::min(last, kLastItIoc)},
                 {CTRL_ID_HX_IR3, std::max(first, kLastItIoc + 1), last}};
    for (const auto& part : parts) {
        if (part.first > part.last)
            continue;
        hx::HX_IOC_READINGS readings;
        std::string why;
        if (!readAgain(part.idType, part.first, part.last, readings, why))
            return why;
        for (uint16_t i = 0; i < readings.count; ++i) {
            const hx::HX_IOC_READING& r = readings.reading[i];
            const std::string differs = differsFromDiscovery(r, itWalk, ir3Walk);
            if (!differs.empty()) {
                subject = "ioc " + std::to_string(r.ioc);
                debugPrint(1, "HxItControllerExplorer: %s", differs.c_str());
                return differs;
            }
        }
    }
    subject.clear();
    return {};
}

} // namespace

std::string HxItControllerExplorer::confirmNumbering(const ControllerId& named, std::string& subject)
{
    if (!isHxItCtrlId(&named))
        return {};
    const auto& id = static_cast<const HxItCtrlId&>(named);
    // The walks discovery placed the HBAs by, those made for a flavour that
    // could not be started among them.
    const hx::HX_IOC_WALK* itWalk = hbaRoad().walk(CTRL_ID_HX_IT);
    const hx::HX_IOC_WALK* ir3Walk = hbaRoad().walk(CTRL_ID_HX_IR3);
    subject = "the HBAs' ioc walks";
    // The IT HBAs come first: an IT HBA's place rests on the IT walk's ioc
    // numbers up to its own, an IR3 HBA's on every one the IT flavour walks
    // and the ioc numbers up to its own. A number that rests on a walk
    // discovery did not have is in doubt already: nothing to compare with.
    if (!id.hasWalkPlace() || itWalk == nullptr || (!id.isPlacedAmongIt() && ir3Walk == nullptr))
        return "the ioc walks that placed the HBAs are not known";
    const uint32_t last = id.isPlacedAmongIt() ? id.getWalkIoc() : std::max(kLastItIoc, id.getWalkIoc());
    debugPrint(1, "HxItControllerExplorer::confirmNumbering - ioc numbers 0 to %u read again for ioc %u", last,
               id.getWalkIoc());
    return readAndCompare(0, last, itWalk, ir3Walk, subject);
}

std::string HxItControllerExplorer::confirmIdentity(const ControllerId& named, std::string& subject)
{
    if (!isHxItCtrlId(&named))
        return {};
    const auto& id = static_cast<const HxItCtrlId&>(named);
    const hx::HX_IOC_WALK* itWalk = hbaRoad().walk(CTRL_ID_HX_IT);
    const hx::HX_IOC_WALK* ir3Walk = hbaRoad().walk(CTRL_ID_HX_IR3);
    // What the HBA is rests on what its own ioc number answers: an HBA no
    // walk placed has none to read.
    subject = "the HBAs' ioc walks";
    if (!id.hasWalkPlace() || (itWalk == nullptr && ir3Walk == nullptr))
        return "no ioc walk placed it, so what it is cannot be read again";
    debugPrint(1, "HxItControllerExplorer::confirmIdentity - ioc %u read again", id.getWalkIoc());
    return readAndCompare(id.getWalkIoc(), id.getWalkIoc(), itWalk, ir3Walk, subject);
}

std::string HxItControllerExplorer::confirmEveryIoc(std::string& subject)
{
    if (hbaRoad().walk(CTRL_ID_HX_IT) == nullptr && hbaRoad().walk(CTRL_ID_HX_IR3) == nullptr)
        return {};
    // An IR3 HBA on the last ioc number rests on every one the walks asked.
    HxItCtrlId past(0, 0, 0, 0, 0, HX_ADAPTER_GOOD, kCtrlNotNumbered);
    past.setType(CTRL_ID_HX_IR3);
    past.setWalkPlace(kLastIr3Ioc, false);
    return confirmNumbering(past, subject);
}

HxItCddp* HxItCddp::getInstance()
{
    static HxItCddp instance;
    return &instance;
}

CddpData* HxItCddp::getCddpData(ControllerId* id)
{
    uint32_t result = 0;
    return getCddpData(id, result);
}

CddpData* HxItCddp::getCddpData(ControllerId* id, uint32_t& result)
{
    result = hx::HX_ERR_INVALID_CTRL;
    if (!isHxItCtrlId(id))
        return nullptr;
    HadrixItDp* dp = HadrixItDp::getInstance(id->getType() & 0xFF);
    if (dp == nullptr)
        return nullptr;
    std::unique_ptr<uint8_t[]> info(new uint8_t[kCtrlInfoBytes]);
    const uint32_t rc = readCtrlInfo(dp, hxCtrlIdOf(id), info.get());
    result = rc;
    const uint8_t* p = info.get();
    if (rc == 0 || (rc == HX_ADAPTER_RECOVERABLE && repairAllowed()))
        return new CddpData(le16(p + 2), le16(p + 6), le16(p), le16(p + 4));
    if (rc == hx::HX_ERR_INVALID_CTRL)
        debugPrint(1, "Invalid controller\n");
    else if (rc != HX_ADAPTER_RECOVERABLE)
        debugPrint(1, "GetCtrlInfo : ProcessLibCommand failed; retCode = 0x%X\n", rc);
    return nullptr;
}

int HxItCddp::getPciInfo(ControllerId*, uint8_t*) { return 0; }

HxItControllerMgmt* HxItControllerMgmt::getInstance(uint8_t off)
{
    static HxItControllerMgmt instance(off);
    return &instance;
}

HxItControllerMgmt::HxItControllerMgmt(uint8_t off) : off_(off)
{
    ControllerFactory::getInstance()->registerCreator(HxItController::kTypeCode,
                                                      ControllerCreator::bindFunction(&HxItController::create));
    Controller::setHbaDetectorDataProvider(&hbaPciProvider);
}

ArrayList<ControllerId*>* HxItControllerMgmt::detect()
{
    if (off_ != 0)
        return nullptr;
    return HxItControllerExplorer::getInstance()->explore(ControllerMgmt::getVendorDeviceIds());
}

std::vector<NumberingDevice> HxItControllerMgmt::takeNumberingDevices(ArrayList<ControllerId*>* ids)
{
    std::vector<NumberingDevice> out;
    out.swap(hbaRoad().devices);
    // An exploration that kept no record (the road off): the list's order.
    if (out.empty())
        return ControllerMgmt::takeNumberingDevices(ids);
    return out;
}

ArrayList<Controller*>* HxItControllerMgmt::createControllers(ArrayList<ControllerId*>* ids)
{
    return ControllerMgmt::createControllers(ids);
}

Controller* HxItControllerMgmt::create(ControllerId* id)
{
    if (off_ != 0 || id == nullptr)
        return nullptr;
    // An HBA that could not be brought up still gets its controller, so
    // that it keeps its number and answers that failure; its identity is
    // not read (no detector looks at it). One of a flavour that failed its
    // initialisation has no provider.
    // One whose identity cannot be read now (its discovery answered) fails
    // with the answer, and keeps its number too.
    CddpData* data = nullptr;
    if (hxInitFailureOf(id) == 0) {
        uint32_t result = 0;
        data = HxItCddp::getInstance()->getCddpData(id, result);
        if (data == nullptr && isHxItCtrlId(id))
            id->setInitFailure(result != 0 ? result : hx::HX_ERR_INVALID_CTRL);
    }
    if (data == nullptr)
        data = new CddpData(0, 0, 0, 0);
    const uint16_t code = HxItController::detectType(data);
    delete data;
    if (code == kNoControllerType)
        return nullptr;
    ControllerFactory* factory = ControllerFactory::getInstance();
    if (factory == nullptr)
        return nullptr;
    Controller* controller = factory->create(code, id);
    if (controller == nullptr)
        return nullptr;
    if (HadrixItDp* dp = HadrixItDp::getInstance(id->getType() & 0xFF); dp != nullptr)
        controller->addDataProvider(dp);
    return controller;
}

