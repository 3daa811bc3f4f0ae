// OS disk nodes: the names of device numbers, and the partition requests
// 0/8 and 0/11 on the nodes of the simulated HBA disks.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "hadrix/devices/HxOsDisks.h"
#include "tests/hadrix_devices_scsi/ScsiFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Checks how device numbers become disk node names and SCSI addresses, and how MBR and GPT tables
// become partition records. The first tests call the conversion and MBR functions directly on
// buffers in memory; the later ones send requests to simulated disks. A device number is the
// node's position, 0 for sda and 5 for sdf, so the order of HBAs and drives in the machine
// descriptions decides which disk a number means. On IT the partition requests end in
// HX_ERR_INVALID_CMD, so the table tests check that or return early. Log and trace build up across
// calls and are cleared before steps that search them.
class OsDiskTest : public ScsiTest {};

// The letters count without a zero digit: after 26 single letters, 26 becomes "aa" and 52 "ba".
// One and two letters together give 26 + 676 = 702 names, so 701 is "zz" and 702 is the first
// number refused.
TEST_F(OsDiskTest, DeviceNumbersNameOneOrTwoLetters)
{
    const struct {
        std::uint32_t number;
        const char* letters;
    } cases[] = {{0, "a"}, {25, "z"}, {26, "aa"}, {27, "ab"}, {51, "az"}, {52, "ba"}, {701, "zz"}};
    for (const auto& c : cases) {
        // Filling the buffer with 'x' makes the comparison fail unless the function writes the
        // terminator itself.
        char letters[4] = {'x', 'x', 'x', 'x'};
        EXPECT_EQ(get_os_device_name_from_device_number(c.number, letters), HX_SUCCESS);
        EXPECT_STREQ(letters, c.letters) << c.number;
    }
    char letters[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(get_os_device_name_from_device_number(702, letters), HX_ERR_INVALID_OS_DEVICE_NUMBER);
    // A refused number leaves an empty string, not the old contents.
    EXPECT_EQ(letters[0], '\0');
    HX_OS_SCSI_ADDRESS address{};
    char path[HX_OS_NODE_PATH];
    // Both callers that take a device number must pass the naming error on unchanged, before any
    // node is opened.
    EXPECT_EQ(GetDeviceSCSIAddress(kScsiHost, 702, &address, path), HX_ERR_INVALID_OS_DEVICE_NUMBER);
    std::uint8_t page[96];
    EXPECT_EQ(FireScsiInquiryByDevNum(702, 0x83, sizeof page, page), HX_ERR_INVALID_OS_DEVICE_NUMBER);
}

// A sector 0 whose four MBR slots hold {status, type, sectors}.
std::vector<std::uint8_t> mbrSector(const std::vector<std::vector<std::uint32_t>>& slots)
{
    // The table starts at byte 446 with 16 bytes a slot, so four slots end exactly at the
    // signature in bytes 510 and 511; a fifth would be overwritten by it. Each slot given needs
    // all three values. The start sector is left 0.
    std::vector<std::uint8_t> s(512, 0);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        std::uint8_t* e = s.data() + 446 + 16 * i;
        e[0] = static_cast<std::uint8_t>(slots[i][0]);
        e[4] = static_cast<std::uint8_t>(slots[i][1]);
        // The sector count is stored low byte first: 4096 becomes 00 10 00 00.
        for (int b = 0; b < 4; ++b)
            e[12 + b] = static_cast<std::uint8_t>(slots[i][2] >> (8 * b));
    }
    s[510] = 0x55;
    s[511] = 0xAA;
    return s;
}

