#include "commands/diag/ITDiagBuf.h"

#include "hadrix/core/HxRequestCodes.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/os/FileIO.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace quovarn {

namespace {

using parser::OptionQuery;

// Application flags of a registered buffer.
constexpr std::uint16_t kFlagOwned = 0x1;
constexpr std::uint16_t kFlagValidData = hba::kDiagFlagValidData;
constexpr std::uint16_t kFlagFirmwareAccess = 0x4;
constexpr std::uint16_t kFlagDynamicAllocation = 0x8;

// Release condition of the extended query.
constexpr std::uint16_t kReleaseValid = 0x1;
constexpr std::uint16_t kReleaseByUser = 0x2;
constexpr std::uint16_t kReleaseByTrigger = 0x4;
constexpr std::uint16_t kReleaseBySysfs = 0x8;

constexpr std::uint32_t kTraceBuffer = 0;
constexpr std::uint32_t kSnapshotBuffer = 1;

constexpr std::uint32_t kTraceSizeFloor = 0x1FFFF;
constexpr std::uint32_t kSnapshotSizeFloor = 0x1FFFFF;
constexpr std::uint32_t kSizeCeiling = 0x4003FF;
constexpr std::uint32_t kMaxReadBytes = hba::kDiagMaxReadBytes;

// Trigger classes, in the order every operation takes them.
constexpr std::uint32_t kTriggerMaster = 1;
constexpr std::uint32_t kTriggerEvent = 2;
constexpr std::uint32_t kTriggerScsi = 3;
constexpr std::uint32_t kTriggerMpi = 4;
constexpr std::uint32_t kTriggerSet = 0;
constexpr std::uint32_t kTriggerGet = 1;
constexpr std::uint32_t kTriggerClear = 2;

struct TriggerClass {
    std::uint32_t type;
    std::uint32_t bytes;
    int token;
    const char* label;
    const char* array;
    const char* cleared;
    const char* overflow;
};
const TriggerClass kClasses[] = {
    {kTriggerMaster, 4, parser::TOKEN_MASTER, "Master Trigger", "Master Trigger Information",
     "Master Trigger successfully cleared.", nullptr},
    {kTriggerEvent, sizeof(hba::HBA_EVENT_TRIGGERS), parser::TOKEN_EVENT, "Event Trigger",
     "Event Trigger Information", "Event Trigger successfully cleared.",
     "Number of entries for Event trigger reached max count."},
    {kTriggerMpi, sizeof(hba::HBA_MPI_TRIGGERS), parser::TOKEN_MPI, "MPI Trigger", "MPI Trigger Information",
     "MPI Trigger successfully cleared.", "Number of entries for MPI trigger reached max count."},
    {kTriggerScsi, sizeof(hba::HBA_SCSI_TRIGGERS), parser::TOKEN_SCSI, "SCSI Trigger", "SCSI Trigger Information",
     "SCSI Trigger successfully cleared.", "Number of entries for SCSI trigger reached max count."},
};

std::string format(const char* f, unsigned long a)
{
    char t[160];
    std::snprintf(t, sizeof t, f, a);
    return t;
}

std::string format(const char* f, const char* s, unsigned long a)
{
    char t[160];
    std::snprintf(t, sizeof t, f, s, a);
    return t;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

template <class T>
int convHex(const std::string& text, T& value, std::size_t maxDigits)
{
    value = 0;
    std::size_t at = 0;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        at = 2;
    if (text.size() - at > maxDigits)
        return 1;
    std::uint32_t v = 0;
    for (; at < text.size(); ++at) {
        const int d = hexDigit(text[at]);
        if (d < 0)
            return 2;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    value = static_cast<T>(v);
    return 0;
}

bool selected(const OptionQuery& q, int token)
{
    return q.getTokenCount(token) > 0 || q.getTokenCount(parser::TOKEN_ALL) > 0;
}

std::string optionText(const OptionQuery& q, int token, int n = 0)
{
    const parser::KeyValue* kv = q.getKeyValue(token, n);
    return kv != nullptr ? kv->getValue() : std::string();
}

void hexNumber(json::Object& row, const char* name, long value)
{
    row[name] = json::TrivialType_T<long>(value, json::FORMAT_HEX);
}

void text(json::Object& row, const char* name, const std::string& value)
{
    row[name] = json::TrivialType_T<std::string>(value);
}

} // namespace

CommandProcessor* ITDiagBuf::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITDiagBuf>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITDiagBuf::getTokenList() { return hba::tokenList({parser::TOKEN_CPID_DIAG_BUFF}); }

int ITDiagBuf::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITDiagBuf::process");
    int result = -1;
    std::string description;
    const hba::HbaIdentity hba = hba::identityOf(controller);
    if (hba.kind == hba::kKindIr3)
        return handleOuput(-1, hba::kUnsupportedCommandCapital);

    std::uint32_t maxSize = 0, minSize = 0, decrement = 0;
    const int htb = ITUtils::getHTBInfo(hba.kind, hba.ctrlId, &maxSize, &minSize, &decrement);
    if (htb != 0) {
        handleOuput(htb, "unable to retrieve host trace buffer");
        return htb;
    }
    bufferSize_ = maxSize * 1024;
    if (parseArguements(command) != 0)
        return -1;

    OptionQuery q(command->getOptionList());
    if (q.getTokenCount(parser::TOKEN_DB_REGISTER) > 0) {
        result = queryDiagBuff(hba.ctrlId, hba.kind, true);
        // Only a buffer already registered holds the size; the driver may
        // refuse another size for it.
        if (result == 0 && (applicationFlags_ & kFlagValidData) != 0 &&
            (applicationFlags_ & kFlagDynamicAllocation) == 0 && q.getTokenCount(parser::TOKEN_SIZE) > 0)
            return handleOuput(-1, "Application cannot register buffer with different size at run time.");
        result = registerDiagBuff(hba.ctrlId, hba.kind);
        if (result == 0)
            description = "Buffer successfully Registered.";
    } else if (q.getTokenCount(parser::TOKEN_DB_QUERY) > 0) {
        result = queryDiagBuff(hba.ctrlId, hba.kind, false);
        if (result == 0)
            description = "Buffer successfully queried.";
    } else if (q.getTokenCount(parser::TOKEN_DB_READ) > 0) {
        result = queryDiagBuff(hba.ctrlId, hba.kind, false);
        if (result == 0)
            result = readDiagBuff(hba.ctrlId, hba.kind);
        if (result == 0)
            description = "Buffer successfully read.";
    } else if (q.getTokenCount(parser::TOKEN_DB_RELEASE) > 0) {
        result = queryDiagBuff(hba.ctrlId, hba.kind, false);
        if (result == 0)
            result = releaseDiagBuff(hba.ctrlId, hba.kind);
        if (result == 0)
            description = "Buffer successfully released.";
    } else if (q.getTokenCount(parser::TOKEN_DB_UNREGISTER) > 0) {
        result = queryDiagBuff(hba.ctrlId, hba.kind, false);
        if (result == 0)
            result = unregisterDiagBuff(hba.ctrlId, hba.kind);
        if (result == 0)
            description = "Buffer successfully unregistered.";
    } else if (q.getTokenCount(parser::TOKEN_GET) > 0) {
        description = "Get Trigger";
        result = getDiagTriggers(command, hba.ctrlId, hba.kind);
        if (responseData->Empty())
            description = "No valid values found for Get Trigger";
    } else if (q.getTokenCount(parser::TOKEN_DELETE) > 0) {
        description = "Delete Trigger";
        result = clearDiagTriggers(command, hba.ctrlId, hba.kind);
    } else if (q.getTokenCount(parser::TOKEN_SET) > 0) {
        description = "Set Trigger";
        result = setDiagTriggers(command, hba.ctrlId, hba.kind);
    }
    if (result != 0 && result != -1)
        description = ITUtils::retrieveHXErrorString(result);
    debugPrint(3, "Exiting ITDiagBuf::process retCode=%d", result);
    return handleOuput(result, description);
}

int ITDiagBuf::convStrU8(const std::string& text, std::uint8_t& value) { return convHex(text, value, 2); }
int ITDiagBuf::convStrU16(const std::string& text, std::uint16_t& value) { return convHex(text, value, 4); }
int ITDiagBuf::convStrU32(const std::string& text, std::uint32_t& value) { return convHex(text, value, 8); }

int ITDiagBuf::convStr2U32s(const std::string& text, std::uint32_t& first, std::uint32_t& second)
{
    first = 0;
    second = 0;
    if (text.size() > 17)
        return 1;
    std::uint32_t* into = &first;
    for (char c : text) {
        if (c == ':' && into == &first) {
            into = &second;
            continue;
        }
        const int d = hexDigit(c);
        if (d < 0)
            return 2;
        *into = *into * 16 + static_cast<std::uint32_t>(d);
    }
    return 0;
}

int ITDiagBuf::parseArguements(CmdObject* command)
{
    OptionQuery q(command->getOptionList());
    bufferType_ = q.getTokenCount(parser::TOKEN_TRACE) > 0 ? kTraceBuffer : kSnapshotBuffer;
    if (q.getTokenCount(parser::TOKEN_SIZE) > 0) {
        const auto size = static_cast<std::uint32_t>(getKeyValueInt(q.getKeyValue(parser::TOKEN_SIZE, 0)));
        if (size % 4 != 0)
            return handleOuput(-1, "Size provided by user is not proper");
        if (bufferType_ == kTraceBuffer && size <= kTraceSizeFloor)
            return handleOuput(-1, "Invalid size specified for Trace Buffer. Size should be greater than 128KB");
        if (bufferType_ == kSnapshotBuffer && size <= kSnapshotSizeFloor)
            return handleOuput(-1, "Invalid size specified for Snapshot Buffer. Size should be greater than 2MB");
        if (size > kSizeCeiling)
            return handleOuput(-1, "User specified buffer size unsupported. Size should be less than 4MB");
        bufferSize_ = size;
    }
    if (q.getTokenCount(parser::TOKEN_PROD_MASK) > 0) {
        if (convStrU32(optionText(q, parser::TOKEN_PROD_MASK), productMask_) != 0)
            return handleOuput(-1, "User specified Prod Mask is invalid");
        debugPrint(4, "ITDiagBuf::parseArguements  prodMask=%x", productMask_);
    }
    if (q.getTokenCount(parser::TOKEN_PL_MASK) > 0) {
        if (convStr2U32s(optionText(q, parser::TOKEN_PL_MASK), plMask_[0], plMask_[1]) != 0)
            return handleOuput(-1, "User specified PL Mask is invalid");
        debugPrint(4, "ITDiagBuf::parseArguements  PLMask=%x:%x", plMask_[0], plMask_[1]);
    }
    if (q.getTokenCount(parser::TOKEN_IOP_MASK) > 0) {
        if (convStr2U32s(optionText(q, parser::TOKEN_IOP_MASK), iopMask_[0], iopMask_[1]) != 0)
            return handleOuput(-1, "User specified IOP Mask is invalid");
        debugPrint(4, "ITDiagBuf::parseArguements  IOPMask=%x:%x", iopMask_[0], iopMask_[1]);
    }
    if (q.getTokenCount(parser::TOKEN_IR_MASK) > 0) {
        if (convStr2U32s(optionText(q, parser::TOKEN_IR_MASK), irMask_[0], irMask_[1]) != 0)
            return handleOuput(-1, "User specified IR Mask is invalid");
        debugPrint(4, "ITDiagBuf::parseArguements  IRMask=%x:%x", irMask_[0], irMask_[1]);
    }
    if (q.getTokenCount(parser::TOKEN_FILEPATH) > 0) {
        fileName_ = optionText(q, parser::TOKEN_FILEPATH);
        if (fileName_.empty())
            return handleOuput(-1, "File Name is not valid");
    }
    if (q.getTokenCount(parser::TOKEN_SET) == 0)
        return 0;

    if (q.getTokenCount(parser::TOKEN_MASTER) > 0) {
        if (convStrU32(optionText(q, parser::TOKEN_MASTER), masterTrigger_) != 0)
            return handleOuput(-1, "User specified Master trigger entry is invalid");
        if (masterTrigger_ > 15)
            return handleOuput(-1, "Invalid value provided for Master Trigger.");
    }
    // A list longer than the record is refused before any entry is filled.
    if (q.getTokenCount(parser::TOKEN_EVENT) > 0 && q.getTokenCount(parser::TOKEN_EVENTLOGQUALIFIER) > 0) {
        const auto n = static_cast<std::uint32_t>(q.getTokenCount(parser::TOKEN_EVENTLOGQUALIFIER));
        if (n > hba::kMaxTriggerEntries)
            return handleOuput(-1, kClasses[1].overflow);
        for (std::uint32_t i = 0; i < n; ++i) {
            hba::HBA_EVENT_TRIGGER_ENTRY& e = eventTriggers_.entries[i];
            if (convStrU16(optionText(q, parser::TOKEN_EVENTLOGQUALIFIER, static_cast<int>(i)), e.logQualifier) != 0)
                return handleOuput(-1, "User specified Event Log qualifier is invalid");
            if (convStrU16(optionText(q, parser::TOKEN_EVENTVALUE, static_cast<int>(i)), e.eventValue) != 0)
                return handleOuput(-1, "User specified Event Value is invalid");
        }
        eventTriggers_.validEntries = n;
    }
    if (q.getTokenCount(parser::TOKEN_MPI) > 0 && q.getTokenCount(parser::TOKEN_LOGINFO) > 0) {
        const auto n = static_cast<std::uint32_t>(q.getTokenCount(parser::TOKEN_LOGINFO));
        if (n > hba::kMaxTriggerEntries)
            return handleOuput(-1, kClasses[2].overflow);
        for (std::uint32_t i = 0; i < n; ++i) {
            hba::HBA_MPI_TRIGGER_ENTRY& e = mpiTriggers_.entries[i];
            std::uint16_t logInfo = 0;
            if (convStrU16(optionText(q, parser::TOKEN_LOGINFO, static_cast<int>(i)), logInfo) != 0)
                return handleOuput(-1, "User specified IOC LogInfo is invalid");
            e.logInfo = logInfo;
            if (convStrU16(optionText(q, parser::TOKEN_IOCSTATUS, static_cast<int>(i)), e.iocStatus) != 0)
                return handleOuput(-1, "User specified IOC Status is invalid");
        }
        mpiTriggers_.validEntries = n;
    }
    if (q.getTokenCount(parser::TOKEN_SCSI) > 0 && q.getTokenCount(parser::TOKEN_SENSEKEY) > 0) {
        const auto n = static_cast<std::uint32_t>(q.getTokenCount(parser::TOKEN_SENSEKEY));
        if (n > hba::kMaxTriggerEntries)
            return handleOuput(-1, kClasses[3].overflow);
        for (std::uint32_t i = 0; i < n; ++i) {
            hba::HBA_SCSI_TRIGGER_ENTRY& e = scsiTriggers_.entries[i];
            const int at = static_cast<int>(i);
            if (convStrU8(optionText(q, parser::TOKEN_SENSEKEY, at), e.senseKey) != 0)
                return handleOuput(-1, "User specified SCSI Senseky is invalid");
            if (convStrU8(optionText(q, parser::TOKEN_ASC, at), e.asc) != 0)
                return handleOuput(-1, "User specified ASC is invalid");
            if (convStrU8(optionText(q, parser::TOKEN_ASCQ, at), e.ascq) != 0)
                return handleOuput(-1, "User specified ASCQ is invalid");
        }
        scsiTriggers_.validEntries = n;
    }
    return 0;
}

void ITDiagBuf::addQueryRow(const std::string& property, const std::string& value)
{
    json::Object row;
    text(row, "Prop", property);
    text(row, "Value", value);
    queryRows_.Insert(row);
}

int ITDiagBuf::queryDiagBuff(std::uint32_t ctrlId, int kind, bool quiet)
{
    hba::HBA_DIAG_QUERY_RECORD query;
    std::memset(&query, 0, sizeof query);
    query.bufferType = static_cast<std::uint8_t>(bufferType_);
    const int rval = hba::sendControllerRequest(kind, ctrlId, hadrix::HX_DIAG_BUFFER_QUERY_EXT,
                                                reinterpret_cast<std::uint8_t*>(&query), sizeof query);
    if (rval != 0)
        return rval;
    // A register keeps its own size unless a buffer is there already.
    if (quiet && (query.applicationFlags & kFlagValidData) == 0)
        return 0;
    applicationFlags_ = query.applicationFlags;
    bufferSize_ = query.totalBufferSize;
    uniqueId_ = query.uniqueId;
    if (quiet)
        return 0;
    if ((applicationFlags_ & kFlagValidData) == 0)
        return handleOuput(-1, "No buffer registered.");

    const char* db = "DB Query";
    if (bufferType_ == kTraceBuffer)
        addQueryRow(db, format("A %d KB trace buffer is currently registered", bufferSize_ >> 10));
    else
        addQueryRow(db, format("A %d KB snap shot buffer is currently registered \n", bufferSize_ >> 10));
    if ((applicationFlags_ & kFlagOwned) != 0)
        addQueryRow(db, "Buffer owned by an application.");
    if ((applicationFlags_ & kFlagValidData) != 0)
        addQueryRow(db, "Buffer contains valid data.");
    if ((applicationFlags_ & kFlagDynamicAllocation) != 0) {
        addQueryRow(db, "Driver supports Dynamic Buffer Allocation.");
        addQueryRow(db, "Application can register buffer with different size at run time.");
    } else {
        addQueryRow(db, "Driver does not support Dynamic Buffer Allocation.");
        addQueryRow(db, "Application cannot register buffer with different size at run time.");
    }
    if ((applicationFlags_ & kFlagFirmwareAccess) != 0) {
        addQueryRow(db, "Buffer being accessed by firmware.");
    } else {
        addQueryRow(db, "Buffer released by firmware.");
        hba::HBA_DIAG_EXT_QUERY_RECORD ext;
        std::memset(&ext, 0, sizeof ext);
        ext.bufferType = static_cast<std::uint8_t>(bufferType_);
        ext.uniqueId = uniqueId_;
        const int extCode = hba::sendControllerRequest(kind, ctrlId, hadrix::HX_DIAG_BUFFER_EXT_QUERY_EXT,
                                                       reinterpret_cast<std::uint8_t*>(&ext), sizeof ext);
        if (extCode != 0) {
            debugPrint(1, "Unable to issue extended query ioctl - Error Code %x.", static_cast<unsigned>(extCode));
            (*responseData)["Diag Buffer"] = queryRows_;
            return extCode;
        }
        if ((ext.releaseCondition & kReleaseValid) != 0) {
            if ((ext.releaseCondition & kReleaseByUser) != 0)
                addQueryRow(db, "Buffer released by user");
            if ((ext.releaseCondition & kReleaseByTrigger) != 0) {
                addQueryRow(db, "Buffer released because of trigger condition set by user");
                const char* f = "%s : %x ";
                switch (ext.triggerType) {
                case kTriggerMaster:
                    addQueryRow(db, format(f, "Trigger Master Entry Details", ext.triggerInfo[0]));
                    addQueryRow(db, format(f, "Trigger Master Entry Details", ext.triggerInfo[1]));
                    break;
                case kTriggerEvent:
                    addQueryRow(db, format(f, "Trigger Event Entry Details", ext.triggerInfo[0]));
                    break;
                case kTriggerScsi:
                    addQueryRow(db, format(f, "Trigger SCSI Sense Entry Details", ext.triggerInfo[0]));
                    break;
                case kTriggerMpi:
                    addQueryRow(db, format(f, "Trigger MPI Entry Details", ext.triggerInfo[0]));
                    addQueryRow(db, format(f, "Trigger MPI Entry Details", ext.triggerInfo[1]));
                    break;
                default: break;
                }
            } else {
                addQueryRow(db, "Buffer not released because of any trigger condition");
            }
            if ((ext.releaseCondition & kReleaseBySysfs) != 0)
                addQueryRow(db, "Buffer released by user using Linux SysFs Interface");
        }
    }
    (*responseData)["Diag Buffer"] = queryRows_;
    return 0;
}

int ITDiagBuf::registerDiagBuff(std::uint32_t ctrlId, int kind)
{
    debugPrint(3, "Entering ITDiagBuf::registerDiagBuff diagType=%d, diagBufSize=%d", static_cast<int>(bufferType_),
               static_cast<int>(bufferSize_));
    hba::HBA_DIAG_REGISTER_RECORD r;
    std::memset(&r, 0, sizeof r);
    r.bufferType = static_cast<std::uint8_t>(bufferType_);
    r.bufferSize = bufferSize_;
    r.diagnosticFlags = bufferType_ == kSnapshotBuffer ? 1 : 0;
    r.productSpecific[0] = productMask_;
    r.productSpecific[1] = iopMask_[1];
    r.productSpecific[2] = iopMask_[0];
    r.productSpecific[3] = plMask_[1];
    r.productSpecific[4] = plMask_[0];
    r.productSpecific[5] = irMask_[1];
    r.productSpecific[6] = irMask_[0];
    r.uniqueId = 0;
    const int rval = hba::sendControllerRequest(kind, ctrlId, hadrix::HX_DIAG_BUFFER_REGISTER_EXT,
                                                reinterpret_cast<std::uint8_t*>(&r), sizeof r);
    debugPrint(3, "Exiting ITDiagBuf::registerDiagBuff  retCode =%d", rval);
    return rval;
}

int ITDiagBuf::readDiagBuff(std::uint32_t ctrlId, int kind)
{
    // Only a size the driver could have given is allocated and read.
    if (bufferSize_ == 0 || bufferSize_ > kMaxReadBytes)
        return handleOuput(-1, "Invalid buffer parameter");
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[bufferSize_]());
    if (!buffer)
        return handleOuput(-1, "Invalid buffer parameter");
    const int rval = hba::readDiagBuffer(kind, ctrlId, static_cast<std::uint8_t>(bufferType_), uniqueId_,
                                         buffer.get(), bufferSize_);
    if (rval != 0)
        return rval;
    // A file that does not hold the whole buffer is no successful read.
    return hba::writeRawFile(fileName_.c_str(), buffer.get(), bufferSize_) ? 0 : -1;
}

