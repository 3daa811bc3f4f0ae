/*
 * Lays out request and reply frames and configuration pages as packed structs, and pins their
 * sizes and offsets with compile-time checks. The function code at byte 3 tells which struct
 * describes the rest of a frame; a reply carries the code at the same byte, its status at byte 14
 * and its log information at byte 16. In a CONFIG exchange the page itself is the data, and it
 * begins with a page header whose type byte tells a plain page from an extended one. Nothing here
 * converts byte order, so the integer fields match the wire only on a little-endian host.
 * MpiPages.h builds further pages on the same two page headers.
 */
#pragma once
// MPI 2 messages as the simulated IOC reads and answers them (little-endian,
// packed), written down on the IOC's side: the request and reply headers
// every message shares, IOC FACTS and PORT FACTS, CONFIG and the pages the
// model builds, the function codes and the IOC status values the model
// answers with.

#include <cstddef>
#include <cstdint>

namespace quovarn::sim::mpi {

#pragma pack(push, 1)
// The bytes every request frame begins with.
struct RequestHeader {
    // The functionDependent fields are placeholders whose meaning comes from the function code. In
    // PORT FACTS, for example, functionDependent3 (byte 6) is the port number, and in CONFIG byte
    // 0 is the action.
    uint16_t functionDependent1;
    uint8_t chainOffset;
    // Read this byte before laying a more specific struct over the frame. It stays at offset 3 in
    // the request and reply layouts alike.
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
    // Byte 2 is the chain offset in a request but the length in a reply, so the two directions
    // must not share one struct. A full default reply is 20 bytes, which gives 5 here.
    uint8_t msgLength; // in 32-bit words
    uint8_t function;
    uint16_t functionDependent2;
    uint8_t functionDependent3;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    // Bytes 12-13 are free for the function's use: the SMP and SATA replies put their SAS status
    // at byte 13.
    uint16_t functionDependent5;
    // May carry kIocStatusLogInfoAvailable on top of the status value, so mask bit 15 off before
    // comparing it with a status constant.
    uint16_t iocStatus;
    uint32_t iocLogInfo;
};

// The first 20 bytes line up with DefaultReply, so status and log information can be read before
// the function is known. The facts themselves start at byte 20. The whole reply is 68 bytes, a
// msgLength of 17.
struct IocFactsReply {
    // The major version is in the high byte and the minor in the low one: 0x0205 reads as 2.5.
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
    // The number of request frames the IOC can take at one time; a driver sizes its pool of
    // outstanding requests from it.
    uint16_t requestCredit;
    uint16_t productId;
    uint32_t iocCapabilities;
    // Four one-byte parts, the major version highest: 0x10000A00 reads as 16.00.10.00.
    uint32_t fwVersion;
    // Counted in words, not bytes: 32 stands for a 128-byte frame.
    uint16_t iocRequestFrameSize; // 32-bit words
    uint16_t iocMaxChainSegmentSize;
    uint16_t maxInitiators;
    uint16_t maxTargets;
    uint16_t maxSasExpanders;
    uint16_t maxEnclosures;
    uint16_t protocolFlags;
    uint16_t highPriorityCredit;
    uint16_t maxReplyDescriptorPostQueueDepth;
    // One byte of words, so the largest reply frame it can express is 255 * 4 = 1020 bytes.
    // Storing a byte count here would make the frame look four times as large.
    uint8_t replyFrameSize;       // 32-bit words
    uint8_t maxVolumes;
    // Together with minDevHandle this bounds the device handles. The two are not adjacent:
    // maxPersistentEntries lies between them.
    uint16_t maxDevHandle;
    uint16_t maxPersistentEntries;
    uint16_t minDevHandle;
    uint8_t currentHostPageSize;
    uint8_t reserved63;
    uint32_t reserved64;
};

// The same 12 bytes as RequestHeader, with the function-dependent byte 6 named as the port number.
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

// The port number is at byte 6 as in the request, so a reply can be matched to the port asked
// about. The 28 bytes give a msgLength of 7.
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
    // Holds one of the kPortType values.
    uint8_t portType;
    uint16_t reserved22;
    uint16_t maxPostedCmdBuffers;
    uint16_t reserved26;
};