TEST_F(OsDiskTest, MbrSlotsWithSectorsArePartitionsInTableOrder)
{
    // Room for the 8-byte header and two entries of 112 bytes, 232 bytes in all.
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
    // 2048 sectors of 512 bytes make one MB and the remainder is dropped: 4294967295 / 2048 is
    // just under 2097152.
    EXPECT_EQ(info->entry(0)->sizeInMB, 2097151ull);
    EXPECT_EQ(info->entry(1)->sectorCount, 0u);

    // Three partitions and room for two: all counted, two written.
    std::fill(record.begin(), record.end(), 0);
    // The count tells the caller how many partitions exist, not how many fit. (232 - 8) / 112 = 2
    // entries are written and the third is only counted.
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
    // 14344 bytes are the header and 128 entries of 112 bytes. The 0xEE filling shows whether a
    // refused request clears the record or leaves it alone.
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
        // Seven bytes cannot hold even the header, so the request is refused before the record is
        // touched and the 0xEE stays.
        EXPECT_EQ(request(HX_SYSTEM_CMD_TYPE, cmd, 0, record.data(), 7, {0}), HX_ERR_INCORRECT_DATA_SIZE);
        EXPECT_EQ(record[0], 0xEE);
        EXPECT_EQ(request(HX_SYSTEM_CMD_TYPE, cmd, 0, nullptr, 14344, {0}), HX_ERR_NULL_POINTER);
    }
    // 0/11 takes a 16-bit number: 702 names no node.
    clearLog();
    // The parameter bytes are low byte first: 0xBE, 0x02 is 0x02BE, or 702. Once size and pointer
    // are accepted the record is cleared, so it reads as zeros although the request fails.
    EXPECT_EQ(request(HX_SYSTEM_CMD_TYPE, HX_GET_LD_PARTITION_INFO, 0, record.data(), 14344, {0xBE, 0x02}),
              HX_ERR_INVALID_OS_DEVICE_NUMBER);
    EXPECT_TRUE(logged("GetPartitionInfoFunc Entry: ctrlId 0, dev_num 702"));
    EXPECT_TRUE(std::all_of(record.begin(), record.end(), [](std::uint8_t b) { return b == 0; }));
    // A node that is not there cannot be read.
    EXPECT_EQ(request(HX_SYSTEM_CMD_TYPE, HX_GET_PARTITION_INFO, 0, record.data(), 14344, {200}),
              HX_ERR_DEVICE_READ);
    EXPECT_TRUE(logged("GetPartitionInfoFunc: failed to open handle to device errno 2 devname /dev/sdgs"));
}


// Behind the IT HBA (host 2): a dual-ported drive (sdb, sdc), a GPT disk
// with 200 of 256 entries used, the EFI system partition first (sdd), and
// a protective MBR whose GPT header has a wrong signature (sde); behind the
// IR3 HBA (host 3): a drive whose MBR uses its third slot (sdf) and a blank
// one (sdg). sda is the Corvane virtual drive.
Json partitionMachine()
{
    Json m = sim::testing::hbaMachine();
    m["hbas"][0]["enclosures"] = Json::parse(R"([{"handle": 1, "logicalId": "0x5fffff1000e0f000", "numSlots": 16}])");
    // The second device shares the first one's drive through sameDeviceAs and still gets a node of
    // its own, which shifts every later letter by one. The GPT disk has one partition given
    // explicitly at index 0 and 199 generated ones, 200 in total. Adding or moving a device here
    // changes the device numbers used by the tests below.
    m["hbas"][0]["sasDevices"] = Json::parse(R"([
      {"handle": 21, "sasAddress": "0x5000c50000000011", "enclosure": 1, "slot": 1},
      {"handle": 22, "sasAddress": "0x5000c50000000012", "enclosure": 1, "slot": 1, "sameDeviceAs": "0x5000c50000000011"},
      {"handle": 23, "sasAddress": "0x5000c50000000021", "enclosure": 1, "slot": 2,
       "drive": {"rawBlocks": 4000000, "gpt": {"entries": 256, "generate": 199,
                 "partitions": [{"type": "C12A7328-F81F-11D2-BA4B-00A0C93EC93B", "first": 34, "last": 2047,
                                 "name": "EFI", "index": 0}]}}},
      {"handle": 24, "sasAddress": "0x5000c50000000031", "enclosure": 1, "slot": 3,
       "drive": {"rawBlocks": 4000000, "gpt": {"signature": "EFI JUNK", "partitions": [{"first": 34, "last": 99}]}}}
    ])");
    m["hbas"][1]["enclosures"] = Json::parse(R"([{"handle": 1, "logicalId": "0x5fffff1000f10000", "numSlots": 8}])");
    m["hbas"][1]["sasDevices"] = Json::parse(R"([
      {"handle": 9, "sasAddress": "0x5000c50000000101", "enclosure": 1, "slot": 0,
       "drive": {"mbr": [null, null, {"status": 128, "type": 7, "start": 2048, "sectors": 4294967295}]}},
      {"handle": 10, "sasAddress": "0x5000c50000000111", "enclosure": 1, "slot": 1}
    ])");
    return m;
}

