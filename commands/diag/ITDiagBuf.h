#pragma once
// /cN db ... on an HBA (CPID 115): the host diagnostic buffers (register,
// query, read into a file, release, unregister) and the diagnostic
// triggers (get, set, delete) of an IT-flavour HBA. The IR3 flavour is
// refused inside process.

#include "driver/ITCpFrame.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quovarn {

namespace hba {

#pragma pack(push, 1)
// Request 1/52: the state of one buffer type.
struct HBA_DIAG_QUERY_RECORD {
    std::uint8_t bufferType;        // 0 (in)
    std::uint8_t reserved1;
    std::uint16_t applicationFlags; // 2 (out)
    std::uint8_t reserved4[96];
    std::uint32_t totalBufferSize;  // 100 (out)
    std::uint32_t reserved104;
    std::uint32_t uniqueId;         // 108 (out)
};
static_assert(sizeof(HBA_DIAG_QUERY_RECORD) == 112, "query record");
static_assert(offsetof(HBA_DIAG_QUERY_RECORD, applicationFlags) == 2, "query flags");
static_assert(offsetof(HBA_DIAG_QUERY_RECORD, totalBufferSize) == 100, "query size");
static_assert(offsetof(HBA_DIAG_QUERY_RECORD, uniqueId) == 108, "query id");

// Request 1/53: why a buffer was released.
struct HBA_DIAG_EXT_QUERY_RECORD {
    std::uint8_t bufferType;        // 0 (in)
    std::uint8_t reserved1[3];
    std::uint16_t releaseCondition; // 4 (out)
    std::uint16_t reserved6;
    std::uint32_t triggerType;      // 8 (out)
    std::uint32_t triggerInfo[2];   // 12, 16 (out)
    std::uint32_t uniqueId;         // 20 (in)
};
static_assert(sizeof(HBA_DIAG_EXT_QUERY_RECORD) == 24, "extended query record");
static_assert(offsetof(HBA_DIAG_EXT_QUERY_RECORD, releaseCondition) == 4, "release condition");
static_assert(offsetof(HBA_DIAG_EXT_QUERY_RECORD, triggerType) == 8, "trigger type");
static_assert(offsetof(HBA_DIAG_EXT_QUERY_RECORD, triggerInfo) == 12, "trigger info");
static_assert(offsetof(HBA_DIAG_EXT_QUERY_RECORD, uniqueId) == 20, "extended query id");

// Request 1/54.
struct HBA_DIAG_REGISTER_RECORD {
    std::uint8_t bufferType;            // 0
    std::uint8_t reserved1[3];
    std::uint32_t bufferSize;           // 4
    std::uint32_t diagnosticFlags;      // 8: 1 snapshot, 0 trace
    std::uint32_t productSpecific[23];  // 12: product, IOP, PL, IR masks, then zero
    std::uint32_t uniqueId;             // 104: 0, the library chooses
};
static_assert(sizeof(HBA_DIAG_REGISTER_RECORD) == 108, "register record");
static_assert(offsetof(HBA_DIAG_REGISTER_RECORD, bufferSize) == 4, "register size");
static_assert(offsetof(HBA_DIAG_REGISTER_RECORD, diagnosticFlags) == 8, "register flags");
static_assert(offsetof(HBA_DIAG_REGISTER_RECORD, productSpecific) == 12, "register words");
static_assert(offsetof(HBA_DIAG_REGISTER_RECORD, uniqueId) == 104, "register id");

// Request 1/55.
struct HBA_DIAG_READ_RECORD {
    std::uint8_t bufferType;  // 0
    std::uint8_t reserved1[3];
    std::uint32_t uniqueId;   // 4
    std::uint32_t length;     // 8
    std::uint64_t address;    // 12 (unaligned)
};
static_assert(sizeof(HBA_DIAG_READ_RECORD) == 20, "read record");
static_assert(offsetof(HBA_DIAG_READ_RECORD, length) == 8, "read length");
static_assert(offsetof(HBA_DIAG_READ_RECORD, address) == 12, "read address");

// Requests 1/56 and 1/57.
struct HBA_DIAG_ID_RECORD {
    std::uint8_t bufferType; // 0
    std::uint8_t reserved1[3];
    std::uint32_t uniqueId;  // 4
};
static_assert(sizeof(HBA_DIAG_ID_RECORD) == 8, "release/unregister record");

// Request 1/58.
struct HBA_DIAG_TRIGGER_REQUEST {
    std::uint32_t triggerType; // 0: 1 master, 2 event, 3 SCSI, 4 MPI
    std::uint32_t command;     // 4: 0 set, 1 get, 2 clear
    std::uint32_t length;      // 8
    std::uint64_t address;     // 12 (unaligned)
};
static_assert(sizeof(HBA_DIAG_TRIGGER_REQUEST) == 20, "trigger request");
static_assert(offsetof(HBA_DIAG_TRIGGER_REQUEST, address) == 12, "trigger address");

inline constexpr std::uint32_t kMaxTriggerEntries = 20;

struct HBA_EVENT_TRIGGER_ENTRY {
    std::uint16_t eventValue;   // 0
    std::uint16_t logQualifier; // 2
};
struct HBA_EVENT_TRIGGERS {
    std::uint32_t validEntries;
    HBA_EVENT_TRIGGER_ENTRY entries[kMaxTriggerEntries];
};
static_assert(sizeof(HBA_EVENT_TRIGGERS) == 84, "event triggers");
static_assert(offsetof(HBA_EVENT_TRIGGER_ENTRY, logQualifier) == 2, "event qualifier");

struct HBA_MPI_TRIGGER_ENTRY {
    std::uint16_t iocStatus; // 0
    std::uint16_t reserved2;
    std::uint32_t logInfo;   // 4
};
struct HBA_MPI_TRIGGERS {
    std::uint32_t validEntries;
    HBA_MPI_TRIGGER_ENTRY entries[kMaxTriggerEntries];
};
static_assert(sizeof(HBA_MPI_TRIGGERS) == 164, "MPI triggers");
static_assert(offsetof(HBA_MPI_TRIGGER_ENTRY, logInfo) == 4, "MPI log info");

struct HBA_SCSI_TRIGGER_ENTRY {
    std::uint8_t ascq;     // 0
    std::uint8_t asc;      // 1
    std::uint8_t senseKey; // 2
    std::uint8_t reserved3;
};
struct HBA_SCSI_TRIGGERS {
    std::uint32_t validEntries;
    HBA_SCSI_TRIGGER_ENTRY entries[kMaxTriggerEntries];
};
static_assert(sizeof(HBA_SCSI_TRIGGERS) == 84, "SCSI triggers");
static_assert(offsetof(HBA_SCSI_TRIGGER_ENTRY, senseKey) == 2, "SCSI sense key");
#pragma pack(pop)

// Application flags of a buffer: it holds valid data (is registered).
inline constexpr std::uint16_t kDiagFlagValidData = 0x2;
// The largest buffer the tool asks the library to copy into memory.
inline constexpr std::uint32_t kDiagMaxReadBytes = 64u << 20;

// Request 1/55: the registered buffer of the type and unique id into
// buffer, size bytes of it; the library's result.
int readDiagBuffer(int kind, std::uint32_t ctrlId, std::uint8_t type, std::uint32_t uniqueId, std::uint8_t* buffer,
                   std::uint32_t size);

} // namespace hba

