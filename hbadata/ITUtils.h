#pragma once
// The tool side's door to the in-house HBA library: every HBA operation is
// one static operation here that fills one library request record, hands it
// to the entry of the controller's flavour (kind 15 IT, 16 IR3) through
// HadrixItDp and gives the answer back as a plain record. Results: 0, the
// library's code unchanged, or -1 for a failure found here (no flavour, a
// bad argument, a first step that failed, a page the device does not offer).

#include <cstddef>
#include <cstdint>
#include <string>

#include "cvfdata/records/KrPdInfo.h"
#include "cvfdata/records/KrSecurityPages.h"
#include "hadrix/core/HxCtrlInfoRecords.h"
#include "hadrix/devices/HxPdListRecords.h"
#include "hadrix/events/HxEventRecords.h"
#include "hadrix/security/HxSecurityRecords.h"
#include "hbadata/ITUtilsConnectorRecords.h"
#include "hbadata/ITUtilsEnclRecords.h"
#include "hbadata/ITUtilsVdRecords.h"
#include "runtime/json/Elements.h"

class Controller;
class ControllerId;

namespace quovarn::json {
class Object;
}

namespace quovarn {
class CpController;
class MWCliRootCp;

// Configuration pages the HBA layer reads and writes itself: the actions,
// the page types it names, and the address form of a page named by a
// device handle (the handle in the low 16 bits).
constexpr std::uint8_t kPageActionHeader = 0;
constexpr std::uint8_t kPageActionReadCurrent = 1;
constexpr std::uint8_t kPageActionWriteCurrent = 2;
constexpr std::uint8_t kPageActionWriteNvram = 4;
constexpr std::uint8_t kPageActionReadDefault = 5;
constexpr std::uint8_t kPageActionReadNvram = 6;
constexpr std::uint8_t kPageTypeManufacturing = 9;
constexpr std::uint8_t kPageTypeExtended = 0x0F;
constexpr std::uint32_t kPageAddressByHandle = 0x20000000;
}

// The drive list of request 1/4 as the caller receives it: the header and
// at most 256 entries.
#pragma pack(push, 1)
struct HX_PD_LIST_BUFFER {
    quovarn::hadrix::KR_DRIVE_LIST_HEADER header;
    quovarn::hadrix::KR_DRIVE_LIST_ENTRY entries[256];
};
// The four texts GetInquiryData fills (no terminators of their own; the
// caller zero-fills the record).
struct HX_INQUIRY_STRINGS {
    char vendor[20];
    char product[20];
    char revision[20];
    char vendorSpecific[20];
};
// The ATA IDENTIFY texts, bytes of every word swapped into reading order.
struct HX_ATA_IDENTIFY_STRINGS {
    char serialNumber[20];
    char modelNumber[40];
    char firmwareRevision[8];
};
#pragma pack(pop)
static_assert(sizeof(HX_PD_LIST_BUFFER) == 6152, "drive list buffer");
static_assert(offsetof(HX_PD_LIST_BUFFER, entries) == 8, "drive list entries");
static_assert(sizeof(HX_INQUIRY_STRINGS) == 80, "inquiry strings");
static_assert(offsetof(HX_INQUIRY_STRINGS, product) == 20, "product");
static_assert(offsetof(HX_INQUIRY_STRINGS, revision) == 40, "revision");
static_assert(offsetof(HX_INQUIRY_STRINGS, vendorSpecific) == 60, "vendor specific");
static_assert(sizeof(HX_ATA_IDENTIFY_STRINGS) == 68, "identify strings");
static_assert(offsetof(HX_ATA_IDENTIFY_STRINGS, modelNumber) == 20, "model");
static_assert(offsetof(HX_ATA_IDENTIFY_STRINGS, firmwareRevision) == 60, "firmware");

class ITUtils {
public:
    ITUtils() = delete;