class PartitionTest : public ScsiTest {
protected:
    Json machine() const override { return partitionMachine(); }
    // 0/8 of the device number into a record of size bytes.
    std::uint32_t partitions(std::uint8_t number, std::vector<std::uint8_t>& record, std::uint32_t size = 14344)
    {
        // Refills the record on every call, so a byte that reads 0 afterwards was cleared by the
        // request and is not left from an earlier one.
        record.assign(size, 0xEE);
        return request(HX_SYSTEM_CMD_TYPE, HX_GET_PARTITION_INFO, kScsiCtrl, record.data(), size, {number});
    }
    // The reference points into the record, so it must not be used after the next partitions()
    // call on the same vector. entry() returns a copy, which stays valid.
    static const HX_PARTITION_INFO_T& info(const std::vector<std::uint8_t>& record)
    {
        return *reinterpret_cast<const HX_PARTITION_INFO_T*>(record.data());
    }
    // The caller must keep i within the record: with 14344 bytes the last whole entry is 127.
    static HX_PARTITION_ENTRY entry(const std::vector<std::uint8_t>& record, std::size_t i)
    {
        HX_PARTITION_ENTRY e;
        std::memcpy(&e, record.data() + 8 + 112 * i, sizeof e);
        return e;
    }
};

TEST_F(PartitionTest, NodesNameTheirHostChannelAndTarget)
{
    HX_OS_SCSI_ADDRESS address{};
    char path[HX_OS_NODE_PATH];
    // Number 2 is sdc, the second node of host 2, so its target is 1.
    ASSERT_EQ(GetDeviceSCSIAddress(2, 2, &address, path), HX_SUCCESS);
    EXPECT_STREQ(path, "/dev/sdc");
    EXPECT_EQ(address.host, 2);
    EXPECT_EQ(address.channel, 0);
    EXPECT_EQ(address.target, 1);
    EXPECT_EQ(address.lun, 0);
    clearLog();
    // Number 5 is sdf on host 3. The node exists, and this has an error of its own, distinct from
    // the one for a node that is missing.
    EXPECT_EQ(GetDeviceSCSIAddress(2, 5, &address, path), HX_ERR_OS_DEVICE_OTHER_CTRL);
    EXPECT_TRUE(logged(kIsIT ? "GetDeviceSCSIAddress: Port number 2 and host number 3 of device /dev/sdf"
                             : "GetDeviceSCSIAddress: Device /dev/sdf is attached to ctrl(3) and not to Ctrl(2)"));
    EXPECT_EQ(GetDeviceSCSIAddress(2, 7, &address, path), HX_ERR_PROC_SCSI); // no sdh
    std::uint8_t page[96];
    // Number 1 is sdb, the other path of the drive behind sdc. Equal identification pages are what
    // show that two nodes are one drive.
    ASSERT_EQ(FireScsiInquiryByDevNum(1, 0x83, sizeof page, page), HX_SUCCESS);
    EXPECT_EQ(page[1], 0x83);
    std::uint8_t other[96];
    ASSERT_EQ(FireSCSIInquiryByDevName("/dev/sdc", 0x83, sizeof other, other), HX_SUCCESS);
    EXPECT_EQ(std::memcmp(page, other, sizeof page), 0); // both paths of one drive
    EXPECT_EQ(FireSCSIInquiryByDevName("/dev/sdh", 0x83, sizeof other, other), HX_OS_INQUIRY_FAILED);
    const auto sg = traced("sd node=/dev/sdc cdb=");
    ASSERT_EQ(sg.size(), 1u);
    // The command is INQUIRY with the EVPD bit, page 0x83 and length 0x0060, the 96 bytes asked
    // for. rfind with position 0 only tests the start of the line, so what follows the status is
    // left open.
    EXPECT_EQ(sg[0].rfind("sd node=/dev/sdc cdb=120183006000 len=96 dir=read scsi=0x00", 0), 0u);
}

