#include "commands/diag/NvmeErrorHandlerCp.h"

#include "commands/maint/MaintCommon.h"
#include "driver/CorvaneCreator.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/support/RunFlags.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quovarn {
namespace {

using namespace parser;

constexpr int kAllObjects = TOKEN_OBJ_ALL; // /eall, /sall
constexpr int kMatchAny = -1;
constexpr int kStatusRepairInProgress = 0xA2;
constexpr int kStatusRepairNotInProgress = 0xA3;
constexpr std::size_t kHead = sizeof(KrNvmeErrorListHead);
constexpr std::size_t kEntry = sizeof(KrNvmeErrorEntry);

const char* const kReasons[] = {
    "NA",
    "INIT retries exhausted",
    "DOORBELL stride too large",
    "Bad minimum page size",
    "Memory page size not supported",
    "Namespace count invalid",
    "Sector size supported by the namespace is invalid",
    "EEDP Enabled",
    "Metadata Enabled",
    "No Namespace with NSID 1",
    "MSIx interrupts not supported",
    "Unable to allocate sufficient address space",
    "Completion time limit in use, is not supported",
    "NVMe BAR Invalid",
    "Namespace ID descriptor is too large",
    "Duplicate namespace ID descriptor",
    "Not enough power",
    "Capacity of namespace with ID 1 is less than the capacity of the NVMe device",
};

const char* yesNo(bool value) { return value ? "Yes" : "No"; }

// A status query answers with the drive's state, not with success.
bool isQueryAnswer(std::uint8_t operation, int status)
{
    return operation == NvmeErrorHandlerCp::kShowStatus && (status == kStatusRepairInProgress || status == kStatusRepairNotInProgress);
}

} // namespace

CommandProcessor* NvmeErrorHandlerCp::create(std::uint16_t kind) { return createForCorvane<NvmeErrorHandlerCp>(kind); }

ArrayList<unsigned short>* NvmeErrorHandlerCp::getTokenList()
{
    return cpidTokenList(TOKEN_CPID_NVME_ERROR_HANDLER);
}

std::string NvmeErrorHandlerCp::getLegend()
{
    return "EID=Enclosure Device ID| Slt=Slot No/Drive Bay No| RepInProg=Repair in progress";
}

const char* NvmeErrorHandlerCp::reasonText(std::uint8_t reason)
{
    return reason < sizeof kReasons / sizeof kReasons[0] ? kReasons[reason] : "Unknown";
}

int NvmeErrorHandlerCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering NvmeErrorHandlerCp::process");
    OptionQuery options(command->getOptionList());
    if (int status = fetchAdapter(controller); status != 0)
        return status;
    if (adapter_->isNVMeRepairSupported() == 0)
        return handleOuput(-1, "Failed NVMe device handling feature is not supported");
    if (int status = readErrorList(); status != 0)
        return status;
    const std::uint16_t verb = command->getVerb();
    debugPrint(4, "NvmeErrorHandlerCp::process, Operation tokenID = %d", verb);
    const bool listForm = verb == TOKEN_SHOW && options.getTokenCount(TOKEN_FAILEDNVMEDEVICES) > 0;
    if (deviceCount() == 0)
        return reportEmptyList(listForm);
    sortNvmeInitList();
    const int result = listForm ? showTable(controller) : sendNVMeRepairRequest(controller, command);
    list_.reset();
    listBytes_ = 0;
    handleOuput(result, "");
    debugPrint(3, "Exiting NvmeErrorHandlerCp::process partialErr = %d", result);
    return result;
}

int NvmeErrorHandlerCp::fetchAdapter(CpController* controller)
{
    const maint::AdapterLookup found = maint::findAdapter(controller, false);
    adapter_ = found.adapter;
    if (found.status == 0)
        return 0;
    return handleOuput(found.status, maint::communicationFailureText());
}

int NvmeErrorHandlerCp::readErrorList()
{
    std::uint8_t* buffer = nullptr;
    const int status = adapter_->getNVMEErrorList(&buffer);
    list_.reset(status == 0 ? buffer : nullptr);
    if (status != 0) {
        delete[] buffer;
        debugPrint(3, "Exiting NvmeErrorHandlerCp::process getNVMEErrorList failed");
        std::string message = getfwerrordescription(status);
        if (message.empty())
            message = "Get Failed NVMe device List Failed";
        return handleOuput(status, message);
    }
    // The data layer sizes the buffer by the list's own size field.
    listBytes_ = list_ != nullptr ? reinterpret_cast<const KrNvmeErrorListHead*>(list_.get())->size : 0;
    return 0;
}