// CONFIG: the 28-byte request frame (up to its page address; the driver
// places the data buffer), the reply, and the page headers that begin every
// page (a plain page's 4 bytes, an extended page's 8).
struct ConfigPageHeader {
    uint8_t pageVersion;
    // The length counts the header too: the 28-byte IOC page 0 gives 7. One byte limits a plain
    // page to 255 words, or 1020 bytes.
    uint8_t pageLength; // 32-bit words; 0 in an extended page
    uint8_t pageNumber;
    // Mask before comparing: 0x29 is a manufacturing page (0x09) with the persistent attribute
    // (0x20).
    uint8_t pageType;   // low nibble the type (0x0F extended), high nibble the attribute
};

// Bytes 0, 2 and 3 mean the same as in ConfigPageHeader, so the type byte can be read first and
// the choice between the 4-byte and 8-byte header made afterwards. Byte 1, the plain page's
// length, is reserved here.
struct ConfigExtPageHeader {
    uint8_t pageVersion;
    uint8_t reserved1;
    uint8_t pageNumber;
    uint8_t pageType;   // 0x0F and the attribute
    // Sixteen bits wide, so an extended page can outgrow the 1020 bytes of a plain one. A 56-byte
    // SAS device page 0 gives 14.
    uint16_t extPageLength; // 32-bit words
    uint8_t extPageType;
    uint8_t reserved7;
};

// Names the page in one of two ways. A plain page is given by the type and number in header; an
// extended page has type 0x0F in header and its real type in extPageType, with its length in
// extPageLength. The page number comes from header in both cases.
struct ConfigRequest {
    // Takes a kConfigAction value. A zero-filled request already asks for the header action, so a
    // read or write has to set this byte explicitly.
    uint8_t action;
    uint8_t sglFlags;
    uint8_t chainOffset;
    uint8_t function;
    uint16_t extPageLength; // 32-bit words
    uint8_t extPageType;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    // Keeps the page header at byte 20 and the page address at byte 24.
    uint8_t reserved12[8];
    ConfigPageHeader header;
    // Chooses the instance when a page exists once per device, PHY or link. The high bits may hold
    // an address form: handle 0x000A in the by-handle form 0x20000000 gives 0x2000000A.
    uint32_t pageAddress;
};

// Gives the page's length in the field that suits its kind: header.pageLength for a plain page,
// extPageLength for an extended one. A caller can therefore ask for the header first, size its
// buffer from this reply and then read the page.
struct ConfigReply {
    uint8_t action;
    uint8_t sglFlags;
    uint8_t msgLength;
    uint8_t function;
    uint16_t extPageLength;
    uint8_t extPageType;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint16_t reserved12;
    uint16_t iocStatus;
    uint32_t iocLogInfo;
    // Only the 4-byte plain header fits here; an extended page's length and type travel in bytes
    // 4-6 of the reply instead.
    ConfigPageHeader header;
};

// IOC page 0 (type 0x01, number 0): the PCI identity.
struct IocPage0 {
    ConfigPageHeader header;
    uint32_t reserved4;
    uint32_t reserved8;
    uint16_t vendorId;
    uint16_t deviceId;
    uint8_t revisionId;
    // Fills bytes 17-19 so that the class code starts at byte 20.
    uint8_t reserved17[3];
    uint32_t classCode;
    uint16_t subsystemVendorId;
    uint16_t subsystemId;
};

// IOC page 6 (type 0x01, number 6): the integrated-RAID limits.
struct IocPage6 {
    ConfigPageHeader header;
    // An IOC offering all three levels has 0x02 + 0x04 + 0x08 = 0x0E. Bit 2 is RAID 1E and bit 3
    // RAID 1, not the other way round.
    uint32_t capabilitiesFlags; // bit 1 RAID 0, bit 2 RAID 1E, bit 3 RAID 1
    // The four maximums and the four minimums run in the same order (0, 1, 1E, 10), so each
    // minimum lies 4 bytes after its maximum: RAID 1E has 10 and 14.
    uint8_t maxDrivesRaid0;
    uint8_t maxDrivesRaid1;
    uint8_t maxDrivesRaid1E;
    uint8_t maxDrivesRaid10;
    uint8_t minDrivesRaid0;
    uint8_t minDrivesRaid1;
    uint8_t minDrivesRaid1E;
    uint8_t minDrivesRaid10;
    uint32_t reserved16;
    uint8_t maxGlobalHotSpares;
    uint8_t maxPhysDisks;
    uint8_t maxVolumes;
    uint8_t maxConfigs;
    uint8_t maxOceDisks;
    uint8_t reserved25[3];
    // There is a map for RAID 0, 1E and 10 but none for RAID 1, which mirrors without striping.
    uint32_t supportedStripeSizeMapRaid0;
    uint32_t supportedStripeSizeMapRaid1E;
    uint32_t supportedStripeSizeMapRaid10;
    // Part of the page although it is reserved: with it the page is 60 bytes and its length 15
    // words.
    uint8_t reserved40[20];
};