    // ---- text and number utilities ------------------------------------
    // The digit's value within the first base characters of
    // "0123456789ABCDEF" (lower case folded); 255 when it is none of them.
    static std::uint8_t hexCharValue(char ch, std::uint8_t base);
    // A hexadecimal text (optional "0x"/"0X") as two 32-bit words: up to 8
    // digits into low, 9 to 16 with the last 8 into low; false for more
    // than 16 digits, a bad digit, a null text or out-pointer.
    static bool parseHexString(const char* text, std::uint32_t* low, std::uint32_t* high);
    // In place: trailing white space removed; all-blank or empty becomes " ".
    static void trimTrailingSpaces(char* text);
    static bool isAlphaNumeric(char ch);
    // Every character alphanumeric (an empty text is); null is false.
    static bool isAlphaNumericString(const char* text);
    // The processor's error code and text for a failed operation; returns code.
    static int SetErrorResponse(quovarn::MWCliRootCp* processor, int code);

    // ---- status texts -------------------------------------------------
    // The text of a library, IOC or firmware status; "" for 0, "Invalid
    // data" for a code without one.
    static std::string retrieveHXErrorString(int code);
    static void retrieveHXErrorString(std::string& out, int code);
    // Whether a library code says an answer came short (HX_ERR_SHORT_ANSWER):
    // a read a command may go without (an optional page, one the controller
    // may lack) is still a failure then, for nothing is known of it.
    static bool answerCameShort(int code);

    // ---- controller records -------------------------------------------
    // Request 1/0 on every call, into the zeroed process-wide buffer, which
    // is copied to out whatever the result.
    static int getHxCtrlInfo(int kind, std::uint32_t ctrlId, quovarn::hadrix::KR_CTRL_INFO* out);
    static int getHxCtrlProp(int kind, std::uint32_t ctrlId, quovarn::hadrix::KR_CTLR_PROP* out);
    static int getCtrlPciIds(int kind, std::uint32_t ctrlId, quovarn::hadrix::HX_PCI_INFO* out);
    static int hxResetCtrl(int kind, std::uint32_t ctrlId);

    // ---- drive list and records ---------------------------------------
    static int GetPdList(int kind, std::uint32_t ctrlId, HX_PD_LIST_BUFFER* out);
    static int getEnclPdCount(int kind, std::uint32_t ctrlId, std::uint16_t enclDeviceId, std::uint64_t* counter);
    static int getPdInfo(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, KrPdInfo* out, std::uint8_t refresh);
    static int FirePDInfo(int kind, KrPdInfo* out, std::uint16_t deviceId, std::uint32_t ctrlId);
    static int GetInquiryData(const KrPdInfo* record, HX_INQUIRY_STRINGS* out);

    // ---- pass-through queries -----------------------------------------
    static int SendScsiPassThrough(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint8_t* data,
                                   std::uint32_t dataLength, const std::uint8_t* cdb, std::uint8_t cdbLength,
                                   std::uint8_t transferFlag, std::uint8_t direction);
    // 128 bytes of INQUIRY (SAS, NVMe) or ATA IDENTIFY (SATA) data.
    static int readInquiryData(int kind, std::uint32_t ctrlId, std::uint8_t interfaceType, std::uint16_t deviceId,
                               std::uint8_t* out, std::uint8_t lun);
    static int getAtaIdentifyStrings(int kind, std::uint32_t ctrlId, std::uint8_t interfaceType,
                                     std::uint16_t deviceId, HX_ATA_IDENTIFY_STRINGS* out);
    // The first 128 bytes of VPD page 0x83 into out.
    static int getVPDPage83(Controller* controller, std::uint16_t deviceId, std::uint8_t* out, std::uint8_t lun);
    // The drive's WWN text into out (at most outSize - 1 characters, terminated).
    static int getWWN(Controller* controller, char* out, std::size_t outSize, std::uint8_t lun,
                      const KrPdInfo* record);
    static int GetPDLunInfo(int kind, std::uint32_t ctrlId, std::uint8_t interfaceType, std::uint16_t deviceId,
                            std::uint8_t* lun);
    // 4096 bytes of NVMe Identify Controller data into out.
    static int getNVMEIdentify(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint8_t* out);
    // 16 bytes of the expander's board microcontroller version into out.
    static int getExpanderPsocVersion(std::uint32_t ctrlId, int kind, std::uint8_t expanderDeviceId,
                                      std::uint8_t* out);
    // The unit serial number bytes into the caller's zero-filled 256 bytes.
    static int getEnclSerialNum(std::uint32_t ctrlId, int kind, std::uint16_t enclDeviceId, std::uint8_t* out);