int hba::readDiagBuffer(int kind, std::uint32_t ctrlId, std::uint8_t type, std::uint32_t uniqueId,
                        std::uint8_t* buffer, std::uint32_t size)
{
    HBA_DIAG_READ_RECORD r;
    std::memset(&r, 0, sizeof r);
    r.bufferType = type;
    r.uniqueId = uniqueId;
    r.length = size;
    r.address = reinterpret_cast<std::uintptr_t>(buffer);
    return sendControllerRequest(kind, ctrlId, hadrix::HX_DIAG_BUFFER_READ_EXT, reinterpret_cast<std::uint8_t*>(&r),
                                 sizeof r);
}

int ITDiagBuf::releaseDiagBuff(std::uint32_t ctrlId, int kind)
{
    hba::HBA_DIAG_ID_RECORD r;
    std::memset(&r, 0, sizeof r);
    r.bufferType = static_cast<std::uint8_t>(bufferType_);
    r.uniqueId = uniqueId_;
    return hba::sendControllerRequest(kind, ctrlId, hadrix::HX_DIAG_BUFFER_RELEASE_EXT,
                                      reinterpret_cast<std::uint8_t*>(&r), sizeof r);
}

int ITDiagBuf::unregisterDiagBuff(std::uint32_t ctrlId, int kind)
{
    hba::HBA_DIAG_ID_RECORD r;
    std::memset(&r, 0, sizeof r);
    r.bufferType = static_cast<std::uint8_t>(bufferType_);
    r.uniqueId = uniqueId_;
    return hba::sendControllerRequest(kind, ctrlId, hadrix::HX_DIAG_BUFFER_UNREGISTER_EXT,
                                      reinterpret_cast<std::uint8_t*>(&r), sizeof r);
}

