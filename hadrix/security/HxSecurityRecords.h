#pragma once
// The records of the certificate requests (emulated DCMDs 0x01300100,
// 0x01300200, 0x01300300), the TOOLBOX frames of the certificate and ISTWI
// tools, the diagnostic-buffer request records and driver payloads, and
// the trigger request record. All little-endian, laid out byte by byte.

#include <cstddef>
#include <cstdint>

namespace quovarn::hadrix {

#pragma pack(push, 1)

// ---- certificates ---------------------------------------------------------

constexpr std::uint32_t KR_PSEC_CSR_DATA_BYTES = 256;
constexpr std::uint32_t KR_PSEC_CSR_BYTES = 1024;
constexpr std::uint32_t KR_PSEC_CHAIN_BYTES = 4096;

struct KR_CTRL_PSEC_CSR_REQ_RES {
    std::uint8_t slotGroup;                            // 0
    std::uint8_t slotNumber;                           // 1
    std::uint8_t reserved2[6];
    std::uint32_t baseAsymAlgo;                        // 8
    std::uint32_t hashAlgo;                            // 12
    std::uint16_t requestDataLength;                   // 16
    std::uint8_t reserved18[6];
    std::uint8_t requestData[KR_PSEC_CSR_DATA_BYTES];  // 24
    std::uint16_t csrLength;                           // 280 (out)
    std::uint8_t reserved282[6];
    std::uint8_t csr[KR_PSEC_CSR_BYTES];               // 288 (out)
};
static_assert(sizeof(KR_CTRL_PSEC_CSR_REQ_RES) == 1312, "CSR record size");
static_assert(offsetof(KR_CTRL_PSEC_CSR_REQ_RES, baseAsymAlgo) == 8, "baseAsymAlgo");
static_assert(offsetof(KR_CTRL_PSEC_CSR_REQ_RES, hashAlgo) == 12, "hashAlgo");
static_assert(offsetof(KR_CTRL_PSEC_CSR_REQ_RES, requestDataLength) == 16, "requestDataLength");
static_assert(offsetof(KR_CTRL_PSEC_CSR_REQ_RES, requestData) == 24, "requestData");
static_assert(offsetof(KR_CTRL_PSEC_CSR_REQ_RES, csrLength) == 280, "csrLength");
static_assert(offsetof(KR_CTRL_PSEC_CSR_REQ_RES, csr) == 288, "csr");

struct KR_CTRL_PSEC_CER_CHAIN_REQ {
    std::uint8_t slotGroup;                         // 0
    std::uint8_t slotNumber;                        // 1
    std::uint8_t flags;                             // 2: bit 0 seal the slot
    std::uint8_t reserved3[5];
    std::uint8_t cerChainData[KR_PSEC_CHAIN_BYTES]; // 8
};
static_assert(sizeof(KR_CTRL_PSEC_CER_CHAIN_REQ) == 4104, "chain record size");
static_assert(offsetof(KR_CTRL_PSEC_CER_CHAIN_REQ, flags) == 2, "flags");
static_assert(offsetof(KR_CTRL_PSEC_CER_CHAIN_REQ, cerChainData) == 8, "cerChainData");

struct KR_CTRL_PSEC_SLOT_MGMT_REQ {
    std::uint8_t slotGroup;  // 0
    std::uint8_t slotNumber; // 1
    std::uint8_t reserved2[6];
};
static_assert(sizeof(KR_CTRL_PSEC_SLOT_MGMT_REQ) == 8, "slot management record size");

constexpr std::uint8_t MPI26_TOOLBOX_SECURITY_TOOL = 9;
constexpr std::uint8_t HX_PSEC_OP_EXPORT_CSR = 1;
constexpr std::uint8_t HX_PSEC_OP_IMPORT_CHAIN = 2;
constexpr std::uint8_t HX_PSEC_OP_SLOT_MANAGEMENT = 3;

struct MPI26_TOOLBOX_SECURITY_REQUEST {
    std::uint8_t Tool;          // 0
    std::uint8_t Reserved1;
    std::uint8_t ChainOffset;   // 2
    std::uint8_t Function;      // 3
    std::uint8_t Reserved4[4];
    std::uint8_t VP_ID;         // 8
    std::uint8_t VF_ID;         // 9
    std::uint8_t Reserved10[2];
    std::uint8_t SlotGroup;     // 12
    std::uint8_t SlotNumber;    // 13
    std::uint8_t Operation;     // 14
    std::uint8_t Reserved15;
    std::uint32_t Parameter1;   // 16: base mask, seal flag or 0xFFFF
    std::uint32_t Parameter2;   // 20: hash mask
    std::uint8_t Reserved24[8];
    std::uint8_t DataFormat;    // 32
    std::uint8_t DataKind;      // 33
    std::uint8_t Reserved34[2];
    std::uint32_t WriteLength;  // 36
    std::uint32_t ReadLength;   // 40
};
static_assert(sizeof(MPI26_TOOLBOX_SECURITY_REQUEST) == 44, "certificate TOOLBOX frame");
static_assert(offsetof(MPI26_TOOLBOX_SECURITY_REQUEST, SlotGroup) == 12, "SlotGroup");
static_assert(offsetof(MPI26_TOOLBOX_SECURITY_REQUEST, Operation) == 14, "Operation");
static_assert(offsetof(MPI26_TOOLBOX_SECURITY_REQUEST, Parameter1) == 16, "Parameter1");
static_assert(offsetof(MPI26_TOOLBOX_SECURITY_REQUEST, Parameter2) == 20, "Parameter2");
static_assert(offsetof(MPI26_TOOLBOX_SECURITY_REQUEST, DataFormat) == 32, "DataFormat");
static_assert(offsetof(MPI26_TOOLBOX_SECURITY_REQUEST, WriteLength) == 36, "WriteLength");
static_assert(offsetof(MPI26_TOOLBOX_SECURITY_REQUEST, ReadLength) == 40, "ReadLength");

struct MPI26_TOOLBOX_SECURITY_REPLY {
    std::uint8_t Tool;
    std::uint8_t Reserved1;
    std::uint8_t MsgLength;
    std::uint8_t Function;
    std::uint8_t Reserved4[10];
    std::uint16_t IOCStatus;   // 14
    std::uint32_t IOCLogInfo;  // 16
    std::uint32_t DataLength;  // 20: the CSR's length (export)
};
static_assert(sizeof(MPI26_TOOLBOX_SECURITY_REPLY) == 24, "certificate TOOLBOX reply");
static_assert(offsetof(MPI26_TOOLBOX_SECURITY_REPLY, IOCStatus) == 14, "IOCStatus");
static_assert(offsetof(MPI26_TOOLBOX_SECURITY_REPLY, DataLength) == 20, "DataLength");

// ---- board microcontroller (ISTWI) ---------------------------------------

constexpr std::uint8_t MPI2_TOOLBOX_ISTWI_READ_WRITE_TOOL = 3;
constexpr std::uint8_t MPI2_TOOL_ISTWI_ACTION_READ_DATA = 0x01;
constexpr std::uint8_t MPI2_TOOL_ISTWI_ACTION_WRITE_DATA = 0x02;
constexpr std::uint8_t MPI2_TOOL_ISTWI_ACTION_RESERVE_BUS = 0x10;
constexpr std::uint8_t MPI2_TOOL_ISTWI_ACTION_RELEASE_BUS = 0x11;
constexpr std::uint32_t HX_PSOC_CHANNEL_WORD = 0x006E01E1;
constexpr std::uint32_t HX_PSOC_PART_NUMBER_WORD = 0x006001E1;
constexpr std::uint32_t HX_PSOC_VERSION_WORD = 0x006001E2;

struct MPI2_TOOLBOX_ISTWI_REQUEST {
    std::uint8_t Tool;          // 0
    std::uint8_t Reserved1;
    std::uint8_t ChainOffset;
    std::uint8_t Function;      // 3
    std::uint8_t Reserved4[3];
    std::uint8_t MsgFlags;      // 7
    std::uint8_t VP_ID;         // 8
    std::uint8_t VF_ID;         // 9
    std::uint8_t Reserved10[11];
    std::uint8_t Action;        // 21
    std::uint8_t Reserved22;
    std::uint8_t Flags;         // 23
    std::uint16_t TxDataLength; // 24
    std::uint16_t RxDataLength; // 26
    std::uint32_t Reserved28;
    std::uint32_t TargetWord;   // 32
    std::uint32_t Reserved36;
    std::uint8_t Reserved40[20]; // room up to the 60 bytes of a bus frame
};
static_assert(sizeof(MPI2_TOOLBOX_ISTWI_REQUEST) == 60, "ISTWI TOOLBOX frame");
static_assert(offsetof(MPI2_TOOLBOX_ISTWI_REQUEST, MsgFlags) == 7, "MsgFlags");
static_assert(offsetof(MPI2_TOOLBOX_ISTWI_REQUEST, Action) == 21, "Action");
static_assert(offsetof(MPI2_TOOLBOX_ISTWI_REQUEST, Flags) == 23, "Flags");
static_assert(offsetof(MPI2_TOOLBOX_ISTWI_REQUEST, TxDataLength) == 24, "TxDataLength");
static_assert(offsetof(MPI2_TOOLBOX_ISTWI_REQUEST, RxDataLength) == 26, "RxDataLength");
static_assert(offsetof(MPI2_TOOLBOX_ISTWI_REQUEST, TargetWord) == 32, "TargetWord");
constexpr std::uint32_t HX_ISTWI_BUS_FRAME_BYTES = 60;  // reserve, release
constexpr std::uint32_t HX_ISTWI_DATA_FRAME_BYTES = 48; // read, write
constexpr std::uint32_t HX_ISTWI_REPLY_BYTES = 28;

// ---- host diagnostic buffers ----------------------------------------------

constexpr std::uint8_t HX_DIAG_TYPE_TRACE = 0;
constexpr std::uint8_t HX_DIAG_TYPE_SNAPSHOT = 1;
constexpr std::uint8_t HX_DIAG_TYPE_EXTENDED = 2;
constexpr std::uint32_t HX_DIAG_CAP_TRACE = 0x8;
constexpr std::uint32_t HX_DIAG_CAP_SNAPSHOT = 0x10;
constexpr std::uint32_t HX_DIAG_CAP_EXTENDED = 0x20;
constexpr std::uint32_t HX_DIAG_DEFAULT_UNIQUE_ID = 0xABCDEF00;
constexpr std::uint32_t HX_DIAG_IR3_UNIQUE_ID = 0x07075900;
constexpr std::uint32_t HX_DIAG_PRODUCT_WORDS = 23;

// Driver payloads (behind the driver's 12-byte header).
struct HX_DIAG_REGISTER_PAYLOAD {
    std::uint8_t extendedType;                          // 0
    std::uint8_t bufferType;                            // 1
    std::uint16_t applicationFlags;                     // 2
    std::uint32_t diagnosticFlags;                      // 4
    std::uint32_t productSpecific[HX_DIAG_PRODUCT_WORDS]; // 8
    std::uint32_t requestedBufferSize;                  // 100
    std::uint32_t uniqueId;                             // 104
};
static_assert(sizeof(HX_DIAG_REGISTER_PAYLOAD) == 108, "register payload");
static_assert(offsetof(HX_DIAG_REGISTER_PAYLOAD, requestedBufferSize) == 100, "requestedBufferSize");
static_assert(offsetof(HX_DIAG_REGISTER_PAYLOAD, uniqueId) == 104, "uniqueId");

struct HX_DIAG_QUERY_PAYLOAD {
    std::uint8_t reserved0;                             // 0
    std::uint8_t bufferType;                            // 1
    std::uint16_t applicationFlags;                     // 2
    std::uint32_t diagnosticFlags;                      // 4
    std::uint32_t productSpecific[HX_DIAG_PRODUCT_WORDS]; // 8
    std::uint32_t totalBufferSize;                      // 100
    std::uint32_t driverAddedBufferSize;                // 104
    std::uint32_t uniqueId;                             // 108
};
static_assert(sizeof(HX_DIAG_QUERY_PAYLOAD) == 112, "query payload");
static_assert(offsetof(HX_DIAG_QUERY_PAYLOAD, totalBufferSize) == 100, "totalBufferSize");
static_assert(offsetof(HX_DIAG_QUERY_PAYLOAD, uniqueId) == 108, "uniqueId");

struct HX_DIAG_READ_HEAD {
    std::uint8_t status;         // 0
    std::uint8_t reserved1;
    std::uint16_t flags;         // 2
    std::uint32_t startingOffset; // 4
    std::uint32_t bytesToRead;   // 8
    std::uint32_t uniqueId;      // 12
};
static_assert(sizeof(HX_DIAG_READ_HEAD) == 16, "read head");
static_assert(offsetof(HX_DIAG_READ_HEAD, startingOffset) == 4, "startingOffset");
static_assert(offsetof(HX_DIAG_READ_HEAD, bytesToRead) == 8, "bytesToRead");
static_assert(offsetof(HX_DIAG_READ_HEAD, uniqueId) == 12, "uniqueId");

struct HX_DIAG_ADDNL_QUERY_PAYLOAD {
    std::uint32_t uniqueId;               // 0
    std::uint16_t bufferReleasedCondition; // 4
    std::uint16_t reserved6;
    std::uint32_t triggerType;            // 8
    std::uint32_t triggerInfo[2];         // 12, 16
    std::uint8_t reserved20[8];
};
static_assert(sizeof(HX_DIAG_ADDNL_QUERY_PAYLOAD) == 28, "additional query payload");
static_assert(offsetof(HX_DIAG_ADDNL_QUERY_PAYLOAD, triggerType) == 8, "triggerType");
static_assert(offsetof(HX_DIAG_ADDNL_QUERY_PAYLOAD, triggerInfo) == 12, "triggerInfo");

// IT request records (the request's data block).
struct HX_DIAG_BUFFER_QUERY_EXT_S {
    std::uint8_t bufferType;                            // 0
    std::uint8_t reserved1;
    std::uint16_t applicationFlags;                     // 2 (out)
    std::uint8_t reserved4[96];
    std::uint32_t totalBufferSize;                      // 100 (out)
    std::uint32_t reserved104;
    std::uint32_t uniqueId;                             // 108 (in, out)
};
static_assert(sizeof(HX_DIAG_BUFFER_QUERY_EXT_S) == 112, "1/52 record");
static_assert(offsetof(HX_DIAG_BUFFER_QUERY_EXT_S, totalBufferSize) == 100, "totalBufferSize");
static_assert(offsetof(HX_DIAG_BUFFER_QUERY_EXT_S, uniqueId) == 108, "uniqueId");

struct HX_DIAG_BUFFER_EXT_QUERY_EXT_S {
    std::uint8_t bufferType;               // 0
    std::uint8_t reserved1[3];
    std::uint16_t bufferReleasedCondition; // 4 (out)
    std::uint16_t reserved6;
    std::uint32_t triggerType;             // 8 (out)
    std::uint32_t triggerInfo[2];          // 12, 16 (out)
    std::uint32_t uniqueId;                // 20 (in, out)
};
static_assert(sizeof(HX_DIAG_BUFFER_EXT_QUERY_EXT_S) == 24, "1/53 record");
static_assert(offsetof(HX_DIAG_BUFFER_EXT_QUERY_EXT_S, bufferReleasedCondition) == 4, "condition");
static_assert(offsetof(HX_DIAG_BUFFER_EXT_QUERY_EXT_S, uniqueId) == 20, "uniqueId");

struct HX_DIAG_BUFFER_REGISTER_EXT_S {
    std::uint8_t bufferType;                            // 0
    std::uint8_t extendedType;                          // 1
    std::uint8_t reserved2[2];
    std::uint32_t bufferSize;                           // 4 (in, out)
    std::uint32_t diagnosticFlags;                      // 8
    std::uint32_t productSpecific[HX_DIAG_PRODUCT_WORDS]; // 12
    std::uint32_t uniqueId;                             // 104
};
static_assert(sizeof(HX_DIAG_BUFFER_REGISTER_EXT_S) == 108, "1/54 record");
static_assert(offsetof(HX_DIAG_BUFFER_REGISTER_EXT_S, bufferSize) == 4, "bufferSize");
static_assert(offsetof(HX_DIAG_BUFFER_REGISTER_EXT_S, productSpecific) == 12, "productSpecific");
static_assert(offsetof(HX_DIAG_BUFFER_REGISTER_EXT_S, uniqueId) == 104, "uniqueId");

struct HX_DIAG_BUFFER_READ_EXT_S {
    std::uint8_t bufferType;   // 0
    std::uint8_t reserved1[3];
    std::uint32_t uniqueId;    // 4
    std::uint32_t length;      // 8
    std::uint64_t destination; // 12 (unaligned)
};
static_assert(sizeof(HX_DIAG_BUFFER_READ_EXT_S) == 20, "1/55 record");
static_assert(offsetof(HX_DIAG_BUFFER_READ_EXT_S, destination) == 12, "destination");

struct HX_DIAG_BUFFER_ID_EXT_S { // 1/56 and 1/57
    std::uint8_t bufferType;   // 0
    std::uint8_t reserved1[3];
    std::uint32_t uniqueId;    // 4
};
static_assert(sizeof(HX_DIAG_BUFFER_ID_EXT_S) == 8, "1/56, 1/57 record");

// IR3 request records.
struct HX_DIAG_BUFFER_QUERY_S {
    std::uint8_t bufferType;        // 0
    std::uint8_t reserved1;
    std::uint16_t applicationFlags; // 2 (out)
    std::uint32_t totalBufferSize;  // 4 (out)
};
static_assert(sizeof(HX_DIAG_BUFFER_QUERY_S) == 8, "1/27 record");

struct HX_DIAG_BUFFER_REGISTER_S {
    std::uint8_t bufferType;                            // 0
    std::uint8_t extendedType;                          // 1
    std::uint8_t reserved2[2];
    std::uint32_t bufferSize;                           // 4
    std::uint32_t diagnosticFlags;                      // 8
    std::uint32_t productSpecific[HX_DIAG_PRODUCT_WORDS]; // 12
};
static_assert(sizeof(HX_DIAG_BUFFER_REGISTER_S) == 104, "1/28 record");

struct HX_DIAG_BUFFER_READ_S {
    std::uint8_t bufferType;   // 0
    std::uint8_t reserved1[7];
    std::uint64_t destination; // 8
    std::uint64_t lengthAddress; // 16: a u32 holding the length
};
static_assert(sizeof(HX_DIAG_BUFFER_READ_S) == 24, "1/29 record");
static_assert(offsetof(HX_DIAG_BUFFER_READ_S, lengthAddress) == 16, "lengthAddress");

// ---- trigger files -------------------------------------------------------

struct HX_DIAG_BUFFER_TRIGGER_EXT_S {
    std::uint32_t triggerType; // 0: 1-4
    std::uint32_t action;      // 4: 0 set, 1 get, 2 clear
    std::uint32_t length;      // 8
    std::uint64_t data;        // 12 (unaligned)
};
static_assert(sizeof(HX_DIAG_BUFFER_TRIGGER_EXT_S) == 20, "1/58 record");
static_assert(offsetof(HX_DIAG_BUFFER_TRIGGER_EXT_S, data) == 12, "data");

constexpr std::uint32_t HX_TRIGGER_MASTER_BYTES = 4;
constexpr std::uint32_t HX_TRIGGER_EVENT_BYTES = 84;
constexpr std::uint32_t HX_TRIGGER_SCSI_BYTES = 84;
constexpr std::uint32_t HX_TRIGGER_MPI_BYTES = 164;

#pragma pack(pop)

} // namespace quovarn::hadrix
