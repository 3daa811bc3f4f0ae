#pragma once
// The DCMD table: per opcode the data direction (frame flags), the transfer
// length rule and the mailbox byte that is always 1.

#include <cstddef>
#include <cstdint>

namespace CvfDcmdTable {

enum LengthRule : uint8_t {
    kFixed,     // the row's length, whatever the caller gives
    kCallerOr,  // the caller's length when not 0, else the row's length
    kCaller,    // the caller's length unchanged
};

struct Row {
    uint32_t opcode;
    uint16_t flags;
    LengthRule rule;
    uint32_t length;
    int8_t mboxByte;  // -1: no forced byte
};

constexpr uint16_t kRead = 0x17;
constexpr uint16_t kWrite = 0x0F;
constexpr uint16_t kBoth = 0x1F;
constexpr uint16_t kNone = 0x07;

constexpr uint16_t kDefaultFlags = kRead;
constexpr uint32_t kDefaultLength = 65535;

// nullptr when the opcode has no row.
const Row* find(uint32_t opcode);
uint16_t getFlags(uint32_t opcode);
uint32_t getDataLength(uint32_t opcode, uint32_t callerLength);
// The mailbox byte forced to 1, or -1.
int getMboxFlagByte(uint32_t opcode);

std::size_t rowCount();
const Row* rows();

} // namespace CvfDcmdTable

// The private table of DcmdCvfDpPrvParams.
namespace CvfDcmdPrvTable {

constexpr uint16_t kRead = 0x11;
constexpr uint16_t kWrite = 0x09;
constexpr uint16_t kNone = 0x01;
constexpr uint16_t kDefaultFlags = kRead;
constexpr uint32_t kDefaultLength = 65535;

uint16_t getFlags(uint32_t opcode);
uint32_t getDataLength(uint32_t opcode, uint32_t callerLength);
bool hasRow(uint32_t opcode);
std::size_t rowCount();

} // namespace CvfDcmdPrvTable

// The driver-command table of DriverCvfDPParams.
namespace CvfDriverCmdTable {
uint16_t getFlags(uint32_t opcode);
uint32_t getDataLength(uint32_t opcode, uint32_t callerLength);
bool hasRow(uint32_t opcode);
} // namespace CvfDriverCmdTable

// Opcodes the system names.
constexpr uint32_t KR_DCMD_CTRL_GET_INFO = 0x01010000;
constexpr uint32_t KR_DCMD_CTRL_TTY_READ = 0x01090200;
constexpr uint32_t KR_DCMD_CTRL_OEM_INFO_GET = 0x010E8481;
constexpr uint32_t KR_DCMD_CTRL_FLASH_FW_OPEN = 0x010F0100;
constexpr uint32_t KR_DCMD_CTRL_FLASH_FW_DOWNLOAD = 0x010F0200;
constexpr uint32_t KR_DCMD_CTRL_FLASH_FW_FLASH = 0x010F0300;
constexpr uint32_t KR_DCMD_CTRL_FLASH_FW_CLOSE = 0x010F0400;
constexpr uint32_t KR_DCMD_CTRL_LOCK_KEY_KEYID_GET = 0x01150301;
constexpr uint32_t KR_DCMD_PD_LIST_QUERY = 0x02010000;
constexpr uint32_t KR_DCMD_PD_GET_INFO = 0x02020000;
constexpr uint32_t KR_DCMD_PD_GET_SMART_INFO = 0x02020100;
constexpr uint32_t KR_DCMD_PD_REBUILD_START = 0x02040100;
constexpr uint32_t KR_DCMD_PD_REBUILD_ABORT = 0x02040200;
constexpr uint32_t KR_DCMD_PD_CLEAR_START = 0x02050100;
constexpr uint32_t KR_DCMD_PD_CLEAR_ABORT = 0x02050200;
constexpr uint32_t KR_DCMD_PD_LOCATE_START = 0x02070100;
constexpr uint32_t KR_DCMD_PD_LOCATE_STOP = 0x02070200;
constexpr uint32_t KR_DCMD_PD_MISSING_REPLACE = 0x02080200;
constexpr uint32_t KR_DCMD_PD_COPYBACK_START = 0x020B0100;
constexpr uint32_t KR_DCMD_PD_RECOVER_LOCKED = 0x020C0100;
constexpr uint32_t KR_DCMD_PD_REPROVISION = 0x020C0300;
constexpr uint32_t KR_DCMD_PD_SECURE_JBOD = 0x020C0500;
constexpr uint32_t KR_DCMD_PD_REBUILD_SUSPEND_RESUME = 0x020E0100;
constexpr uint32_t KR_DCMD_PD_COPYBACK_SUSPEND_RESUME = 0x020E0200;
constexpr uint32_t KR_DCMD_PD_SECURE_ERASE_START = 0x020F0100;
constexpr uint32_t KR_DCMD_PD_SECURE_ERASE_ABORT = 0x020F0200;
constexpr uint32_t KR_DCMD_LD_GET_LIST = 0x03010000;
constexpr uint32_t KR_DCMD_LD_GET_INFO = 0x03020000;
constexpr uint32_t KR_DCMD_CFG_MAKE_EPD = 0x04070200;
constexpr uint32_t KR_DCMD_BBU_MODES_GET = 0x05070100;
constexpr uint32_t KR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS = 0x07010000;
constexpr uint32_t KR_DCMD_SAS_CONFIG_SET_LINK_SPEED = 0x07050000;
constexpr uint32_t KR_DCMD_SAS_CONFIG_SET_PHY_STATE = 0x07060000;
constexpr uint32_t KR_DCMD_DPM_GET_DATA = 0x0A020000;
constexpr uint32_t KR_DRIVER_CTRL_NAME_GET = 0xF0010100;
constexpr uint32_t KR_DRIVER_CTRL_RTT_PARAMS = 0xF0020C00;
constexpr uint32_t KR_DRIVER_DEVICE_CHANGE_SUPPORT = 0xF0040500;