std::uint16_t NvmeErrorHandlerCp::deviceCount() const
{
    if (list_ == nullptr || listBytes_ < kHead)
        return 0;
    // Never an entry beyond the bytes the list holds, whatever its count says.
    const std::size_t room = (listBytes_ - kHead) / kEntry;
    const auto* head = reinterpret_cast<const KrNvmeErrorListHead*>(list_.get());
    return static_cast<std::uint16_t>(std::min<std::size_t>(head->count, room));
}

KrNvmeErrorEntry* NvmeErrorHandlerCp::entryAt(std::uint16_t index) const
{
    return reinterpret_cast<KrNvmeErrorEntry*>(list_.get() + kHead + kEntry * index);
}

int NvmeErrorHandlerCp::reportEmptyList(bool listForm)
{
    debugPrint(3, "Exiting NvmeErrorHandlerCp::process, NVMEErrorList is empty");
    list_.reset();
    listBytes_ = 0;
    return handleOuput(listForm ? 0 : -1, "Failed NVMe device list is empty");
}

int NvmeErrorHandlerCp::compareInitListEntry(const void* first, const void* second)
{
    debugPrint(4, "Enter::compareInitListEntry");
    const KrNvmeErrorEntry* a = *static_cast<KrNvmeErrorEntry* const*>(first);
    const KrNvmeErrorEntry* b = *static_cast<KrNvmeErrorEntry* const*>(second);
    if (a->enclId != b->enclId) {
        debugPrint(4, "Exit::compareInitListEntry for enclId");
        return a->enclId < b->enclId ? -1 : 1;
    }
    debugPrint(4, "Exit::compareInitListEntry for slotId");
    if (a->slotId != b->slotId)
        return a->slotId < b->slotId ? -1 : 1;
    // Equal drives keep the firmware's order: the entries lie in it in memory.
    return a < b ? -1 : (a > b ? 1 : 0);
}

void NvmeErrorHandlerCp::sortNvmeInitList()
{
    debugPrint(4, "Enter::sortNvmeInitList");
    const std::uint16_t count = deviceCount();
    ArrayList<KrNvmeErrorEntry*> entries(4);
    for (std::uint16_t i = 0; i < count; ++i)
        entries.add(entryAt(i));
    entries.sort(compareInitListEntry);
    const std::size_t bytes = (static_cast<std::size_t>(count) + 1) * kEntry;
    std::unique_ptr<std::uint8_t[]> sorted(new std::uint8_t[bytes]());
    std::memcpy(sorted.get(), list_.get(), kHead);
    for (std::uint16_t i = 0; i < count; ++i)
        std::memcpy(sorted.get() + kHead + kEntry * i, entries.get(i), kEntry);
    list_ = std::move(sorted);
    listBytes_ = bytes;
    debugPrint(4, "NVMeErrorList sorting done");
    debugPrint(4, "Exit::sortNvmeInitList");
}

int NvmeErrorHandlerCp::showTable(CpController* controller)
{
    json::Array rows;
    const int result = showNVMeInitErrorList(controller, rows);
    if (result == 0 && !rows.Empty()) {
        (*responseData)["Failed NVMe Devices"] = json::UnknownElement(rows);
        (*responseData)["Legacy Message"] = json::String(getLegend());
    }
    return result;
}