// Manufacturing page 5 (type 0x09, number 5): a 16-byte head, then one
// entry per PHY.
struct ManufacturingPage5 {
    ConfigPageHeader header;
    // The number of ManufacturingPage5Phy entries behind the head. The page length is 4 + 4 *
    // numPhys words: 8 PHYs give 36. At 62 PHYs it is 252; 63 would need 256, which no longer fits
    // the one-byte pageLength.
    uint8_t numPhys;
    uint8_t reserved5[11];
};

// Entry n starts at byte 16 + 16 * n of the page, so the entry of PHY 2 is at byte 48.
struct ManufacturingPage5Phy {
    // Stored as a little-endian number, whereas SAS frames carry an address with its highest byte
    // first; copying bytes between the two reverses it.
    uint64_t sasAddress;
    uint64_t deviceName;
};
#pragma pack(pop)

// IOC FACTS asks with the bare request header.
using IocFactsRequest = RequestHeader;

// A size check alone would miss two fields of equal width changing places, so the fields that
// matter are pinned by offset as well.
static_assert(sizeof(RequestHeader) == 12, "request header");
static_assert(offsetof(RequestHeader, function) == 3, "function");
static_assert(offsetof(RequestHeader, msgFlags) == 7, "message flags");
static_assert(offsetof(RequestHeader, vpId) == 8, "VP_ID");
static_assert(offsetof(RequestHeader, vfId) == 9, "VF_ID");

// The status and log offsets checked here are repeated for the other replies below; generic status
// handling depends on their agreeing.
static_assert(sizeof(DefaultReply) == 20, "default reply");
static_assert(offsetof(DefaultReply, msgLength) == 2, "message length");
static_assert(offsetof(DefaultReply, function) == 3, "reply function");
static_assert(offsetof(DefaultReply, iocStatus) == 14, "IOC status");
static_assert(offsetof(DefaultReply, iocLogInfo) == 16, "IOC log info");

static_assert(sizeof(IocFactsRequest) == 12, "IOC FACTS request");
// Fields without a check of their own are held by their neighbours: productId must be at 0x1A
// because requestCredit is fixed at 0x18 and iocCapabilities at 0x1C.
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

// The two header sizes also set where the body of a page starts: byte 4 in a plain page, byte 8 in
// an extended one.
static_assert(sizeof(ConfigPageHeader) == 4, "page header");
static_assert(sizeof(ConfigExtPageHeader) == 8, "extended page header");
static_assert(offsetof(ConfigExtPageHeader, pageNumber) == 2, "extended page number");
static_assert(offsetof(ConfigExtPageHeader, pageType) == 3, "extended page type byte");
static_assert(offsetof(ConfigExtPageHeader, extPageLength) == 4, "extended page length");
static_assert(offsetof(ConfigExtPageHeader, extPageType) == 6, "extended page type");
static_assert(sizeof(ConfigRequest) == 28, "CONFIG request frame");
static_assert(offsetof(ConfigRequest, action) == 0, "Action");
static_assert(offsetof(ConfigRequest, function) == 3, "CONFIG function");
static_assert(offsetof(ConfigRequest, extPageLength) == 4, "ExtPageLength");
static_assert(offsetof(ConfigRequest, extPageType) == 6, "ExtPageType");
static_assert(offsetof(ConfigRequest, vpId) == 8, "CONFIG VP_ID");
static_assert(offsetof(ConfigRequest, vfId) == 9, "CONFIG VF_ID");
static_assert(offsetof(ConfigRequest, header) == 20, "request page header");
// The offset within the nested header adds to the header's own: 20 + 1 = 21. These checks would
// catch a change to ConfigPageHeader that moved bytes inside the request.
static_assert(offsetof(ConfigRequest, header.pageLength) == 21, "PageLength");
static_assert(offsetof(ConfigRequest, header.pageNumber) == 22, "PageNumber");
static_assert(offsetof(ConfigRequest, header.pageType) == 23, "PageType");
static_assert(offsetof(ConfigRequest, pageAddress) == 24, "PageAddress");
static_assert(sizeof(ConfigReply) == 24, "CONFIG reply");
static_assert(offsetof(ConfigReply, extPageLength) == 4, "reply ExtPageLength");
static_assert(offsetof(ConfigReply, extPageType) == 6, "reply ExtPageType");
static_assert(offsetof(ConfigReply, iocStatus) == 14, "CONFIG IOC status");
static_assert(offsetof(ConfigReply, iocLogInfo) == 16, "CONFIG IOC log info");
static_assert(offsetof(ConfigReply, header) == 20, "reply page header");