// ---- triggers -------------------------------------------------------------

int ITDiagBuf::sendTriggerCmd(std::uint32_t ctrlId, int kind, std::uint32_t triggerType, std::uint32_t command,
                              std::uint32_t length, std::uint8_t* record)
{
    debugPrint(3, "Entering ITDiagBuf::sendTriggerCmd trigType=%d, triggerCmd=%d", static_cast<int>(triggerType),
               static_cast<int>(command));
    hba::HBA_DIAG_TRIGGER_REQUEST r;
    std::memset(&r, 0, sizeof r);
    r.triggerType = triggerType;
    r.command = command;
    if (length != 0) {
        r.length = length;
        r.address = reinterpret_cast<std::uintptr_t>(record);
    }
    const int rval = hba::sendControllerRequest(kind, ctrlId, hadrix::HX_DIAG_BUFFER_TRIGGER_EXT,
                                                reinterpret_cast<std::uint8_t*>(&r), sizeof r);
    debugPrint(3, "Exiting ITDiagBuf::sendTriggerCmd  rval=%d", rval);
    return rval;
}

void ITDiagBuf::fillTriggerStatusRow(json::Object& row, const std::string& label, const std::string& message,
                                     int code)
{
    text(row, "Operation", label);
    text(row, "Message", message);
    if (code != 0)
        hexNumber(row, "ErrorCode", code);
}