    // ---- configuration pages (request 6/3, opcode 0x07040000) ---------
    static int GetManufacturingPage0(int kind, std::uint32_t ctrlId, std::uint8_t* out);  // 76 bytes
    static int GetManufacturingPage5(int kind, std::uint32_t ctrlId, std::uint8_t* out);  // 32 bytes
    static int getNumPhys(ControllerId* id);
    static int getBiosPage2(int kind, std::uint32_t ctrlId, std::uint8_t* out); // 120 bytes
    static int getIocPage8(int kind, std::uint32_t ctrlId, std::uint8_t* out);  // 24 bytes
    static int getIoUnitPage7(int kind, std::uint32_t ctrlId, std::uint8_t* out); // 40 bytes, current
    static int getHTBInfo(int kind, std::uint32_t ctrlId, std::uint32_t* maxSize, std::uint32_t* minSize,
                          std::uint32_t* decrementSize);
    static int SetHTBInfo(int kind, std::uint32_t ctrlId, std::uint32_t maxSize, std::uint32_t minSize,
                          std::uint32_t decrementSize);
    // A new buffer the caller frees (delete[]); null on failure.
    static int GetSasIoUnitPage0(quovarn::CpController* controller, std::uint8_t** page);
    // The same, and the page's length in bytes (the bytes that may be read).
    static int GetSasIoUnitPage0(quovarn::CpController* controller, std::uint8_t** page, std::uint32_t* pageBytes);
    static int GetSasIoUnit1(int kind, std::uint32_t ctrlId, std::uint8_t* out); // 32 bytes
    static int GetConfigSasIoUnitPage250(int kind, std::uint32_t ctrlId, std::uint8_t* out); // 72 bytes
    static int GetPcieIoUnitPage0(quovarn::CpController* controller, std::uint8_t** page);
    // The same, and the page's length in bytes (the bytes that may be read).
    static int GetPcieIoUnitPage0(quovarn::CpController* controller, std::uint8_t** page, std::uint32_t* pageBytes);
    // The zero-filled buffer stays with the caller even on failure.
    static int getPcieIoUnitPage1(int kind, std::uint32_t ctrlId, std::uint8_t** page);
    static int setPcieIoUnitPage1(int kind, std::uint32_t ctrlId, const std::uint8_t* page); // 32 bytes
    static int GetConfigPcieIoUnitPage250(int kind, std::uint32_t ctrlId, std::uint8_t* out); // 64 bytes
    static int GetConfigPageByPagenum(int kind, std::uint32_t ctrlId, std::uint8_t pageType,
                                      std::uint8_t extPageType, std::uint8_t pageNum, std::uint8_t** out,
                                      std::uint16_t* size, std::uint32_t pageAddress);
    // Prints an Ethernet page 0 of pageLength bytes; returns 1.
    static int displayEthernetPage0(const std::uint8_t* page, std::size_t pageLength);