static_assert(sizeof(IocPage0) == 28, "IOC page 0");
static_assert(offsetof(IocPage0, vendorId) == 12, "VendorID");
static_assert(offsetof(IocPage0, deviceId) == 14, "DeviceID");
static_assert(offsetof(IocPage0, revisionId) == 16, "RevisionID");
static_assert(offsetof(IocPage0, classCode) == 20, "ClassCode");
static_assert(offsetof(IocPage0, subsystemVendorId) == 24, "SubsystemVendorID");
static_assert(offsetof(IocPage0, subsystemId) == 26, "SubsystemID");
static_assert(sizeof(IocPage6) == 60, "IOC page 6");
static_assert(offsetof(IocPage6, capabilitiesFlags) == 4, "CapabilitiesFlags");
static_assert(offsetof(IocPage6, maxDrivesRaid0) == 8, "MaxDrivesRAID0");
static_assert(offsetof(IocPage6, maxDrivesRaid1E) == 10, "MaxDrivesRAID1E");
static_assert(offsetof(IocPage6, minDrivesRaid0) == 12, "MinDrivesRAID0");
static_assert(offsetof(IocPage6, minDrivesRaid1E) == 14, "MinDrivesRAID1E");
static_assert(offsetof(IocPage6, maxGlobalHotSpares) == 20, "MaxGlobalHotSpares");
static_assert(offsetof(IocPage6, maxPhysDisks) == 21, "MaxPhysDisks");
static_assert(offsetof(IocPage6, maxVolumes) == 22, "MaxVolumes");
static_assert(offsetof(IocPage6, supportedStripeSizeMapRaid0) == 28, "SupportedStripeSizeMapRAID0");
static_assert(offsetof(IocPage6, supportedStripeSizeMapRaid1E) == 32, "SupportedStripeSizeMapRAID1E");
// Covers the head only; the PHY entries are not a member, so sizeof never gives the size of the
// whole page.
static_assert(sizeof(ManufacturingPage5) == 16, "manufacturing page 5 head");
static_assert(offsetof(ManufacturingPage5, numPhys) == 4, "NumPhys");
static_assert(sizeof(ManufacturingPage5Phy) == 16, "manufacturing page 5 PHY entry");

// CONFIG actions (request byte 0).
enum : uint8_t {
    // Returns the page's header, and with it the length, without transferring the page body.
    kConfigActionHeader = 0x00,
    kConfigActionReadCurrent = 0x01,
    kConfigActionWriteCurrent = 0x02,
    kConfigActionDefault = 0x03,
    kConfigActionWriteNvram = 0x04,
    kConfigActionReadDefault = 0x05,
    kConfigActionReadNvram = 0x06,
};

// Page types (the PageType byte's low nibble) and attributes (its high nibble).
enum : uint8_t {
    // Zero is a real type here, so an unset type byte reads as an IO unit page.
    kPageTypeIoUnit = 0x00,
    kPageTypeIoc = 0x01,
    kPageTypeManufacturing = 0x09,
    kPageTypeExtended = 0x0F,
    // Read-only is the absence of other attribute bits and cannot be tested with a bitwise AND.
    // Compare the whole high nibble: (pageType & 0xF0) == 0x00.
    kPageAttributeReadOnly = 0x00,
    kPageAttributeChangeable = 0x10,
    kPageAttributePersistent = 0x20,
};

// Function codes (request byte 3) of the messages the library sends.
enum : uint8_t {
    // SCSI IO is code 0, so a frame whose function byte was left zero looks like a SCSI IO request
    // rather than an invalid one.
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
    // The enumerators are unscoped and convert to integers without a cast, so they compare
    // directly with the uint16_t status fields.
    kIocStatusSuccess = 0x0000,
    kIocStatusInvalidFunction = 0x0001,
    kIocStatusInternalError = 0x0004,
    kIocStatusInvalidField = 0x0007,
    // Out of numeric order in this list; the CONFIG values after it are lower.
    kIocStatusSmpDataOverrun = 0x0091,
    kIocStatusConfigInvalidAction = 0x0020,
    kIocStatusConfigInvalidPage = 0x0022,
    kIocStatusConfigInvalidData = 0x0023,
    // A flag to combine with a status, not a status itself: 0x8022 is kIocStatusConfigInvalidPage
    // with log information present, and 0x8022 & 0x7FFF gives back 0x0022.
    kIocStatusLogInfoAvailable = 0x8000,
};