TEST_F(PartitionTest, TablesOfTheNodesAreRead)
{
    std::vector<std::uint8_t> record;
    if (kIsIT) {
        EXPECT_EQ(partitions(5, record), HX_ERR_INVALID_CMD);
        return;
    }
    // MBR, only its third slot used.
    ASSERT_EQ(partitions(5, record), HX_SUCCESS);
    EXPECT_EQ(info(record).partitionStyle, 0u);
    EXPECT_EQ(info(record).partitionCount, 1u);
    EXPECT_EQ(entry(record, 0).bootable, 1);
    EXPECT_EQ(entry(record, 0).partitionType, 7);
    EXPECT_EQ(entry(record, 0).sectorCount, 0xFFFFFFFFull);
    EXPECT_EQ(entry(record, 0).sizeInMB, 2097151ull);
    // The first byte after entry 0. The record was filled with 0xEE, so a 0 shows that the unused
    // part was cleared.
    EXPECT_EQ(record[8 + 112], 0); // the rest zero-filled

    // GPT: 200 partitions, 128 entries written.
    ASSERT_EQ(partitions(3, record), HX_SUCCESS);
    EXPECT_EQ(info(record).partitionStyle, 1u);
    // As with the MBR, the count is the number of partitions on the disk, 200, though the record
    // has room for 128.
    EXPECT_EQ(info(record).partitionCount, 200u);
    const HX_PARTITION_ENTRY efi = entry(record, 0);
    // The entry counts as bootable because its type GUID is that of the EFI system partition; the
    // generated entry after it is not.
    EXPECT_EQ(efi.bootable, 1);
    EXPECT_EQ(efi.partitionType, 0xEE);
    // Both ends belong to the partition: 2047 - 34 + 1 = 2014 sectors, which is less than 2048 and
    // so 0 MB.
    EXPECT_EQ(efi.sectorCount, 2014u);
    EXPECT_EQ(efi.sizeInMB, 0u);
    // The GUID is kept in its on-disk form: its first field C12A7328 is stored low byte first and
    // starts with 0x28, while the last field keeps its written order and ends in 0x3B.
    EXPECT_EQ(efi.typeGuid[0], 0x28);
    EXPECT_EQ(efi.typeGuid[15], 0x3B);
    EXPECT_EQ(efi.partitionName[0], 'E');
    EXPECT_EQ(entry(record, 1).bootable, 0);
    EXPECT_EQ(entry(record, 1).sectorCount, 2048u);
    EXPECT_NE(entry(record, 127).sectorCount, 0u);
    // 119 bytes: the header alone.
    ASSERT_EQ(partitions(3, record, 119), HX_SUCCESS);
    EXPECT_EQ(info(record).partitionCount, 200u);
    EXPECT_TRUE(std::all_of(record.begin() + 8, record.end(), [](std::uint8_t b) { return b == 0; }));

    // A protective MBR with a wrong GPT signature: nothing but the failure.
    clearLog();
    // The type in sector 0 sends the reader on to the GPT header, and a wrong signature there must
    // not fall back to reporting the protective MBR entry as a partition.
    EXPECT_EQ(partitions(4, record), HX_ERR_DEVICE_READ);
    EXPECT_TRUE(std::all_of(record.begin(), record.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(logged("ProcessGPTPartition: Invalid GPT, Partition table header signature is wrong"));
    EXPECT_TRUE(logged("GetPartitionInfo: GetPartitionInfoFunc failed rval = 0x8023"));
    // A blank disk has an MBR without partitions; 0/11 names it by 16 bits.
    record.assign(14344, 0xEE);
    ASSERT_EQ(request(HX_SYSTEM_CMD_TYPE, HX_GET_LD_PARTITION_INFO, kScsiCtrl, record.data(), 14344, {6, 0}),
              HX_SUCCESS);
    EXPECT_EQ(info(record).partitionStyle, 0u);
    EXPECT_EQ(info(record).partitionCount, 0u);
}

// GPT headers whose entry array, usable blocks and disk do not add up, on
// disks of 4000000 sectors behind the IR3 HBA (sdh on): each is a damaged
// table, refused before any entry sector is read, like a wrong signature.
struct GptHeaderCase {
    const char* what;
    // Holds only the settings that differ; whatever a case leaves out takes the simulator's
    // values, such as the 128 entries seen in the log line at the end.
    Json gpt;
    bool damaged;
    std::uint32_t partitions; // of a table that adds up
};

// The array starts at LBA 2 with four 128-byte entries to a sector. 128 entries fill LBA 2 to 33,
// so a first usable block of 10 lies inside the array, while 8 entries end at LBA 3 and allow 4.
// The disk's last sector is 3999999, so a last usable block of 4000000 is one too far. 32768
// entries are accepted, and 32772, one sector more, are not.
std::vector<GptHeaderCase> gptHeaderCases()
{
    const Json one = Json::array({{{"first", 2048}, {"last", 4095}}});
    return {
        {"2^32 - 1 entries", {{"entries", 4294967295u}, {"partitions", one}}, true, 0},
        {"more entries than any table holds", {{"entries", 32772}, {"partitions", one}}, true, 0},
        {"the array runs into the usable blocks", {{"firstUsable", 10}, {"partitions", one}}, true, 0},
        {"usable blocks past the disk's end", {{"lastUsable", 4000000}, {"partitions", one}}, true, 0},
        {"first usable block after the last", {{"firstUsable", 5000}, {"lastUsable", 4999}, {"partitions", one}}, true, 0},
        {"a table that adds up to the last sector",
         {{"entries", 8}, {"firstUsable", 4}, {"lastUsable", 3999999}, {"partitions", one}}, false, 1},
        {"the largest table", {{"entries", 32768}, {"generate", 3}}, false, 3},
    };
}

class GptHeaderTest : public PartitionTest {
protected:
    Json machine() const override
    {
        Json m = partitionMachine();
        // The test builds the same list, so case i is the same table on both sides. The disks are
        // appended after the two existing ones of this HBA, so sdb to sdg keep their names and
        // case i becomes device number 7 + i.
        const std::vector<GptHeaderCase> cases = gptHeaderCases();
        for (std::size_t i = 0; i < cases.size(); ++i) {
            char address[32];
            std::snprintf(address, sizeof address, "0x5000c50000000%03zx", 0x200 + i);
            m["hbas"][1]["sasDevices"].push_back({{"handle", 11 + i}, {"sasAddress", address}, {"enclosure", 1},
                                                   {"slot", 2 + i},
                                                   {"drive", {{"rawBlocks", 4000000}, {"gpt", cases[i].gpt}}}});
        }
        return m;
    }
};

TEST_F(GptHeaderTest, AHeaderThatDoesNotAddUpIsADamagedTable)
{
    if (kIsIT)
        return;
    const std::vector<GptHeaderCase> cases = gptHeaderCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const GptHeaderCase& c = cases[i];
        SCOPED_TRACE(c.what);
        clearLog();
        clearTrace();
        std::vector<std::uint8_t> record;
        const std::uint32_t rval = partitions(static_cast<std::uint8_t>(7 + i), record);
        const std::string node = std::string("/dev/sd") + static_cast<char>('h' + i);
        // The disk's size is needed to judge the header, so it is asked for exactly once in every
        // case, including the tables that add up.
        EXPECT_EQ(traced("sd node=" + node + " getsize64 bytes=").size(), 1u);
        if (c.damaged) {
            EXPECT_EQ(rval, HX_ERR_DEVICE_READ);
            EXPECT_TRUE(std::all_of(record.begin(), record.end(), [](std::uint8_t b) { return b == 0; }));
            // This local hides the fixture's logged() within the block. The messages are searched
            // by hand because the numbers in the middle differ from case to case: only the
            // beginning and the end of the line are compared.
            bool logged = false;
            for (const std::string& l : logMessages())
                logged = logged || (l.rfind("ProcessGPTPartition: Damaged GPT header: ", 0) == 0 &&
                                    l.find("disk of 4000000 sectors; no partition table read") != std::string::npos);
            EXPECT_TRUE(logged);
        } else {
            EXPECT_EQ(rval, HX_SUCCESS);
            EXPECT_EQ(info(record).partitionStyle, 1u);
            EXPECT_EQ(info(record).partitionCount, c.partitions);
            // 4095 - 2048 + 1 = 2048 sectors for the explicit partition; the generated ones have
            // the same length.
            EXPECT_EQ(entry(record, 0).sectorCount, 2048u);
        }
    }
    // The numbers of the log line are the header's.
    clearLog();
    std::vector<std::uint8_t> record;
    // Number 9 is 7 + 2, the case whose array runs into the usable blocks. The last usable LBA
    // 3999966 leaves 33 sectors at the end of the disk, for the backup array of 32 and the backup
    // header.
    EXPECT_EQ(partitions(9, record), HX_ERR_DEVICE_READ);
    EXPECT_TRUE(logged("ProcessGPTPartition: Damaged GPT header: 128 partition entries, first usable LBA 10, last "
                       "usable LBA 3999966, disk of 4000000 sectors; no partition table read"));
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