    // ---- event log ----------------------------------------------------
    static int GetEventSequenceInfo(int kind, std::uint32_t ctrlId, quovarn::hadrix::KR_EVT_LOG_INFO* out);
    static int GetEvents(int kind, std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t dataSize,
                         std::uint32_t seqNum);
    static int hxCtrlDeleteEvents(int kind, std::uint32_t ctrlId);
    static int issueRTTDumpRequest(int kind, std::uint32_t ctrlId, std::uint8_t parameter, std::uint8_t** buffer,
                                   std::uint32_t size);
    static void displayCtrlEvent(quovarn::hadrix::KR_EVT_DETAIL event);
    // Every event of the log, oldest first, printed straight to the console
    // in pages of at most 32 records; a log whose newest sequence number is
    // its oldest (nothing asked for), or one that gave no record to print,
    // answers "No events logged" through reporter's document (a root
    // processor of its own when null). 0 or the first failing request's result.
    static int displayCtrlEvents(int kind, std::uint32_t ctrlId, quovarn::MWCliRootCp* reporter = nullptr);
    // Request 1/48 with the operation and the PHY number (4 clears the SAS
    // event counters, 5 the PCIe ones); the library's result.
    static int hxCtrlDeleteEventCounters(quovarn::CpController* controller, std::uint8_t operation,
                                         std::uint8_t phy);
    static long getDstOffset();

