#pragma once
// The flash transfers of the library: the image written into a flash
// region in FW DOWNLOAD segments, regions read back with FW UPLOAD, request
// 1/44 handing a region (or only the NVDATA image, or the core dump) to the
// tool, and the version readers built on the upload.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxLibRequest.h"

namespace quovarn::hadrix {

constexpr std::uint8_t MPI2_FUNCTION_FW_DOWNLOAD = 0x09;
constexpr std::uint8_t MPI2_FUNCTION_FW_UPLOAD = 0x12;
constexpr std::uint8_t MPI2_FW_DOWNLOAD_MSGFLGS_LAST_SEGMENT = 0x01;
constexpr std::uint8_t MPI2_FW_DOWNLOAD_ITYPE_FW = 0x01;
constexpr std::uint8_t MPI2_FW_DOWNLOAD_ITYPE_BIOS = 0x02;
constexpr std::uint8_t MPI2_FW_DOWNLOAD_ITYPE_CPLD = 0x15;
constexpr std::uint8_t MPI2_FW_UPLOAD_ITYPE_FW_FLASH = 0x01;
constexpr std::uint8_t MPI2_FW_UPLOAD_ITYPE_BIOS_FLASH = 0x02;
constexpr std::uint8_t MPI2_FW_UPLOAD_ITYPE_NVDATA = 0x03;
constexpr std::uint8_t MPI2_FW_UPLOAD_ITYPE_COMPLETE = 0x0A;
constexpr std::uint8_t MPI2_FW_UPLOAD_ITYPE_CORE_DUMP = 0x17;
constexpr std::uint32_t HX_FW_DOWNLOAD_SEGMENT = 0x4000;
constexpr std::uint32_t HX_LOGINFO_HASH_KEY_MISMATCH = 0x30010427;
constexpr std::uint32_t HX_LOGINFO_POWER_CYCLE = 0x30010412;
constexpr std::uint32_t HX_ERR_INVALID_HASH_KEY = 0x8050;

struct MPI2_FW_DOWNLOAD_REQUEST {
    std::uint8_t ImageType;       // 0x00
    std::uint8_t Reserved1;
    std::uint8_t ChainOffset;
    std::uint8_t Function;        // 0x03
    std::uint8_t Reserved4[3];
    std::uint8_t MsgFlags;        // 0x07
    std::uint8_t Reserved8[4];
    std::uint32_t TotalImageSize; // 0x0C
    std::uint8_t Reserved10[8];
    std::uint32_t ImageOffset;    // 0x18
    std::uint32_t ImageSize;      // 0x1C
    std::uint8_t Reserved20[16];
};
static_assert(sizeof(MPI2_FW_DOWNLOAD_REQUEST) == 48, "FW DOWNLOAD frame");
static_assert(offsetof(MPI2_FW_DOWNLOAD_REQUEST, Function) == 0x03, "Function");
static_assert(offsetof(MPI2_FW_DOWNLOAD_REQUEST, MsgFlags) == 0x07, "MsgFlags");
static_assert(offsetof(MPI2_FW_DOWNLOAD_REQUEST, TotalImageSize) == 0x0C, "TotalImageSize");
static_assert(offsetof(MPI2_FW_DOWNLOAD_REQUEST, ImageOffset) == 0x18, "ImageOffset");
static_assert(offsetof(MPI2_FW_DOWNLOAD_REQUEST, ImageSize) == 0x1C, "ImageSize");

struct MPI2_FW_DOWNLOAD_REPLY {
    std::uint8_t ImageType;
    std::uint8_t Reserved1;
    std::uint8_t MsgLength;
    std::uint8_t Function;
    std::uint8_t Reserved4[10];
    std::uint16_t IOCStatus;  // 0x0E
    std::uint32_t IOCLogInfo; // 0x10
};
static_assert(sizeof(MPI2_FW_DOWNLOAD_REPLY) == 20, "FW DOWNLOAD reply");
static_assert(offsetof(MPI2_FW_DOWNLOAD_REPLY, IOCStatus) == 0x0E, "IOCStatus");
static_assert(offsetof(MPI2_FW_DOWNLOAD_REPLY, IOCLogInfo) == 0x10, "IOCLogInfo");

struct MPI2_FW_UPLOAD_REQUEST {
    std::uint8_t ImageType;       // 0x00
    std::uint8_t Reserved1;
    std::uint8_t ChainOffset;
    std::uint8_t Function;        // 0x03
    std::uint8_t Reserved4[20];
    std::uint32_t ImageOffset;    // 0x18
    std::uint32_t ImageSize;      // 0x1C
    std::uint8_t Reserved20[16];
};
static_assert(sizeof(MPI2_FW_UPLOAD_REQUEST) == 48, "FW UPLOAD frame");
static_assert(offsetof(MPI2_FW_UPLOAD_REQUEST, ImageOffset) == 0x18, "ImageOffset");
static_assert(offsetof(MPI2_FW_UPLOAD_REQUEST, ImageSize) == 0x1C, "ImageSize");

struct MPI2_FW_UPLOAD_REPLY {
    std::uint8_t ImageType;
    std::uint8_t Reserved1;
    std::uint8_t MsgLength;
    std::uint8_t Function;
    std::uint8_t Reserved4[10];
    std::uint16_t IOCStatus;       // 0x0E
    std::uint32_t IOCLogInfo;      // 0x10
    std::uint32_t ActualImageSize; // 0x14
};
static_assert(sizeof(MPI2_FW_UPLOAD_REPLY) == 24, "FW UPLOAD reply");
static_assert(offsetof(MPI2_FW_UPLOAD_REPLY, IOCStatus) == 0x0E, "IOCStatus");
static_assert(offsetof(MPI2_FW_UPLOAD_REPLY, ActualImageSize) == 0x14, "ActualImageSize");

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

// The image written in 16 KiB segments from startOffset: 0, 0x8160 (the
// controller needs a power cycle; every segment was still sent) or a failure.
std::uint32_t doFwDownload(std::uint32_t ctrlId, std::uint8_t imageType, const std::uint8_t* data,
                           std::uint32_t length, std::uint32_t startOffset);
// UploadImage (hadrix/core/HxRecordServices.h): bufferSize bytes of the
// region from offset; bufferSize 0 learns the length alone.
// Request 1/44: a region that does not fill the caller's buffer, or is not
// the length it was read at, is a short upload (0x800C); a segment the
// controller answered short, HX_ERR_SHORT_ANSWER.
std::uint32_t UploadCtrlImage(HX_LIB_REQUEST* request);

class HXDispatchTable;
// Installs 1/44 and (IT) 1/45.
void RegisterFirmwareHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR
