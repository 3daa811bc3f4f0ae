#pragma once
// MPI configuration pages: the CONFIG request and reply, the library's page
// request record, the page-length cache of each controller, and the
// header, read and write operations every page reader goes through.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxResultCodes.h"

namespace quovarn::hadrix {

constexpr std::uint8_t MPI2_FUNCTION_CONFIG = 0x04;

// Configuration actions.
constexpr std::uint8_t MPI2_CONFIG_ACTION_PAGE_HEADER = 0x00;
constexpr std::uint8_t MPI2_CONFIG_ACTION_PAGE_READ_CURRENT = 0x01;
constexpr std::uint8_t MPI2_CONFIG_ACTION_PAGE_WRITE_CURRENT = 0x02;
constexpr std::uint8_t MPI2_CONFIG_ACTION_PAGE_DEFAULT = 0x03;
constexpr std::uint8_t MPI2_CONFIG_ACTION_PAGE_WRITE_NVRAM = 0x04;
constexpr std::uint8_t MPI2_CONFIG_ACTION_PAGE_READ_DEFAULT = 0x05;
constexpr std::uint8_t MPI2_CONFIG_ACTION_PAGE_READ_NVRAM = 0x06;

// Page types (low nibble of PageType) and extended page types.
constexpr std::uint8_t MPI2_CONFIG_PAGETYPE_IO_UNIT = 0x00;
constexpr std::uint8_t MPI2_CONFIG_PAGETYPE_IOC = 0x01;
constexpr std::uint8_t MPI2_CONFIG_PAGETYPE_MANUFACTURING = 0x09;
constexpr std::uint8_t MPI2_CONFIG_PAGETYPE_EXTENDED = 0x0F;
constexpr std::uint8_t MPI2_CONFIG_PAGETYPE_MASK = 0x0F;
constexpr std::uint8_t MPI2_CONFIG_PAGEATTR_MASK = 0xF0;
constexpr std::uint8_t MPI2_CONFIG_PAGEATTR_CHANGEABLE = 0x10;
constexpr std::uint8_t MPI2_CONFIG_PAGEATTR_PERSISTENT = 0x20;
constexpr std::uint8_t MPI2_CONFIG_EXTPAGETYPE_SAS_IO_UNIT = 0x10;
constexpr std::uint8_t MPI2_CONFIG_EXTPAGETYPE_SAS_PHY = 0x13;
constexpr std::uint8_t MPI2_CONFIG_EXTPAGETYPE_LOG = 0x14;
constexpr std::uint8_t MPI2_CONFIG_EXTPAGETYPE_EXT_MANUFACTURING = 0x1A;
constexpr std::uint8_t MPI2_CONFIG_EXTPAGETYPE_PCIE_IO_UNIT = 0x1B;
constexpr std::uint8_t HX_CONFIG_EXTPAGETYPE_SECURITY = 0x1F;
constexpr std::uint8_t HX_CONFIG_EXTPAGETYPE_EKM_HELPER = 0xE1;

// The low 15 bits of IOCStatus; bit 15 only flags log information.
constexpr std::uint16_t MPI2_IOCSTATUS_MASK = 0x7FFF;
constexpr std::uint16_t MPI2_IOCSTATUS_CONFIG_INVALID_ACTION = 0x0020;
// No such page: a get-next read past the last device answers it.
constexpr std::uint16_t MPI2_IOCSTATUS_CONFIG_INVALID_PAGE = 0x0022;
constexpr std::uint32_t HX_IOC_LOGINFO_MASK = 0x000FFFFF;
// Log information of an invalid action on a controller that is not ready.
constexpr std::uint32_t HX_IOC_NOT_READY = 0x000F0001;

#pragma pack(push, 1)
struct MPI2_CONFIG_PAGE_HEADER {
    std::uint8_t PageVersion;
    std::uint8_t PageLength; // 32-bit words
    std::uint8_t PageNumber;
    std::uint8_t PageType;   // low nibble type, high nibble attribute
};

// The 28-byte frame: the request up to PageAddress, without the page
// buffer element (the driver places the data buffer).
struct MPI2_CONFIG_REQUEST {
    std::uint8_t Action;
    std::uint8_t SGLFlags;
    std::uint8_t ChainOffset;
    std::uint8_t Function;
    std::uint16_t ExtPageLength; // 32-bit words
    std::uint8_t ExtPageType;
    std::uint8_t MsgFlags;
    std::uint8_t VP_ID;
    std::uint8_t VF_ID;
    std::uint16_t Reserved1;
    std::uint8_t Reserved2[8];
    MPI2_CONFIG_PAGE_HEADER Header;
    std::uint32_t PageAddress;
};

struct MPI2_CONFIG_REPLY {
    std::uint8_t Action;
    std::uint8_t SGLFlags;
    std::uint8_t MsgLength;
    std::uint8_t Function;
    std::uint16_t ExtPageLength;
    std::uint8_t ExtPageType;
    std::uint8_t MsgFlags;
    std::uint8_t VP_ID;
    std::uint8_t VF_ID;
    std::uint16_t Reserved1;
    std::uint16_t Reserved2;
    std::uint16_t IOCStatus;
    std::uint32_t IOCLogInfo;
    MPI2_CONFIG_PAGE_HEADER Header;
};
#pragma pack(pop)

static_assert(sizeof(MPI2_CONFIG_PAGE_HEADER) == 4, "page header");
static_assert(sizeof(MPI2_CONFIG_REQUEST) == 28, "CONFIG request frame");
static_assert(offsetof(MPI2_CONFIG_REQUEST, Function) == 3, "function");
static_assert(offsetof(MPI2_CONFIG_REQUEST, ExtPageLength) == 4, "ext page length");
static_assert(offsetof(MPI2_CONFIG_REQUEST, ExtPageType) == 6, "ext page type");
static_assert(offsetof(MPI2_CONFIG_REQUEST, VP_ID) == 8, "VP_ID");
static_assert(offsetof(MPI2_CONFIG_REQUEST, VF_ID) == 9, "VF_ID");
static_assert(offsetof(MPI2_CONFIG_REQUEST, Header) == 20, "page header");
static_assert(offsetof(MPI2_CONFIG_REQUEST, PageAddress) == 24, "page address");
static_assert(sizeof(MPI2_CONFIG_REPLY) == 24, "CONFIG reply");
static_assert(offsetof(MPI2_CONFIG_REPLY, ExtPageLength) == 4, "reply ext page length");
static_assert(offsetof(MPI2_CONFIG_REPLY, IOCStatus) == 14, "reply IOC status");
static_assert(offsetof(MPI2_CONFIG_REPLY, IOCLogInfo) == 16, "reply log info");
static_assert(offsetof(MPI2_CONFIG_REPLY, Header) == 20, "reply page header");

// Reply buffer of every CONFIG request.
constexpr std::uint32_t HX_CONFIG_REPLY_BYTES = 256;
// Rows and columns of the page-length cache: page type or extended type
// 0-30, page number 0-15.
constexpr std::uint8_t HX_CONFIG_CACHE_TYPES = 31;
constexpr std::uint8_t HX_CONFIG_CACHE_NUMBERS = 16;

// The library's page request (icp): zero-filled by its creator. pData holds
// at least dataLen bytes and grows to the page's length when it is longer.
struct HX_CONFIG_PAGE {
    std::vector<std::uint8_t> pData;
    std::uint32_t ctrlId = 0;
    std::uint32_t dataLen = 0; // in: the length expected; out: the page's length
    MPI2_CONFIG_REQUEST request = {};
};

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

// Header request for the page the record names: fills the header, dataLen
// and, for an extended page, ExtPageLength.
std::uint32_t GetConfigPageSize(HX_CONFIG_PAGE* icp);
// Reads the page with the action into icp->pData; dataLen becomes the
// page's length. Actions IT 0x00, 0x01, 0x03, 0x05, 0x06; IR3 0x00, 0x01,
// 0x05, 0x06; any other HX_ERR_INVALID_PARAMETER with nothing sent.
std::uint32_t GetConfigPage(HX_CONFIG_PAGE* icp, std::uint8_t action);
// Writes dataLen bytes of icp->pData with the action (IR3 asks the header
// first).
std::uint32_t WriteConfigPage(HX_CONFIG_PAGE* icp, std::uint8_t action);

// A page request for a plain (extType 0) or extended page.
HX_CONFIG_PAGE MakeConfigPageRequest(std::uint32_t ctrlId, std::uint8_t pageType, std::uint8_t extPageType,
                                     std::uint8_t pageNumber, std::uint32_t pageAddress, std::uint32_t expectedBytes);
// The page's length as the request's header gives it, in bytes.
std::uint32_t ConfigRequestLength(const MPI2_CONFIG_REQUEST& request);

} // namespace quovarn::hadrix::HX_FLAVOUR