    // ---- virtual drives, RAID and foreign configuration ----------------
    // Served by the IR3 flavour for integrated-RAID firmware only; IT
    // answers 0x800E and the displays then show no virtual drives.
    static int GetLdList(int kind, std::uint32_t ctrlId, HX_LD_LIST* out);
    static int getLdInfo(int kind, std::uint32_t ctrlId, std::uint8_t targetId, HX_LD_INFO* out);
    static int getPDsInLd(int kind, std::uint32_t ctrlId, std::uint8_t targetId, HX_LD_PD_LIST* out);
    static int getLdDistributionList(int kind, std::uint32_t ctrlId, HX_LD_OS_DRIVE_LIST* out, std::uint8_t oneVd,
                                     std::uint8_t targetId);
    // *buffer receives a zero-filled HX_PARTITION_INFO_BYTES buffer (null
    // when it cannot be had) that the caller frees (delete[]) whatever the
    // result.
    static int getLdPartitionInfo(int kind, std::uint32_t ctrlId, std::uint8_t** buffer, std::uint32_t osDrvNo,
                                  std::uint32_t ldNumber);
    static int hxGetLdInfo(int kind, std::uint32_t ctrlId, json::Object& row, HX_LD_INFO ldInfo);
    // The detail of one volume into out: 0, or the code of its drive list
    // (3/11) that could not be read (then without "PDs for VD").
    static int hxLdInfoDetail(int kind, std::uint32_t ctrlId, const std::string& vdStr, json::Object& out,
                              HX_LD_INFO ldInfo);
    static int GetUserDataBlockSizeOfPdInLD(int kind, std::uint32_t ctrlId, std::uint8_t targetId);
    // The RAID level name into text (at least 7 bytes).
    static void getRAIDLvl(std::uint8_t prl, std::uint8_t rlq, std::uint8_t spanDepth, std::uint8_t numDrvs,
                           char* text);
    static std::string getVdLegend();
    static std::string getVdPdLegend();
    static int getConfigDataInfo(int kind, std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t size);
    static int clearConfiguration(int kind, std::uint32_t ctrlId);
    static int deleteLD(int kind, std::uint32_t ctrlId, std::uint8_t targetId, std::uint16_t seqNum);
    static int startCCOnVD(int kind, std::uint32_t ctrlId, std::uint8_t targetId, std::uint16_t seqNum);
    static int stopCCOnVD(int kind, std::uint32_t ctrlId, std::uint8_t targetId, std::uint16_t seqNum);
    static int makeDriveOnline(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint16_t seqNum);
    static int makeDriveOffline(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint16_t seqNum);
    static int makeHotspare(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint16_t seqNum);
    static int removeHotspare(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint16_t seqNum);
    static int getForeignCfgCount(int kind, std::uint32_t ctrlId, std::uint16_t* count, HX_FOREIGN_SCAN* buffer);
    // code 4 the foreign configuration, 5 the configuration after an import.
    static int getForeignConfigSize(int kind, std::uint32_t ctrlId, std::uint32_t* size, std::uint8_t code);
    static int importForeignCfg(int kind, std::uint32_t ctrlId, std::uint8_t guid);
    static int clearForeignCfg(int kind, std::uint32_t ctrlId, std::uint8_t guid);
    static int readForeignConfig(int kind, std::uint32_t ctrlId, json::Object& out, std::uint8_t code, bool isAll);
    // The display of a configuration record of bytes bytes.
    static void printForeignConfigData(int kind, std::uint32_t ctrlId, const std::uint8_t* config, std::uint32_t bytes,
                                       json::Object& out, bool isAll);
    static int hxGetForeignLdConfig(int kind, std::uint32_t ctrlId, const HX_LD_CONFIG& ld, json::Object& row);
    // ---- secure boot and platform security ----------------------------
    // Bit 0x40 of controller information byte 2123; any failure is false.
    static bool isPlatformSecSupported(int kind, std::uint32_t ctrlId);
    // The same bit into *supported (false on a failure): 0 or the
    // controller information request's code.
    static int platformSecSupported(int kind, std::uint32_t ctrlId, bool* supported);
    // The five secure-boot rows; the controller information request's code.
    static int getSecureBootDetails(int kind, std::uint32_t ctrlId, quovarn::json::Object& out);
    // The extended manufacturing pages 49-52 and security page 0 of a slot
    // (opcode 0x01400100), each copied whole into out: 0, the request's code,
    // or -1 (no flavour, no buffer).
    static int GetMfgExtPage49(int kind, std::uint32_t ctrlId, quovarn::MfgExtPage49* out);
    static int GetMfgExtPage50(int kind, std::uint32_t ctrlId, quovarn::MfgExtPage50* out);
    static int GetMfgExtPage51(int kind, std::uint32_t ctrlId, quovarn::MfgExtPage51* out);
    static int GetMfgExtPage52(int kind, std::uint32_t ctrlId, quovarn::MfgExtPage52* out);
    static int getSecurityPage0(int kind, std::uint32_t ctrlId, std::uint8_t slotGroup, std::uint8_t slot,
                                quovarn::SpdmSecurityPage0* out);
    // Append the TPM names of the set bits, lowest first, each after the
    // first preceded by ", "; a bit without a name appends "Unknown". Used by
    // the Corvane displays too.
    static void getTpmBaseAlgoNames(std::uint32_t mask, std::string& text);
    static void getTpmHashAlgoNames(std::uint32_t mask, std::string& text);
    static void getTpmMeasurementAlgoNames(std::uint8_t mask, std::string& text);
    // "SPDM" or "CERBERUS" by page 49 (SPDM first), empty for neither; SPDM
    // is followed by the versions page 52 holds (null: not read).
    static std::string getSecurityProtocolText(const quovarn::MfgExtPage49& protocol,
                                               const quovarn::MfgExtPage52* versions);
    // The platform-security rows of pages already read (Corvane and HBA):
    // no loop reads past the page's bytes, whatever count the page states.
    static void addPlatformSecurityRows(const quovarn::MfgExtPage49& protocol,
                                        const quovarn::MfgExtPage50& certificates,
                                        const quovarn::MfgExtPage51& measurements,
                                        const quovarn::MfgExtPage52* versions, quovarn::json::Object& out);
    // Pages 49-51 (the first failure ends it with its code), page 52 (its
    // failure only drops the versions), then the rows.
    static int getPlatformSecurityDetails(int kind, std::uint32_t ctrlId, quovarn::json::Object& out);
    // The three certificate requests with the caller's record; the export's
    // CSR comes back in it.
    static int exportCSR(int kind, std::uint32_t ctrlId, quovarn::hadrix::KR_CTRL_PSEC_CSR_REQ_RES* record);
    static int importCSR(int kind, std::uint32_t ctrlId, quovarn::hadrix::KR_CTRL_PSEC_CER_CHAIN_REQ* record);
    static int setInvalidateSlot(int kind, std::uint32_t ctrlId, quovarn::hadrix::KR_CTRL_PSEC_SLOT_MGMT_REQ* record);
    // ---- enclosure list, connector names and connections ---------------
    // The enclosures as count + 1 zero-filled records (new[], the caller
    // delete[]s them); removePartner 1 folds the two paths of a dual-ported
    // enclosure into one record. 0 or the first failing step's result.
    static int GetCLIEnclListFunc(int kind, std::uint32_t ctrlId, EnclRecord** out, std::uint32_t* count,
                                  std::uint8_t removePartner);
    // The plain list (request 1/5, parameter 0) into the caller's buffer.
    static int GetEnclListFunc(int kind, std::uint32_t ctrlId, HX_ENCL_LIST_BUFFER* out);
    // The extended list in a block of *blockBytes bytes (40, or totalSize
    // for more than one entry) that the caller delete[]s.
    static int GetEnclListFuncExt(int kind, HX_ENCL_LIST_EXT_HEADER** out, std::uint32_t ctrlId,
                                  std::uint32_t* blockBytes = nullptr);
    // The connector, PHY and lane tables (request 6/3, read), each a new
    // zero-filled record the caller deletes; on failure none.
    static int getConnectors(int kind, std::uint32_t ctrlId, KR_SAS_CONNECTORS** out);
    static int getSASPhyConnections(int kind, std::uint32_t ctrlId, KR_SAS_PHY_CONNECTIONS** out);
    static int getPCIELaneConnections(int kind, std::uint32_t ctrlId, KR_PCIE_LANE_CONNECTIONS** out);
    // The name of connector index; -1 for an index at or above the count.
    static int getConnectorNameStr(int kind, std::uint32_t ctrlId, std::uint8_t index, std::string* out);
    // 0 when the name holds exactly two different numbers and nothing after
    // the second; otherwise 1 with first -1.
    static int splitConnectorName(const char* name, int* first, int* second);
    // The two path names joined into out (at most outSize - 1 characters,
    // cut after a whole name); nothing written when both are empty.
    static void sortConnectorName(const char* name1, const char* name2, char* out, std::size_t outSize);
    // Appends the connectors reaching the drive through the path of
    // portNumber, and a width, to name (nameSize bytes, kept terminated).
    static int getConnectorName(int kind, std::uint32_t ctrlId, std::uint8_t portNumber, char* name,
                                std::size_t nameSize, bool enclosureFlag, const quovarn::hadrix::KR_CTRL_INFO* info,
                                const KrPdInfo* pd);
    // The drive's "Connector Name" text into out (outSize bytes); -1 when
    // the enclosure list cannot be read or is empty.
    static int getPDConnectorName(Controller* controller, char* out, std::size_t outSize,
                                  const quovarn::hadrix::KR_CTRL_INFO* info, const KrPdInfo* pd);
    // 1, 2, 4 or 8 for the NVMe width codes 1-4; 0 for any other.
    static int getNVMeMaxWidth(std::uint8_t code);
    static std::string getPhyLegend();
    static std::string getLaneLegend();

    // For tests: forgets the controller properties kept for the process.
    static void forgetCtrlPropForTest();

    // ---- Drive table row and detail -------------------------------------
    // One drive table row into row (columns assigned in place, nothing
    // cleared); isEnclosure set (never cleared) for an enclosure's own
    // device; deviceIdentifier receives record bytes 216-223.
    static int hxGetPdInfo(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, quovarn::json::Object& row,
                           bool& isEnclosure, std::uint64_t& deviceIdentifier);
    // The detailed display of one drive (text and flag are not used).
    static int hxPdInfoDetail(Controller* controller, quovarn::json::Object& output, std::uint16_t deviceId,
                              const std::string& text, bool flag);
    // The four-line legend of the drive table.
    static std::string getPdLegend();
    // The text of a drive record's interfaceType (1 "Parallel SCSI" .. 6
    // "AHCI", else "Unknown").
    static const char* interfaceTypeText(std::uint8_t interfaceType);
};
