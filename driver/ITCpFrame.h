#pragma once
// What every HBA command processor shares: the creator over a list of
// accepted controller kinds, the controller's identity inside process, the
// controller status and property rows, the console lines of a failed
// single request, the unsupported wordings and the sorted drive records.

#include "driver/FirstFailure.h"
#include "driver/MWCliRootCp.h"
#include "hbadata/ITUtils.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace quovarn {
class CpController;
}

namespace quovarn::hba {

// Controller kinds and id types: the HBA kind and the two library flavours.
inline constexpr std::uint16_t kKindNone = 0;
inline constexpr std::uint16_t kKindIt = 15;
inline constexpr std::uint16_t kKindIr3 = 16;

// The code of a run of requests (one per drive, virtual drive or class):
// its first failure, as on the Corvane road.
using quovarn::noteFirstFailure;

// The three ways the processors refuse a form they do not serve.
inline constexpr const char* kUnsupportedCommandCapital = "Un-supported Command";
inline constexpr const char* kUnsupportedCommandSmall = "Un-supported command";
inline constexpr const char* kUnsupportedCommandPlain = "Unsupported command";
// The description of a command that ends at a controller information
// record it could not read.
inline constexpr const char* kCtrlInfoUnread = "Failed to get controller information.";

// A new Processor when kind is in the class's list; the list is filled with
// the class's kinds whenever it is found empty.
template <class Processor>
CommandProcessor* createIfAccepted(std::uint16_t kind, ArrayList<unsigned short>& accepted,
                                   std::initializer_list<unsigned short> served)
{
    if (accepted.getCount() == 0)
        for (unsigned short k : served)
            accepted.add(k);
    for (std::uint8_t i = 0; i < accepted.getCount(); ++i)
        if (accepted.get(i) == kind)
            return new Processor();
    return nullptr;
}

// A new id list with the CPIDs in the given order; the caller owns it.
ArrayList<unsigned short>* tokenList(std::initializer_list<unsigned short> cpids);

// The HBA a command runs on: id type (15 IT, 16 IR3), library controller
// id and controller number.
struct HbaIdentity {
    int kind = 0;
    std::uint32_t ctrlId = 0;
    std::uint8_t ctrlNumber = 0;
};
HbaIdentity identityOf(CpController* controller);

// {"Ctrl", "Status", "ErrCd", "ErrMsg"}; "-" as the text on success.
void buildStatusRow(std::uint8_t ctrl, int code, const std::string& text, json::Object& row);
// {"Ctrl_Prop", "Value"}; on a failure {"Ctrl", "Status" "Failed",
// "Ctrl_Prop", "Value" "-", "ErrMsg" (the text), "ErrCd"}.
void buildPropRow(std::uint8_t ctrl, int code, const std::string& label, const std::string& text, json::Object& row);

// The console lines of a failed single request: an empty line, "Error
// executing command <name>.", then "Return Code: 0x" and the code.
void printRequestFailure(const char* requestName, int code);

// A text field of a record, up to its NUL and never beyond the field.
std::string fieldText(const void* field, std::size_t size);
// A board text field (the board name and tracer number NVRAM holds, as the
// controller information repeats them) as a terminal is to see it: a
// control character or a byte that is no UTF-8 shown as "?", so that a
// stored escape sequence never acts on the administrator's terminal.
std::string boardFieldText(const void* field, std::size_t size);
std::uint16_t le16(const std::uint8_t* p);
std::uint32_t le32(const std::uint8_t* p);
std::uint64_t le64(const std::uint8_t* p);
// A drive's name in rows: "/c%d/e%d/s%d", or "/c%d/s%d" for a drive
// attached without an enclosure (65535).
std::string hbaDriveName(std::uint8_t ctrl, std::uint16_t enclDeviceId, std::uint8_t slot);
// The host's local time as "%02d/%02d/%02d %02d:%02d:%02d" (month, day,
// four-digit year, hour, minute, second).
std::string localTimeText();

// The table row of one enclosure ("EID" .. "VendorSpecific"): the list
// entry's counts and the INQUIRY product and vendor-specific texts of the
// enclosure device's record. 0, or the code of that record's read, and
// then no row: an enclosure whose record cannot be read is no enclosure
// without an identity.
int buildEnclosureRow(int kind, std::uint32_t ctrlId, const EnclRecord& entry, json::Object& row);
// The description of an enclosure row whose record cannot be read when the
// code has no firmware text.
inline constexpr const char* kEnclosureRecordUnread = "Failed to get Enclosure Physical drive Information";

// One drive of the drive list, in the order the displays show them.
struct HbaDriveRecord {
    std::uint16_t enclDeviceId = 0;
    std::uint16_t slot = 0;
    std::uint16_t deviceId = 0;
    std::uint64_t sasAddress = 0;
    std::uint16_t pathEnclId = 0;     // 0xFFFF: attached without an enclosure
    std::uint64_t enclLogicalId = 0;  // filled while a drive table is built
};

// The drives of the list (at most the 256 the buffer holds), sorted by
// enclosure device id and, within an enclosure, by slot; drives without an
// enclosure (65535) last, equal keys in list order.
std::vector<HbaDriveRecord> createSortedPdData(const HX_PD_LIST_BUFFER& list);
// The number of drive list entries that may be read.
std::uint32_t pdListCount(const HX_PD_LIST_BUFFER& list);

// One configuration-page request a processor sends itself (request 6/3
// carrying opcode 0x07040000, DCMD byte 12 = 3, parameter byte 0 = 1). The
// record is the 31-byte head and the page data: record.size() - 31 bytes
// of room, at least one. The head's bytes are written here; the data
// bytes are the caller's (a write sends them, a read gets the page). The
// library's result, or -1 when the kind has no flavour or the record has
// no room.
struct ConfigPageHead {
    std::uint8_t action = 0;        // 0 header, 1 current, 2 write current, 4 write NVRAM, 5 default, 6 NVRAM
    std::uint8_t pageType = 0;      // 15: extended
    std::uint8_t extPageType = 0;
    std::uint8_t pageNumber = 0;
    std::uint8_t pageLength = 0;    // 32-bit words (plain pages)
    std::uint16_t extPageLength = 0; // 32-bit words (extended pages)
    std::uint32_t pageAddress = 0;
};
int sendConfigPage(int kind, std::uint32_t ctrlId, const ConfigPageHead& head, std::vector<std::uint8_t>& record);
// The page's length in bytes as a header or read request answered it (a
// plain page: 4 x byte 1 of the page header; an extended page: 4 x the
// head's extended page length). After a read, the bytes the record holds
// are the smaller of this and its data room.
std::uint32_t configPageBytes(const std::vector<std::uint8_t>& record, bool extended);

// The 112-byte driver version record of request 1/19.
#pragma pack(push, 1)
struct HX_DRIVER_VERSION_RECORD {
    std::uint8_t reserved0[12];
    char osName[16];        // 12
    char osVersion[12];     // 28
    char driverName[20];    // 40
    char driverVersion[32]; // 60
    std::uint8_t reserved92[20];
};
#pragma pack(pop)
static_assert(sizeof(HX_DRIVER_VERSION_RECORD) == 112, "driver version record");
static_assert(offsetof(HX_DRIVER_VERSION_RECORD, driverName) == 40, "driver name");
static_assert(offsetof(HX_DRIVER_VERSION_RECORD, driverVersion) == 60, "driver version");

// The bytes as the whole new contents of the file, through a file beside
// it that takes its place once complete (never through a link); false,
// with the file as it was, unless all of them reached it.
bool writeRawFile(const char* path, const std::uint8_t* data, std::size_t size);

// One request of type 1 (11 PCI information, 19 driver version) with a
// 112-byte record for the HBA; the library's result.
int sendControllerRequest(int kind, std::uint32_t ctrlId, std::uint8_t code, void* record, std::uint32_t bytes);

} // namespace quovarn::hba