int NvmeErrorHandlerCp::showNVMeInitErrorList(CpController* controller, json::Array& rows)
{
    debugPrint(3, "Entering NvmeErrorHandlerCp::showNVMeInitErrorList");
    if (int status = fetchAdapter(controller); status != 0)
        return status;
    rows.Clear();
    const bool connectorIndexSupported = adapter_->isConnectorIndexSupported() != 0;
    for (std::uint16_t i = 0; i < deviceCount(); ++i) {
        const KrNvmeErrorEntry& e = *entryAt(i);
        row_.Clear();
        char place[16];
        std::snprintf(place, sizeof place, "%d:%d", e.enclId, e.slotId);
        row_["EID:Slt"] = json::String(place);
        if (oemWording) {
            debugPrint(4, "Entering NvmeErrorHandlerCp::showNVMeInitErrorList connectorIndexSupported=%d ",
                       connectorIndexSupported ? 1 : 0);
            std::string port = "N/A";
            if (connectorIndexSupported) {
                std::string* name = nullptr;
                const int status = adapter_->getConnectorName(e.connectorIndex, &name);
                std::unique_ptr<std::string> owned(name);
                if (status != 0)
                    return status;
                port = owned != nullptr ? *owned : std::string();
            }
            row_["Port Number"] = json::String(port);
        }
        row_["Correctable"] = json::String(yesNo((e.flags & kNvmeErrCorrectable) != 0));
        row_["RepInProg"] = json::String(yesNo((e.flags & kNvmeErrRepairInProgress) != 0));
        row_["Error"] = json::String(reasonText(e.reason));
        rows.Insert(json::UnknownElement(row_));
    }
    debugPrint(3, "Exiting NvmeErrorHandlerCp::showNVMeInitErrorList");
    return 0;
}

int NvmeErrorHandlerCp::readOperation(const OptionQuery& options)
{
    auto present = [&options](int token) { return options.getTokenCount(token) > 0; };
    if (!present(TOKEN_REPAIR))
        return handleOuput(-1, "Repair option is unknown");
    if (present(TOKEN_SHOW)) {
        operation_ = kShowStatus;
    } else if (present(TOKEN_START)) {
        if (!present(TOKEN_FORCE))
            return handleOuput(-1, "This is a destructive command and might cause data loss or corruption, Please use "
                                   "'force' option.");
        operation_ = kStart;
    } else if (present(TOKEN_STOP)) {
        operation_ = kStop;
    } else {
        return handleOuput(-1, "Repair option is unknown");
    }
    return 0;
}

int NvmeErrorHandlerCp::sendNVMeRepairRequest(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering::sendNVMeRepairRequest");
    if (int status = fetchAdapter(controller); status != 0)
        return status;
    OptionQuery options(command->getOptionList());
    enclCount_ = options.getTokenCount(TOKEN_OBJ_ENCLOSURE);
    slotCount_ = options.getTokenCount(TOKEN_OBJ_SLOT);
    const KeyValue* firstSlot = options.getKeyValue(TOKEN_OBJ_SLOT, 0);
    const KeyValue* firstEncl = options.getKeyValue(TOKEN_OBJ_ENCLOSURE, 0);
    allSlots_ = firstSlot != nullptr && getKeyValueInt(firstSlot) == kAllObjects ? 1 : 0;
    allEncls_ = firstEncl != nullptr && getKeyValueInt(firstEncl) == kAllObjects ? 1 : 0;
    if (int refused = readOperation(options); refused != 0)
        return refused;
    const int partialError = sendToNamedDrives(options);
    if (!statusRows_.Empty())
        (*responseData)["NVMe Drive Repair Operation Status"] = json::UnknownElement(statusRows_);
    debugPrint(3, "Exiting::sendNVMeRepairRequest");
    return partialError;
}

int NvmeErrorHandlerCp::sendToNamedDrives(const OptionQuery& options)
{
    if (allSlots_ != 0 && allEncls_ != 0)
        return sendToMatching(kMatchAny, kMatchAny);
    int partialError = 0;
    if (allSlots_ != 0 || allEncls_ != 0) {
        const int token = allSlots_ != 0 ? TOKEN_OBJ_ENCLOSURE : TOKEN_OBJ_SLOT;
        const std::int32_t values = allSlots_ != 0 ? enclCount_ : slotCount_;
        for (std::int32_t n = 0; n < values; ++n) {
            const int value = static_cast<std::uint16_t>(getKeyValueInt(options.getKeyValue(token, n)));
            if (sendToMatching(allSlots_ != 0 ? value : kMatchAny, allSlots_ != 0 ? kMatchAny : value) != 0)
                partialError = -1;
        }
        return partialError;
    }
    for (std::int32_t e = 0; e < enclCount_; ++e) {
        for (std::int32_t s = 0; s < slotCount_; ++s) {
            enclId_ = static_cast<std::uint16_t>(getKeyValueInt(options.getKeyValue(TOKEN_OBJ_ENCLOSURE, e)));
            slotId_ = static_cast<std::uint16_t>(getKeyValueInt(options.getKeyValue(TOKEN_OBJ_SLOT, s)));
            std::uint16_t index = 0;
            bool found = false;
            searchList(enclId_, slotId_, &index, &found);
            if (validateAndSendRequest(index, found) != 0)
                partialError = -1;
        }
    }
    return partialError;
}