void ITDiagBuf::fillEventTriggerRow(json::Object& row, std::uint16_t eventValue, std::uint16_t qualifier)
{
    hexNumber(row, "Event Value", eventValue);
    hexNumber(row, "Event Qualifier", qualifier);
}

void ITDiagBuf::fillMpiTriggerRow(json::Object& row, std::uint16_t iocStatus, std::uint16_t logInfo)
{
    hexNumber(row, "IOC Status", iocStatus);
    hexNumber(row, "IOC LogInfo", logInfo);
}

void ITDiagBuf::fillScsiTriggerRow(json::Object& row, std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq)
{
    hexNumber(row, "SenseKey", senseKey);
    hexNumber(row, "ASC", asc);
    hexNumber(row, "ASCQ", ascq);
}

namespace {

// The rows of entries [from, from + count) of a class's record; count is
// taken at most to the record's 20 entries.
json::Array entryRows(std::uint32_t type, const std::uint8_t* record, std::uint32_t from, std::uint32_t count)
{
    json::Array rows;
    count = std::min(count, hba::kMaxTriggerEntries - std::min(from, hba::kMaxTriggerEntries));
    for (std::uint32_t i = from; i < from + count; ++i) {
        json::Object row;
        if (type == kTriggerEvent) {
            const auto& e = reinterpret_cast<const hba::HBA_EVENT_TRIGGERS*>(record)->entries[i];
            ITDiagBuf::fillEventTriggerRow(row, e.eventValue, e.logQualifier);
        } else if (type == kTriggerMpi) {
            const auto& e = reinterpret_cast<const hba::HBA_MPI_TRIGGERS*>(record)->entries[i];
            ITDiagBuf::fillMpiTriggerRow(row, e.iocStatus, static_cast<std::uint16_t>(e.logInfo & 0xFFFF));
        } else {
            const auto& e = reinterpret_cast<const hba::HBA_SCSI_TRIGGERS*>(record)->entries[i];
            ITDiagBuf::fillScsiTriggerRow(row, e.senseKey, e.asc, e.ascq);
        }
        rows.Insert(row);
    }
    return rows;
}

// The valid entries a driver's record claims, never more than it holds.
std::uint32_t validEntries(const std::uint8_t* record)
{
    std::uint32_t n = 0;
    std::memcpy(&n, record, sizeof n);
    return std::min(n, hba::kMaxTriggerEntries);
}

// The entries of one class's record and their size.
std::size_t entryBytes(std::uint32_t type)
{
    return type == kTriggerMpi ? sizeof(hba::HBA_MPI_TRIGGER_ENTRY) : sizeof(hba::HBA_EVENT_TRIGGER_ENTRY);
}

} // namespace

