#pragma once
// MPI 2 messages as the simulated IOC reads and answers them (little-endian,
// packed), written down on the IOC's side: the request and reply headers
// every message shares, IOC FACTS and PORT FACTS, the function codes and
// the IOC status values the model answers with.

#include <cstddef>
#include <cstdint>

namespace quovarn::sim::mpi {

#pragma pack(push, 1)
// The bytes every request frame begins with.
struct RequestHeader {
    uint16_t functionDependent1;
    uint8_t chainOffset;
    uint8_t function;
    uint16_t functionDependent2;
    uint8_t functionDependent3;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
};

// The reply every function can give (an unknown function gets this one).
struct DefaultReply {
    uint16_t functionDependent1;
    uint8_t msgLength; // in 32-bit words
    uint8_t function;
    uint16_t functionDependent2;
    uint8_t functionDependent3;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint16_t functionDependent5;
    uint16_t iocStatus;
    uint32_t iocLogInfo;
};

struct IocFactsReply {
    uint16_t msgVersion;
    uint8_t msgLength;
    uint8_t function;
    uint16_t headerVersion;
    uint8_t iocNumber;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint16_t iocExceptions;
    uint16_t iocStatus;
    uint32_t iocLogInfo;
    uint8_t maxChainDepth;
    uint8_t whoInit;
    uint8_t numberOfPorts;
    uint8_t maxMsixVectors;
    uint16_t requestCredit;
    uint16_t productId;
    uint32_t iocCapabilities;
    uint32_t fwVersion;
    uint16_t iocRequestFrameSize; // 32-bit words
    uint16_t iocMaxChainSegmentSize;
    uint16_t maxInitiators;
    uint16_t maxTargets;
    uint16_t maxSasExpanders;
    uint16_t maxEnclosures;
    uint16_t protocolFlags;
    uint16_t highPriorityCredit;
    uint16_t maxReplyDescriptorPostQueueDepth;
    uint8_t replyFrameSize;       // 32-bit words
    uint8_t maxVolumes;
    uint16_t maxDevHandle;
    uint16_t maxPersistentEntries;
    uint16_t minDevHandle;
    uint8_t currentHostPageSize;
    uint8_t reserved63;
    uint32_t reserved64;
};

struct PortFactsRequest {
    uint16_t reserved0;
    uint8_t chainOffset;
    uint8_t function;
    uint16_t reserved4;
    uint8_t portNumber;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
};

struct PortFactsReply {
    uint16_t reserved0;
    uint8_t msgLength;
    uint8_t function;
    uint16_t reserved4;
    uint8_t portNumber;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint16_t reserved12;
    uint16_t iocStatus;
    uint32_t iocLogInfo;
    uint8_t reserved20;
    uint8_t portType;
    uint16_t reserved22;
    uint16_t maxPostedCmdBuffers;
    uint16_t reserved26;
};
#pragma pack(pop)

// IOC FACTS asks with the bare request header.
using IocFactsRequest = RequestHeader;

static_assert(sizeof(RequestHeader) == 12, "request header");
static_assert(offsetof(RequestHeader, function) == 3, "function");
static_assert(offsetof(RequestHeader, msgFlags) == 7, "message flags");
static_assert(offsetof(RequestHeader, vpId) == 8, "VP_ID");
static_assert(offsetof(RequestHeader, vfId) == 9, "VF_ID");

static_assert(sizeof(DefaultReply) == 20, "default reply");
static_assert(offsetof(DefaultReply, msgLength) == 2, "message length");
static_assert(offsetof(DefaultReply, function) == 3, "reply function");
static_assert(offsetof(DefaultReply, iocStatus) == 14, "IOC status");
static_assert(offsetof(DefaultReply, iocLogInfo) == 16, "IOC log info");

static_assert(sizeof(IocFactsRequest) == 12, "IOC FACTS request");
static_assert(sizeof(IocFactsReply) == 68, "IOC FACTS reply");
static_assert(offsetof(IocFactsReply, msgVersion) == 0x00, "MsgVersion");
static_assert(offsetof(IocFactsReply, headerVersion) == 0x04, "HeaderVersion");
static_assert(offsetof(IocFactsReply, iocNumber) == 0x06, "IOCNumber");
static_assert(offsetof(IocFactsReply, iocExceptions) == 0x0C, "IOCExceptions");
static_assert(offsetof(IocFactsReply, iocStatus) == 0x0E, "IOCStatus");
static_assert(offsetof(IocFactsReply, iocLogInfo) == 0x10, "IOCLogInfo");
static_assert(offsetof(IocFactsReply, maxChainDepth) == 0x14, "MaxChainDepth");
static_assert(offsetof(IocFactsReply, requestCredit) == 0x18, "RequestCredit");
static_assert(offsetof(IocFactsReply, iocCapabilities) == 0x1C, "IOCCapabilities");
static_assert(offsetof(IocFactsReply, fwVersion) == 0x20, "FWVersion");
static_assert(offsetof(IocFactsReply, iocRequestFrameSize) == 0x24, "IOCRequestFrameSize");
static_assert(offsetof(IocFactsReply, iocMaxChainSegmentSize) == 0x26, "IOCMaxChainSegmentSize");
static_assert(offsetof(IocFactsReply, maxInitiators) == 0x28, "MaxInitiators");
static_assert(offsetof(IocFactsReply, maxTargets) == 0x2A, "MaxTargets");
static_assert(offsetof(IocFactsReply, maxSasExpanders) == 0x2C, "MaxSasExpanders");
static_assert(offsetof(IocFactsReply, maxEnclosures) == 0x2E, "MaxEnclosures");
static_assert(offsetof(IocFactsReply, highPriorityCredit) == 0x32, "HighPriorityCredit");
static_assert(offsetof(IocFactsReply, replyFrameSize) == 0x36, "ReplyFrameSize");
static_assert(offsetof(IocFactsReply, maxVolumes) == 0x37, "MaxVolumes");
static_assert(offsetof(IocFactsReply, maxDevHandle) == 0x38, "MaxDevHandle");
static_assert(offsetof(IocFactsReply, maxPersistentEntries) == 0x3A, "MaxPersistentEntries");
static_assert(offsetof(IocFactsReply, minDevHandle) == 0x3C, "MinDevHandle");

static_assert(sizeof(PortFactsRequest) == 12, "PORT FACTS request");
static_assert(offsetof(PortFactsRequest, portNumber) == 6, "port number");
static_assert(sizeof(PortFactsReply) == 28, "PORT FACTS reply");
static_assert(offsetof(PortFactsReply, portNumber) == 6, "reply port number");
static_assert(offsetof(PortFactsReply, iocStatus) == 14, "PORT FACTS IOC status");
static_assert(offsetof(PortFactsReply, portType) == 21, "port type");
static_assert(offsetof(PortFactsReply, maxPostedCmdBuffers) == 24, "MaxPostedCmdBuffers");

// Function codes (request byte 3) of the messages the library sends.
enum : uint8_t {
    kFunctionScsiIo = 0x00,
    kFunctionIocFacts = 0x03,
    kFunctionConfig = 0x04,
    kFunctionPortFacts = 0x05,
    kFunctionFwDownload = 0x09,
    kFunctionFwUpload = 0x12,
    kFunctionRaidAction = 0x15,
    kFunctionRaidScsiIoPassthrough = 0x16,
    kFunctionToolbox = 0x17,
    kFunctionSmpPassthrough = 0x1A,
    kFunctionIoUnitControl = 0x1B,
    kFunctionSataPassthrough = 0x1C,
    kFunctionNvmeEncapsulated = 0x33,
};

// IOC status values (reply bytes 14-15); bit 15 tells that IOCLogInfo holds
// something.
enum : uint16_t {
    kIocStatusSuccess = 0x0000,
    kIocStatusInvalidFunction = 0x0001,
    kIocStatusInvalidField = 0x0007,
    kIocStatusLogInfoAvailable = 0x8000,
};

// PORT FACTS port types.
enum : uint8_t {
    kPortTypeSas = 0x30,
    kPortTypeSwitch = 0x31,
};

} // namespace quovarn::sim::mpi