class ITDiagBuf : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 115; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITDiagBuf() = default;
    ~ITDiagBuf() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // 0, or the code of the report of the bad option (-1).
    int parseArguements(CmdObject* command);

    // Hexadecimal text ("0x" optional) into a value: 0 ok, 1 too many
    // digits, 2 a character that is no hexadecimal digit.
    static int convStrU8(const std::string& text, std::uint8_t& value);
    static int convStrU16(const std::string& text, std::uint16_t& value);
    static int convStrU32(const std::string& text, std::uint32_t& value);
    // "first:second" (no prefix, at most 17 characters); same results.
    static int convStr2U32s(const std::string& text, std::uint32_t& first, std::uint32_t& second);

    // The library's result; a query without a registered buffer (and not
    // quiet) answers the code of its report.
    int queryDiagBuff(std::uint32_t ctrlId, int kind, bool quiet);
    int registerDiagBuff(std::uint32_t ctrlId, int kind);
    int readDiagBuff(std::uint32_t ctrlId, int kind);
    int releaseDiagBuff(std::uint32_t ctrlId, int kind);
    int unregisterDiagBuff(std::uint32_t ctrlId, int kind);
    void addQueryRow(const std::string& property, const std::string& value);

    // The triggers: 0, or the code of the last class that failed (set: -1
    // when a list would pass 20 entries).
    int getDiagTriggers(CmdObject* command, std::uint32_t ctrlId, int kind);
    int setDiagTriggers(CmdObject* command, std::uint32_t ctrlId, int kind);
    int clearDiagTriggers(CmdObject* command, std::uint32_t ctrlId, int kind);
    int sendTriggerCmd(std::uint32_t ctrlId, int kind, std::uint32_t triggerType, std::uint32_t command,
                       std::uint32_t length, std::uint8_t* record);

    static void fillTriggerStatusRow(json::Object& row, const std::string& label, const std::string& message,
                                     int code);
    static void fillEventTriggerRow(json::Object& row, std::uint16_t eventValue, std::uint16_t qualifier);
    static void fillMpiTriggerRow(json::Object& row, std::uint16_t iocStatus, std::uint16_t logInfo);
    static void fillScsiTriggerRow(json::Object& row, std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq);

    // What the parser and the last query left, for tests.
    std::uint32_t bufferSize() const { return bufferSize_; }
    std::uint32_t productMask() const { return productMask_; }
    std::uint32_t iopMask(int i) const { return iopMask_[i]; }

private:
    std::uint32_t bufferType_ = 0;
    std::uint32_t bufferSize_ = 0;
    std::uint32_t uniqueId_ = 0;
    std::uint32_t productMask_ = 0;
    std::uint16_t applicationFlags_ = 0;
    std::uint32_t plMask_[2] = {0, 0};
    std::uint32_t iopMask_[2] = {0, 0};
    std::uint32_t irMask_[2] = {0, 0};
    std::uint32_t masterTrigger_ = 0;
    hba::HBA_EVENT_TRIGGERS eventTriggers_{};
    hba::HBA_MPI_TRIGGERS mpiTriggers_{};
    hba::HBA_SCSI_TRIGGERS scsiTriggers_{};
    std::string fileName_;
    json::Array queryRows_;
};

} // namespace quovarn