int ITDiagBuf::getDiagTriggers(CmdObject* command, std::uint32_t ctrlId, int kind)
{
    OptionQuery q(command->getOptionList());
    int overall = 0;
    for (const TriggerClass& c : kClasses) {
        if (!selected(q, c.token))
            continue;
        std::uint8_t record[sizeof(hba::HBA_MPI_TRIGGERS)] = {};
        const int rval = sendTriggerCmd(ctrlId, kind, c.type, kTriggerGet, c.bytes, record);
        if (rval != 0) {
            json::Object row;
            fillTriggerStatusRow(row, c.label, ITUtils::retrieveHXErrorString(rval), rval);
            detailedStatus->Insert(row);
            hba::noteFirstFailure(overall, rval);
            continue;
        }
        if (c.type == kTriggerMaster) {
            std::uint32_t master = 0;
            std::memcpy(&master, record, sizeof master);
            json::Object row;
            text(row, "Operation", "Master Trigger Value");
            text(row, "Message", format("0x%X ", master));
            json::Array rows;
            rows.Insert(row);
            (*responseData)[c.array] = rows;
            continue;
        }
        const std::uint32_t n = validEntries(record);
        if (n > 0)
            (*responseData)[c.array] = entryRows(c.type, record, 0, n);
    }
    debugPrint(3, "Exiting ITDiagBuf::getDiagTriggers  overallStat=%d", overall);
    return overall;
}

