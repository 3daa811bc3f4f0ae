// OS disk nodes: the names of device numbers, and the partition requests
// 0/8 and 0/11 on the nodes of the simulated HBA disks.

#include <cstring>
#include <string>
#include <vector>

#include "hadrix/devices/HxOsDisks.h"
#include "tests/hadrix_devices_scsi/ScsiFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

class OsDiskTest : public ScsiTest {};

TEST_F(OsDiskTest, DeviceNumbersNameOneOrTwoLetters)
{
    const struct {
        std::uint32_t number;
        const char* letters;
    } cases[] = {{0, "a"}, {25, "z"}, {26, "aa"}, {27, "ab"}, {51, "az"}, {52, "ba"}, {701, "zz"}};
    for (const auto& c : cases) {
        char letters[4] = {'x', 'x', 'x', 'x'};
        EXPECT_EQ(get_os_device_name_from_device_number(c.number, letters), HX_SUCCESS);
        EXPECT_STREQ(letters, c.letters) << c.number;
    }
    char letters[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(get_os_device_name_from_device_number(702, letters), HX_ERR_INVALID_OS_DEVICE_NUMBER);
    EXPECT_EQ(letters[0], '\0');
    HX_OS_SCSI_ADDRESS address{};
    char path[HX_OS_NODE_PATH];
    EXPECT_EQ(GetDeviceSCSIAddress(kScsiHost, 702, &address, path), HX_ERR_INVALID_OS_DEVICE_NUMBER);
    std::uint8_t page[96];
    EXPECT_EQ(FireScsiInquiryByDevNum(702, 0x83, sizeof page, page), HX_ERR_INVALID_OS_DEVICE_NUMBER);
}

// A sector 0 whose four MBR slots hold {status, type, sectors}.
std::vector<std::uint8_t> mbrSector(const std::vector<std::vector<std::uint32_t>>& slots)
{
    std::vector<std::uint8_t> s(512, 0);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        std::uint8_t* e = s.data() + 446 + 16 * i;
        e[0] = static_cast<std::uint8_t>(slots[i][0]);
        e[4] = static_cast<std::uint8_t>(slots[i][1]);
        for (int b = 0; b < 4; ++b)
            e[12 + b] = static_cast<std::uint8_t>(slots[i][2] >> (8 * b));
    }
    s[510] = 0x55;
    s[511] = 0xAA;
    return s;
}

TEST_F(OsDiskTest, MbrSlotsWithSectorsArePartitionsInTableOrder)
{
    std::vector<std::uint8_t> record(8 + 2 * 112, 0);
    auto* info = reinterpret_cast<HX_PARTITION_INFO_T*>(record.data());
    // Only the third slot used, with the largest 32-bit count.
    EXPECT_EQ(ProcessMBRPartition(mbrSector({{0, 0, 0}, {0x80, 7, 0}, {0x80, 0x83, 0xFFFFFFFFu}}).data(), info,
                                  static_cast<std::uint32_t>(record.size())),
              HX_SUCCESS);
    EXPECT_EQ(info->partitionStyle, 0u);
    EXPECT_EQ(info->partitionCount, 1u);
    EXPECT_EQ(info->entry(0)->bootable, 1);
    EXPECT_EQ(info->entry(0)->partitionType, 0x83);
    EXPECT_EQ(info->entry(0)->sectorCount, 0xFFFFFFFFull);
    EXPECT_EQ(info->entry(0)->sizeInMB, 2097151ull);
    EXPECT_EQ(info->entry(1)->sectorCount, 0u);

    // Three partitions and room for two: all counted, two written.
    std::fill(record.begin(), record.end(), 0);
    EXPECT_EQ(ProcessMBRPartition(mbrSector({{0, 0x83, 4096}, {0, 0x82, 2048}, {0, 0x8E, 8192}}).data(), info,
                                  static_cast<std::uint32_t>(record.size())),
              HX_SUCCESS);
    EXPECT_EQ(info->partitionCount, 3u);
    EXPECT_EQ(info->entry(0)->bootable, 0);
    EXPECT_EQ(info->entry(1)->partitionType, 0x82);
    EXPECT_EQ(info->entry(1)->sizeInMB, 1u);
    // A record of 119 bytes holds only the header.
    std::vector<std::uint8_t> small(119, 0);
    auto* header = reinterpret_cast<HX_PARTITION_INFO_T*>(small.data());
    EXPECT_EQ(ProcessMBRPartition(mbrSector({{0, 0x83, 4096}}).data(), header, 119), HX_SUCCESS);
    EXPECT_EQ(header->partitionCount, 1u);
    EXPECT_TRUE(std::all_of(small.begin() + 8, small.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(OsDiskTest, PartitionRequestsCheckTheRecordFirst)
{
    std::vector<std::uint8_t> record(14344, 0xEE);
    if (kIsIT) {
        // This flavour offers no partition reader; the record is cleared.
        EXPECT_EQ(request(HX_SYSTEM_CMD_TYPE, HX_GET_PARTITION_INFO, 0, record.data(), 14344, {0}),
                  HX_ERR_INVALID_CMD);
        EXPECT_TRUE(std::all_of(record.begin(), record.end(), [](std::uint8_t b) { return b == 0; }));
        EXPECT_EQ(request(HX_SYSTEM_CMD_TYPE, HX_GET_LD_PARTITION_INFO, 0, record.data(), 14344, {0}),
                  HX_ERR_INVALID_CMD);
        return;
    }
    for (std::uint8_t cmd : {HX_GET_PARTITION_INFO, HX_GET_LD_PARTITION_INFO}) {
        SCOPED_TRACE(cmd);
        EXPECT_EQ(request(HX_SYSTEM_CMD_TYPE, cmd, 0, record.data(), 7, {0}), HX_ERR_INCORRECT_DATA_SIZE);
        EXPECT_EQ(record[0], 0xEE);
        EXPECT_EQ(request(HX_SYSTEM_CMD_TYPE, cmd, 0, nullptr, 14344, {0}), HX_ERR_NULL_POINTER);
    }
    // 0/11 takes a 16-bit number: 702 names no node.
    clearLog();
    EXPECT_EQ(request(HX_SYSTEM_CMD_TYPE, HX_GET_LD_PARTITION_INFO, 0, record.data(), 14344, {0xBE, 0x02}),
              HX_ERR_INVALID_OS_DEVICE_NUMBER);
    EXPECT_TRUE(logged("GetPartitionInfoFunc Entry: ctrlId 0, dev_num 702"));
    EXPECT_TRUE(std::all_of(record.begin(), record.end(), [](std::uint8_t b) { return b == 0; }));
    // A node that is not there cannot be read.
    EXPECT_EQ(request(HX_SYSTEM_CMD_TYPE, HX_GET_PARTITION_INFO, 0, record.data(), 14344, {200}),
              HX_ERR_DEVICE_READ);
    EXPECT_TRUE(logged("GetPartitionInfoFunc: failed to open handle to device errno 2 devname /dev/sdgs"));
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
