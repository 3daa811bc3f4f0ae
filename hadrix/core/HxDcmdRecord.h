#pragma once
// The input record of request 6/3 and the controller-family opcodes it
// carries; flavour-neutral, so the tool builds the same record.

#include <cstddef>
#include <cstdint>

namespace quovarn::hadrix {

// The input record of request 6/3 (pData of the request, dataSize at
// least 36).
#pragma pack(push, 1)
struct HX_DCMD_INPUT_S {
    std::uint32_t dataTransferLength; // 0: bytes at pData
    std::uint32_t opcode;             // 4: controller-family DCMD opcode
    std::uint8_t mbox[20];            // 8: parameters
    std::uint8_t* pData;              // 28: the opcode's buffer, in and out
};
#pragma pack(pop)
static_assert(sizeof(HX_DCMD_INPUT_S) == 36, "DCMD input record size");
static_assert(offsetof(HX_DCMD_INPUT_S, dataTransferLength) == 0, "dataTransferLength");
static_assert(offsetof(HX_DCMD_INPUT_S, opcode) == 4, "opcode");
static_assert(offsetof(HX_DCMD_INPUT_S, mbox) == 8, "mbox");
static_assert(offsetof(HX_DCMD_INPUT_S, pData) == 28, "pData");

// The mbox bytes the library reads, by their index in mbox: record byte
// 16, where the tool puts them.
constexpr std::size_t HX_DCMD_MBOX_TEST_TIME = 8; // 0x01120600: seconds
constexpr std::size_t HX_DCMD_MBOX_DEVICE_ID = 8; // 0x01130200: 16-bit deviceId
static_assert(offsetof(HX_DCMD_INPUT_S, mbox) + HX_DCMD_MBOX_DEVICE_ID == 16, "deviceId at record byte 16");
static_assert(offsetof(HX_DCMD_INPUT_S, mbox) + HX_DCMD_MBOX_TEST_TIME == 16, "test time at record byte 16");

// The opcodes served.
constexpr std::uint32_t KR_DCMD_CTRL_MFC_DEFAULTS_GET = 0x010E0201;
constexpr std::uint32_t KR_DCMD_PHY_LOOPBACK_TEST = 0x01120600;
constexpr std::uint32_t KR_DCMD_PD_FW_DOWNLOAD_PREPARE = 0x01130200;
constexpr std::uint32_t KR_DCMD_CTRL_EXPORT_CSR = 0x01300100;
constexpr std::uint32_t KR_DCMD_CTRL_IMPORT_CERT_CHAIN = 0x01300200;
constexpr std::uint32_t KR_DCMD_CTRL_SLOT_MANAGEMENT = 0x01300300;
constexpr std::uint32_t KR_DCMD_EXT_CONFIG_PAGE = 0x01400100;
constexpr std::uint32_t KR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS = 0x07010000;
constexpr std::uint32_t KR_DCMD_SAS_CONFIG_GET_CONNECTORS = 0x07030000;
constexpr std::uint32_t KR_DCMD_SAS_CONFIG_PAGE = 0x07040000;
constexpr std::uint32_t KR_DCMD_CTRL_REG_STATE = 0x0B010000;
constexpr std::uint32_t KR_DCMD_PCIE_LANE_CONNECTIONS = 0x0C010000;

// The MFC defaults record (80 bytes) and the least buffer IT zero-fills.
constexpr std::uint32_t KR_MFC_DEFAULTS_BYTES = 80;
constexpr std::uint32_t HX_MFC_DEFAULTS_MIN_BYTES = 76;

} // namespace quovarn::hadrix