int ITDiagBuf::setDiagTriggers(CmdObject* command, std::uint32_t ctrlId, int kind)
{
    OptionQuery q(command->getOptionList());
    int overall = 0;
    for (const TriggerClass& c : kClasses) {
        if (q.getTokenCount(c.token) == 0)
            continue;
        if (c.type == kTriggerMaster) {
            std::uint8_t record[4];
            std::memcpy(record, &masterTrigger_, sizeof record);
            const int rval = sendTriggerCmd(ctrlId, kind, c.type, kTriggerSet, c.bytes, record);
            json::Object row;
            if (rval != 0) {
                fillTriggerStatusRow(row, c.label, ITUtils::retrieveHXErrorString(rval), rval);
                detailedStatus->Insert(row);
                hba::noteFirstFailure(overall, rval);
                continue;
            }
            fillTriggerStatusRow(row, c.label, format("0x%X", masterTrigger_), 0);
            json::Array rows;
            rows.Insert(row);
            (*responseData)[c.array] = rows;
            continue;
        }
        std::uint8_t current[sizeof(hba::HBA_MPI_TRIGGERS)] = {};
        int rval = sendTriggerCmd(ctrlId, kind, c.type, kTriggerGet, c.bytes, current);
        if (rval != 0) {
            json::Object row;
            fillTriggerStatusRow(row, c.label, ITUtils::retrieveHXErrorString(rval), rval);
            detailedStatus->Insert(row);
            hba::noteFirstFailure(overall, rval);
            continue;
        }
        std::uint8_t* merged = c.type == kTriggerEvent ? reinterpret_cast<std::uint8_t*>(&eventTriggers_)
                               : c.type == kTriggerMpi ? reinterpret_cast<std::uint8_t*>(&mpiTriggers_)
                                                       : reinterpret_cast<std::uint8_t*>(&scsiTriggers_);
        const std::uint32_t added = validEntries(merged);
        const std::uint32_t held = validEntries(current);
        if (added + held > hba::kMaxTriggerEntries) {
            // The classes after it are not tried; a class that failed
            // before it still gives the command's code.
            hba::noteFirstFailure(overall, -1);
            return handleOuput(overall, c.overflow);
        }
        // New entries first, then the ones the controller held.
        const std::size_t size = entryBytes(c.type);
        std::memcpy(merged + 4 + added * size, current + 4, held * size);
        const std::uint32_t total = added + held;
        std::memcpy(merged, &total, sizeof total);
        rval = sendTriggerCmd(ctrlId, kind, c.type, kTriggerSet, c.bytes, merged);
        if (rval != 0) {
            json::Object row;
            fillTriggerStatusRow(row, c.label, ITUtils::retrieveHXErrorString(rval), rval);
            detailedStatus->Insert(row);
            hba::noteFirstFailure(overall, rval);
            continue;
        }
        (*responseData)[c.array] = entryRows(c.type, merged, 0, added);
    }
    return overall;
}

int ITDiagBuf::clearDiagTriggers(CmdObject* command, std::uint32_t ctrlId, int kind)
{
    OptionQuery q(command->getOptionList());
    int overall = 0;
    for (const TriggerClass& c : kClasses) {
        if (!selected(q, c.token))
            continue;
        std::uint8_t record[sizeof(hba::HBA_MPI_TRIGGERS)] = {};
        const int rval = sendTriggerCmd(ctrlId, kind, c.type, kTriggerClear, c.bytes, record);
        json::Object row;
        if (rval != 0) {
            fillTriggerStatusRow(row, c.label, ITUtils::retrieveHXErrorString(rval), rval);
            detailedStatus->Insert(row);
            hba::noteFirstFailure(overall, rval);
            continue;
        }
        fillTriggerStatusRow(row, c.label, c.cleared, 0);
        queryRows_.Insert(row);
    }
    if (!queryRows_.Empty())
        (*responseData)["Trigger information"] = queryRows_;
    debugPrint(3, "Exiting ITDiagBuf::clearDiagTriggers  overallStat=%d", overall);
    return overall;
}

} // namespace quovarn