int NvmeErrorHandlerCp::sendToMatching(int enclId, int slotId)
{
    int partialError = 0;
    for (std::uint16_t i = 0; i < deviceCount(); ++i) {
        const KrNvmeErrorEntry& e = *entryAt(i);
        if ((enclId != kMatchAny && e.enclId != enclId) || (slotId != kMatchAny && e.slotId != slotId))
            continue;
        enclId_ = e.enclId;
        slotId_ = e.slotId;
        if (validateAndSendRequest(i, true) != 0)
            partialError = -1;
    }
    return partialError;
}

void NvmeErrorHandlerCp::searchList(std::uint16_t enclId, std::uint16_t slotId, std::uint16_t* index, bool* found)
{
    debugPrint(3, "Entering::searchList");
    *found = false;
    for (std::uint16_t i = 0; i < deviceCount() && !*found; ++i) {
        if (entryAt(i)->enclId == enclId && entryAt(i)->slotId == slotId) {
            *index = i;
            *found = true;
        }
    }
    debugPrint(4, "EnclId: %d, SlotId: %d,Index: %d, found: %d", enclId, slotId, *index, *found ? 1 : 0);
    debugPrint(3, "Exiting::searchList");
}

int NvmeErrorHandlerCp::validateAndSendRequest(std::uint16_t index, bool found)
{
    debugPrint(3, "Entering::validateAndSendRequest with Index: %d, found: %d", index, found ? 1 : 0);
    debugPrint(4, "Index: %d, found: %d", index, found ? 1 : 0);
    int result = 0;
    if (!found) {
        formOpStat(kDriveNotFound, enclId_, slotId_);
        result = -1;
    } else {
        const KrNvmeErrorEntry& e = *entryAt(index);
        const bool correctable = (e.flags & kNvmeErrCorrectable) != 0;
        const bool inProgress = (e.flags & kNvmeErrRepairInProgress) != 0;
        if (operation_ == kStart && (!correctable || inProgress)) {
            description_ = !correctable ? "Not repairable" : "Repair in progress";
            formOpStat(kNotRepairable, enclId_, slotId_);
            result = -1;
        } else {
            debugPrint(4, "enclId: %d, slotId: %d, requestedOperation: %d", e.enclId, e.slotId, operation_);
            const int status = adapter_->sendNVMeRepairRequest(e.enclId, e.slotId, operation_);
            debugPrint(4, "retCode: %d", status);
            result = status != 0 && !isQueryAnswer(operation_, status) ? -1 : 0;
            formOpStat(status, enclId_, slotId_);
        }
    }
    debugPrint(3, "Exiting::validateAndSendRequest with partialError: %d", result);
    return result;
}

void NvmeErrorHandlerCp::formOpStat(int status, std::uint16_t enclId, std::uint16_t slotId)
{
    debugPrint(4, "Enter::formOpStat");
    char drive[32];
    std::snprintf(drive, sizeof drive, "/c%d/e%d/s%d", getCurrentCtrlNumber(), enclId, slotId);
    std::string text;
    if (status == kDriveNotFound) {
        text = "Drive not found";
    } else if (status == kNotRepairable) {
        text = description_.empty() ? "Not repairable or repair in progress" : description_;
    } else if (status == 0) {
        text = "Status ok";
    } else {
        text = getfwerrordescription(status);
        if (text.empty())
            text = "Unknown";
    }
    row_.Clear();
    row_["Drive"] = json::String(drive);
    row_["Status"] = json::String(status == 0 || isQueryAnswer(operation_, status) ? "Success" : "Failed");
    row_["Description"] = json::String(text);
    statusRows_.Insert(json::UnknownElement(row_));
    debugPrint(4, "Exit::formOpStat");
}

} // namespace quovarn