// PORT FACTS port types.
enum : uint8_t {
    // Compare the whole byte. These are not flags: 0x31 & 0x30 is non-zero, so a bit test for SAS
    // would accept a switch port too.
    kPortTypeSas = 0x30,
    kPortTypeSwitch = 0x31,
};

// ---- pass-through requests ----------------------------------------------

#pragma pack(push, 1)
// SMP pass-through: a 32-byte head, the SMP request bytes behind it.
struct SmpPassthroughRequest {
    // With 0x80 set, the SMP request starts at byte 32 of the frame.
    uint8_t passthroughFlags;   // 0: 0x80 the request bytes follow the head
    uint8_t physicalPort;       // 1: 0xFF any
    uint8_t chainOffset;        // 2
    uint8_t function;           // 3
    // Counts the SMP bytes and not the 32-byte head: an 8-byte request occupies frame bytes 32-39.
    uint16_t requestDataLength; // 4
    uint8_t sglFlags;           // 6
    uint8_t msgFlags;           // 7
    uint8_t vpId;               // 8
    uint8_t vfId;               // 9
    uint16_t reserved10;        // 10
    uint32_t reserved12;        // 12
    // The address of the SMP target, as a little-endian number like the one in manufacturing page
    // 5.
    uint64_t sasAddress;        // 16
    uint8_t reserved24[8];      // 24
};
// Its reply: a 24-byte head, the SMP response behind it.
struct SmpPassthroughReply {
    uint8_t passthroughFlags;    // 0
    uint8_t physicalPort;        // 1
    uint8_t msgLength;           // 2
    uint8_t function;            // 3
    // Counts the SMP response bytes, which start at byte 24, after this head.
    uint16_t responseDataLength; // 4
    uint8_t sglFlags;            // 6
    uint8_t msgFlags;            // 7
    uint8_t vpId;                // 8
    uint8_t vfId;                // 9
    uint16_t reserved10;         // 10
    uint8_t reserved12;          // 12
    // The outcome on the SAS side, kept apart from iocStatus; a caller has to look at both.
    uint8_t sasStatus;           // 13
    uint16_t iocStatus;          // 14
    uint32_t iocLogInfo;         // 16
    uint32_t reserved20;         // 20
};
// Addresses the drive by device handle where the SMP request uses a SAS address. The ATA command
// travels inside the frame, and only its data is described by dataLength.
struct SataPassthroughRequest {
    uint16_t devHandle;        // 0
    uint8_t chainOffset;       // 2
    uint8_t function;          // 3
    uint16_t passthroughFlags; // 4
    uint8_t reserved6;         // 6
    uint8_t msgFlags;          // 7
    uint8_t vpId;              // 8
    uint8_t vfId;              // 9
    uint8_t reserved10[10];    // 10
    uint32_t dataLength;       // 20
    // Raw FIS bytes in SATA's own layout; 20 bytes is the size of a host-to-device register FIS.
    uint8_t commandFis[20];    // 24
    uint32_t reserved44;       // 44
};
// Follows DefaultReply for its first 20 bytes, then returns the device's closing FIS and the count
// of data moved.
struct SataPassthroughReply {
    uint16_t devHandle;        // 0
    uint8_t msgLength;         // 2
    uint8_t function;          // 3
    uint16_t passthroughFlags; // 4
    uint8_t reserved6;         // 6
    uint8_t msgFlags;          // 7
    uint8_t vpId;              // 8
    uint8_t vfId;              // 9
    uint16_t reserved10;       // 10
    uint8_t reserved12;        // 12
    uint8_t sasStatus;         // 13
    uint16_t iocStatus;        // 14
    uint32_t iocLogInfo;       // 16
    uint8_t statusFis[20];     // 20
    uint32_t statusControlRegisters; // 40
    // Compare with the request's dataLength to detect a short transfer.
    uint32_t transferCount;    // 44
};
// NVMe encapsulated: a 32-byte head, the submission queue entry behind it.
struct NvmeEncapsulatedRequest {
    uint16_t devHandle;                 // 0
    uint8_t chainOffset;                // 2
    uint8_t function;                   // 3
    // The size of the submission queue entry alone. A standard 64-byte entry gives 64 and fills
    // frame bytes 32-95.
    uint16_t encapsulatedCommandLength; // 4
    uint8_t reserved6;                  // 6
    uint8_t msgFlags;                   // 7
    uint8_t vpId;                       // 8
    uint8_t vfId;                       // 9
    uint16_t reserved10;                // 10
    uint32_t reserved12;                // 12
    // This address and the allocation length at byte 24 together describe the error response
    // buffer, which is separate from the data buffer counted by dataLength.
    uint64_t errorResponseBaseAddress;  // 16
    uint16_t errorResponseAllocationLength; // 24
    uint16_t flags;                     // 26
    uint32_t dataLength;                // 28
};
// Carries no NVMe completion itself, just the count of error response bytes; the response belongs
// in the buffer named by the request.
struct NvmeEncapsulatedErrorReply {
    uint16_t devHandle;                 // 0
    uint8_t msgLength;                  // 2
    uint8_t function;                   // 3
    uint16_t encapsulatedCommandLength; // 4
    uint8_t reserved6;                  // 6
    uint8_t msgFlags;                   // 7
    uint8_t vpId;                       // 8
    uint8_t vfId;                       // 9
    uint16_t reserved10;                // 10
    uint16_t reserved12;                // 12
    uint16_t iocStatus;                 // 14
    uint32_t iocLogInfo;                // 16
    uint16_t errorResponseCount;        // 20
    uint16_t reserved22;                // 22
};
#pragma pack(pop)
// The heads are checked without their trailing bytes, since the SMP request, SMP response and NVMe
// command vary in length. Adding a field to a head would shift the payload behind it, and these
// sizes stop that at compile time.
static_assert(sizeof(SmpPassthroughRequest) == 32, "SMP request head");
static_assert(offsetof(SmpPassthroughRequest, physicalPort) == 1, "SMP PhysicalPort");
static_assert(offsetof(SmpPassthroughRequest, requestDataLength) == 4, "SMP RequestDataLength");
static_assert(offsetof(SmpPassthroughRequest, sasAddress) == 16, "SMP SASAddress");
static_assert(sizeof(SmpPassthroughReply) == 24, "SMP reply head");
static_assert(offsetof(SmpPassthroughReply, responseDataLength) == 4, "SMP ResponseDataLength");
static_assert(offsetof(SmpPassthroughReply, sasStatus) == 13, "SMP SASStatus");
static_assert(offsetof(SmpPassthroughReply, iocStatus) == 14, "SMP IOCStatus");
// The SATA request and reply are both 48 bytes but differ from byte 10 on, so equal sizes do not
// make them interchangeable.
static_assert(sizeof(SataPassthroughRequest) == 48, "SATA request");
static_assert(offsetof(SataPassthroughRequest, passthroughFlags) == 4, "SATA PassthroughFlags");
static_assert(offsetof(SataPassthroughRequest, dataLength) == 20, "SATA DataLength");
static_assert(offsetof(SataPassthroughRequest, commandFis) == 24, "SATA CommandFIS");
static_assert(sizeof(SataPassthroughReply) == 48, "SATA reply");
static_assert(offsetof(SataPassthroughReply, sasStatus) == 13, "SATA SASStatus");
static_assert(offsetof(SataPassthroughReply, statusFis) == 20, "SATA StatusFIS");
static_assert(offsetof(SataPassthroughReply, transferCount) == 44, "SATA TransferCount");
static_assert(sizeof(NvmeEncapsulatedRequest) == 32, "NVMe request head");
static_assert(offsetof(NvmeEncapsulatedRequest, encapsulatedCommandLength) == 4, "NVMe command length");
static_assert(offsetof(NvmeEncapsulatedRequest, flags) == 26, "NVMe Flags");
static_assert(offsetof(NvmeEncapsulatedRequest, dataLength) == 28, "NVMe DataLength");
static_assert(sizeof(NvmeEncapsulatedErrorReply) == 24, "NVMe error reply");
static_assert(offsetof(NvmeEncapsulatedErrorReply, iocStatus) == 14, "NVMe IOCStatus");
static_assert(offsetof(NvmeEncapsulatedErrorReply, errorResponseCount) == 20, "NVMe ErrorResponseCount");

} // namespace quovarn::sim::mpi
