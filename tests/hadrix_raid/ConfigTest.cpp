// The RAID configuration through the IR3 entry: the configuration read,
// the array information built on it, and the changes with the RAID
// ACTIONs they send.

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "hadrix/raid/HxRaid.h"
#include "simulator/Simulator.h"
#include "tests/hadrix_raid/LdFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Only flavour IR3 has integrated-RAID volumes.
#if !defined(QUOVARN_HX_IT)

constexpr std::size_t kHead = 32, kArray = 288, kLd = 256, kSpare = 40;

// One LD of a configuration to add, on an array of its own.
struct NewLd {
    // RAID level as byte 32 of the LD entry carries it; the tests here add levels 0 and 1.
    std::uint8_t prl;
    // Handles of the member drives, in array order. A handle of 0x100 or more stands for a drive
    // the machine lacks: addRecord writes device id 0x77 for it and skips deviceIdOf, whose own
    // check expects a cache entry.
    std::vector<std::uint16_t> handles;
    // Blocks used on each drive, by default the full 1000 of the fixture's disks. The same number
    // goes into the array entry and into the LD's span.
    std::uint64_t blocks = 1000;
    std::uint8_t spanDepth = 1;
    // Stripe size as a power of two in blocks: code 7 gives 1 << 7 = 128, which the RAID 0 test
    // finds again as StripeSize.
    std::uint8_t stripeCode = 7;
};

// Shared base of the configuration suites: it builds the byte records HX_ADD_CONFIG takes and
// filters the trace down to the actions that alter the configuration. Derived suites override
// machine() to run the same helpers on another starting configuration.
class ConfigTest : public LdTest {
protected:
    // The caller's configuration record: arrays, LDs, spares by handle.
    std::vector<std::uint8_t> addRecord(const std::vector<NewLd>& lds, const std::vector<std::uint16_t>& spares = {})
    {
        // The header comes first, then all arrays, all LDs and all spares. One LD without spares
        // takes 32 + 288 + 256 = 576 bytes. The zero fill covers every field not set below.
        std::vector<std::uint8_t> r(kHead + lds.size() * (kArray + kLd) + spares.size() * kSpare, 0);
        // The header holds the total size, then a count and an entry size for each of the three
        // kinds. Records read back have the same layout, so the tests use these offsets for both
        // directions.
        put(r, 0, r.size(), 4);
        put(r, 4, lds.size(), 2);
        put(r, 6, kArray, 2);
        put(r, 8, lds.size(), 2);
        put(r, 10, kLd, 2);
        put(r, 12, spares.size(), 2);
        put(r, 14, kSpare, 2);
        for (std::size_t i = 0; i < lds.size(); ++i) {
            const std::size_t a = kHead + i * kArray;
            put(r, a + 0, lds[i].blocks, 8);
            r[a + 8] = static_cast<std::uint8_t>(lds[i].handles.size());
            // Array i gets reference i, and LD i repeats it at 64 + 16 of its own entry. That pair
            // is what links an LD to its drives.
            put(r, a + 10, i, 2);
            // Drive entries are 8 bytes each from offset 32, so the second drive of an array
            // starts at 40.
            for (std::size_t d = 0; d < lds[i].handles.size(); ++d)
                put(r, a + 32 + 8 * d, lds[i].handles[d] < 0x100 ? deviceIdOf(lds[i].handles[d]) : 0x77, 2);
            // LD entries start behind the last array, not behind their own: with two LDs, LD 1 is
            // at 32 + 2 * 288 + 256 = 864.
            const std::size_t l = kHead + lds.size() * kArray + i * kLd;
            r[l + 32] = lds[i].prl;
            r[l + 35] = lds[i].stripeCode;
            r[l + 36] = static_cast<std::uint8_t>(lds[i].handles.size());
            r[l + 37] = lds[i].spanDepth;
            put(r, l + 64 + 8, lds[i].blocks, 8);
            put(r, l + 64 + 16, i, 2);
        }
        for (std::size_t s = 0; s < spares.size(); ++s)
            put(r, kHead + lds.size() * (kArray + kLd) + s * kSpare, deviceIdOf(spares[s]), 2);
        return r;
    }
    // The RAID ACTIONs that change the configuration (the drive and LD
    // reads on the way send compatibility checks and volume indicators).
    std::vector<std::string> changes() const
    {
        std::vector<std::string> out;
        for (const std::string& a : raidActionNames())
            if (a != "COMPATIBILITY_CHECK" && a != "INDICATOR_STRUCT")
                out.push_back(a);
        return out;
    }
    std::uint32_t add(std::vector<std::uint8_t>& record)
    {
        // The record is input and output: after a successful add, the first byte of the LD entry
        // holds the new volume's target id.
        return ldRequest(HX_CONFIG_CMD_TYPE, HX_ADD_CONFIG, record);
    }
    // The library as a new run of the tool finds it.
    void nextRun()
    {
        // Teardown runs before the state resets, and the library is configured and initialised
        // again last. A volume made before this call must still be found after it, so the checks
        // that follow do not rest on state kept from the add.
        CleanupAenHandler();
        close_ioctl_handler();
        ResetSystemObject();
        ResetInitState();
        configure(configuration());
        initLibrary();
    }
};

class ConfigReadTest : public ConfigTest {};

TEST_F(ConfigReadTest, MirrorArrayLdAndSpare)
{
    // readConfig asks twice, first for the size and then for the whole record: 32 + 288 + 256 + 40
    // = 616 bytes for one array, one LD and one spare.
    const std::vector<std::uint8_t> c = readConfig();
    ASSERT_EQ(c.size(), kHead + kArray + kLd + kSpare);
    EXPECT_EQ(at(c, 4, 2), 1u);
    EXPECT_EQ(at(c, 8, 2), 1u);
    EXPECT_EQ(at(c, 12, 2), 1u);
    const std::size_t a = kHead;
    EXPECT_EQ(at(c, a + 0, 8), 1000u);
    EXPECT_EQ(c[a + 8], 2);
    EXPECT_EQ(at(c, a + 10, 2), 0u);
    EXPECT_EQ(at(c, a + 32, 2), deviceIdOf(kDiskA));
    EXPECT_EQ(at(c, a + 36, 2), 0x18u);
    EXPECT_EQ(c[a + 39], 0) << "slot";
    EXPECT_EQ(at(c, a + 40, 2), deviceIdOf(kDiskB));
    EXPECT_EQ(c[a + 47], 1) << "slot";
    const std::size_t l = kHead + kArray;
    EXPECT_EQ(c[l], kMirrorTarget);
    EXPECT_EQ(c[l + 32], 1);
    EXPECT_EQ(at(c, l + 80, 2), 0u);
    EXPECT_EQ(at(c, kHead + kArray + kLd, 2), deviceIdOf(kDiskC));

    // 16 bytes are too few for the record, yet the call succeeds and still reports the full 616,
    // which is how a caller learns the size to allocate.
    std::vector<std::uint8_t> head(16, 0xEE);
    ASSERT_EQ(ldRequest(HX_CONFIG_CMD_TYPE, HX_READ_CONFIG, head), HX_SUCCESS);
    EXPECT_EQ(at(head, 0, 4), 616u);

    std::vector<std::uint8_t> info(6976, 0xEE);
    // The last argument is the array's reference 0, not the mirror's target id 1. Both totals
    // count raw drive blocks, 2 * 1000 = 2000, although the mirror offers half of that.
    ASSERT_EQ(ldRequest(HX_CONFIG_CMD_TYPE, HX_GET_ARRAY_INFO, info, 0), HX_SUCCESS);
    EXPECT_EQ(at(info, 288, 8), 2000u) << "total";
    EXPECT_EQ(at(info, 296, 8), 2000u) << "used";
    EXPECT_EQ(at(info, 828, 4), 1u);
    EXPECT_EQ(info[832], kMirrorTarget);
}

TEST_F(ConfigReadTest, RefusedChangesSendNoRaidAction)
{
    struct Case {
        const char* what;
        std::vector<NewLd> lds;
        std::uint32_t result;
    };
    // The machine already holds the mirror and allows two volumes, so the last case would make
    // three. Disk F has 4096-byte blocks, which makes its pairing with D a mixed one.
    const Case cases[] = {
        {"span depth 3", {{0, {kDiskD, kDiskE}, 1000, 3}}, HX_ERR_INVALID_SPAN_DEPTH},
        {"RAID 1 of three drives", {{1, {kDiskD, kDiskE, kDiskF}}}, HX_ERR_INVALID_PARAMETER},
        {"mixed block sizes", {{0, {kDiskD, kDiskF}}}, HX_ERR_MIXED_SECTOR_SIZE},
        {"two more volumes than the limit", {{0, {kDiskD}}, {0, {kDiskE}}}, HX_ERR_MAX_VOLUMES},
    };
    for (const Case& c : cases) {
        // Without this, actions of an earlier case would count against the next one.
        clearTrace();
        std::vector<std::uint8_t> r = addRecord(c.lds);
        EXPECT_EQ(add(r), c.result) << c.what;
        EXPECT_TRUE(changes().empty()) << c.what;
    }
    // A header describing more than the caller's bytes hold.
    std::vector<std::uint8_t> r = addRecord({{0, {kDiskD, kDiskE}}});
    // The header still states 576 bytes while the buffer now has 575, so the size check has to
    // compare the stated size with the caller's.
    r.resize(r.size() - 1);
    EXPECT_EQ(add(r), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_TRUE(changes().empty());
}

TEST_F(ConfigReadTest, AllowedOperationsOfTheConfiguration)
{
    // One LD of at most 2, and three unconfigured disks: clear and add.
    std::vector<std::uint8_t> ops(4, 0xEE);
    ASSERT_EQ(ldRequest(HX_CONFIG_CMD_TYPE, HX_GET_CONFIG_ALLOWED_OPS, ops), HX_SUCCESS);
    // Bit 0 allows adding and bit 1 clearing; the spare-only machine, with no LD to clear, reports
    // 0x1.
    EXPECT_EQ(at(ops, 0, 4), 0x3u);
    EXPECT_TRUE(changes().empty());
}

TEST_F(ConfigReadTest, DeletingTheLastLdFreesItsDrivesAndTheSpares)
{
    // The spare goes with the last LD, and after the volume. The record read back is then the bare
    // 32-byte header, with no array, LD or spare.
    ASSERT_EQ(noData(HX_LD_CMD_TYPE, HX_DELETE_LD, kMirrorTarget), HX_SUCCESS);
    EXPECT_EQ(raidActionNames(), (std::vector<std::string>{"DELETE_VOLUME", "DELETE_HOT_SPARE"}));
    const std::vector<std::uint8_t> c = readConfig();
    EXPECT_EQ(at(c, 0, 4), 32u);
}

TEST_F(ConfigReadTest, HotSparesAreMadeAndRemoved)
{
    ASSERT_EQ(noData(HX_PD_CMD_TYPE, HX_PD_MAKE_HOTSPARE, 0, deviceIdOf(kDiskD)), HX_SUCCESS);
    ASSERT_EQ(raidActions().size(), 1u);
    // The upper half of the word is disk D's handle, 0x23. The volume handle stays 0 because the
    // action concerns no volume.
    EXPECT_EQ(raidActions()[0], "CREATE_HOT_SPARE handle=0x0000 disk=0 word=0x00230001");
    std::vector<std::uint8_t> c = readConfig();
    EXPECT_EQ(at(c, 12, 2), 2u);

    clearTrace();
    ASSERT_EQ(noData(HX_PD_CMD_TYPE, HX_PD_REMOVE_HOTSPARE, 0, deviceIdOf(kDiskD)), HX_SUCCESS);
    EXPECT_EQ(raidActionNames(), std::vector<std::string>{"DELETE_HOT_SPARE"});
    c = readConfig();
    EXPECT_EQ(at(c, 12, 2), 1u);
    // Checking the count alone would not show which spare went; the one left must be disk C from
    // the fixture.
    EXPECT_EQ(at(c, kHead + kArray + kLd, 2), deviceIdOf(kDiskC));
}

class ConfigEmptyTest : public ConfigTest {
protected:
    // An empty "raid" member leaves the six disks in place without volumes or spares, so A, B and
    // C are free to use too.
    Json machine() const override { return raidMachine(Json::object()); }
};

TEST_F(ConfigEmptyTest, NoConfigurationIsTheHeaderAlone)
{
    // The buffer is larger than the 32-byte record and filled with 0xEE, so the last check shows
    // that the call also zeroes the bytes behind the record.
    std::vector<std::uint8_t> c(64, 0xEE);
    ASSERT_EQ(ldRequest(HX_CONFIG_CMD_TYPE, HX_READ_CONFIG, c), HX_SUCCESS);
    EXPECT_EQ(at(c, 0, 4), 32u);
    EXPECT_EQ(at(c, 6, 2), 288u);
    EXPECT_EQ(at(c, 10, 2), 256u);
    EXPECT_EQ(at(c, 14, 2), 40u);
    EXPECT_EQ(at(c, 4, 2) + at(c, 8, 2) + at(c, 12, 2), 0u);
    EXPECT_TRUE(std::all_of(c.begin() + 16, c.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(ConfigEmptyTest, Raid0OfThreeDrivesIsCutToWholeStripes)
{
    // Time is read from the simulator's clock, so the sleeps inside the add are measured there.
    const std::int64_t before = sim::Simulator::instance().now();
    std::vector<std::uint8_t> r = addRecord({{0, {kDiskA, kDiskB, kDiskD}}});
    ASSERT_EQ(add(r), HX_SUCCESS);
    const std::int64_t spent = sim::Simulator::instance().now() - before;
    EXPECT_GE(spent, 10) << "the two 5 s sleeps";
    EXPECT_LE(spent, 11);
    EXPECT_EQ(changes(), std::vector<std::string>{"CREATE_VOLUME"});
    const std::uint8_t target = r[kHead + kArray];
    EXPECT_EQ(target, 1) << "the new volume's target id in the caller's record";

    // The new volume is read through a library started afresh.
    nextRun();
    std::vector<std::uint8_t> info(sizeof(KR_LD_INFO), 0);
    ASSERT_EQ(ldRequest(HX_LD_CMD_TYPE, HX_GET_LD_INFO, info, target), HX_SUCCESS);
    // The cut applies to the sum, not to each drive: 3 * 1000 = 3000 blocks hold 23 whole stripes,
    // 23 * 128 = 2944. Cutting each drive to 7 stripes would give 2688.
    EXPECT_EQ(at(info, 256, 8), 2944u) << "23 stripes of 128 blocks";
    // The volume as the creation structure made it.
    std::uint16_t handle = 0;
    ASSERT_EQ(MapBusTargetToDevHandle(kRaidCtrl, 1, target, 1, &handle), HX_SUCCESS);
    HX_DEVICE_ADDRESS address{};
    address.ctrlId = kRaidCtrl;
    address.devHandle = handle;
    HXPage volume;
    ASSERT_EQ(GetVolumePage0(&address, volume), HX_SUCCESS);
    // The highest block address is one less than the size, 2944 - 1.
    EXPECT_EQ(at(volume, 16, 8), 2943u) << "VolumeMaxLBA";
    EXPECT_EQ(at(volume, 24, 4), 128u) << "StripeSize";
    EXPECT_EQ(volume[7], 0) << "RAID 0";
    EXPECT_EQ(info[32], 0);
    EXPECT_EQ(info[36], 3);
    const std::vector<std::uint8_t> c = readConfig();
    EXPECT_EQ(at(c, 8, 2), 1u);
    EXPECT_EQ(c[kHead + 8], 3);

    clearTrace();
    ASSERT_EQ(noData(HX_LD_CMD_TYPE, HX_DELETE_LD, target), HX_SUCCESS);
    EXPECT_EQ(raidActionNames(), std::vector<std::string>{"DELETE_VOLUME"});
    EXPECT_EQ(at(readConfig(), 0, 4), 32u);
}

TEST_F(ConfigEmptyTest, FailingSecondLdUndoesTheFirst)
{
    // The second LD's handles both become device id 0x77, so its failure comes after the first
    // volume exists. The add must then delete that volume itself, which the order of the two
    // actions shows.
    std::vector<std::uint8_t> r = addRecord({{0, {kDiskA, kDiskB}}, {0, {0x177, 0x178}}});
    EXPECT_NE(add(r), HX_SUCCESS);
    EXPECT_EQ(changes(), (std::vector<std::string>{"CREATE_VOLUME", "DELETE_VOLUME"}));
    const std::vector<std::uint8_t> c = readConfig();
    EXPECT_EQ(at(c, 0, 4), 32u) << "no volume is left";
}

class ConfigTwoVolumesTest : public ConfigTest {
protected:
    Json machine() const override
    {
        Json raid = mirrorRaid();
        // Volume members refer to physDisks numbers, so 3 and 4 must be entered before the stripe
        // is of use.
        raid["physDisks"].push_back({{"number", 3}, {"handle", kDiskD}});
        raid["physDisks"].push_back({{"number", 4}, {"handle", kDiskE}});
        raid["volumes"].push_back({{"type", 0}, {"members", {3, 4}}, {"name", "stripe"}});
        return raidMachine(raid);
    }
};

TEST_F(ConfigTwoVolumesTest, ShortBufferGetsTheWholeSize)
{
    std::vector<std::uint8_t> head(16, 0xEE);
    ASSERT_EQ(ldRequest(HX_CONFIG_CMD_TYPE, HX_READ_CONFIG, head), HX_SUCCESS);
    // 32 + 2 * 288 + 2 * 256 + 40 = 1160; the counts lie within the first 16 bytes and are
    // complete too.
    EXPECT_EQ(at(head, 0, 4), 1160u);
    EXPECT_EQ(at(head, 4, 2), 2u);
    EXPECT_EQ(at(head, 8, 2), 2u);
    EXPECT_EQ(at(head, 12, 2), 1u);
}

#endif

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Only flavour IR3 has integrated-RAID volumes.
#if !defined(QUOVARN_HX_IT)

// A kernel without sysfs: the library tells the SCSI layer itself which
// devices come and go.
class ConfigNoSysfsTest : public ConfigTest {
protected:
    void SetUp() override
    {
        // The base sets the library up while sysfs is present; it disappears just before the test
        // body runs.
        ConfigTest::SetUp();
        HXSystem().setSysfsPresent(false);
    }
};

TEST_F(ConfigNoSysfsTest, DeleteLdRemovesTheVolumeAndAddsItsDrivesBack)
{
    ASSERT_EQ(noData(HX_LD_CMD_TYPE, HX_DELETE_LD, kMirrorTarget), HX_SUCCESS);
    // Each text names host, channel, id and lun. The volume, id 1, leaves before disks A and B
    // return under ids 32 and 33, their handles 0x20 and 0x21.
    EXPECT_EQ(traced("sysfs write "),
              (std::vector<std::string>{
                  "sysfs write path=/proc/scsi/scsi text=scsi_remove-single-device_3_0_1_0\\n",
                  "sysfs write path=/proc/scsi/scsi text=scsi_add-single-device_3_0_32_0\\n",
                  "sysfs write path=/proc/scsi/scsi text=scsi_add-single-device_3_0_33_0\\n",
              }));
}

TEST_F(ConfigNoSysfsTest, AddedVolumeReplacesItsDrivesInTheOsView)
{
    std::vector<std::uint8_t> r = addRecord({{0, {kDiskD, kDiskE}}});
    ASSERT_EQ(add(r), HX_SUCCESS);
    const std::uint8_t target = r[kHead + kArray];
    EXPECT_EQ(target, 2) << "the second volume";
    // The reverse order of a delete: disks D and E, ids 35 and 36, go before the volume with
    // target id 2 appears.
    EXPECT_EQ(traced("sysfs write "),
              (std::vector<std::string>{
                  "sysfs write path=/proc/scsi/scsi text=scsi_remove-single-device_3_0_35_0\\n",
                  "sysfs write path=/proc/scsi/scsi text=scsi_remove-single-device_3_0_36_0\\n",
                  "sysfs write path=/proc/scsi/scsi text=scsi_add-single-device_3_0_2_0\\n",
              }));
}

class ConfigSpareOnlyNoSysfsTest : public ConfigNoSysfsTest {
protected:
    Json machine() const override
    {
        // Handle 34 is 0x22, disk C, in the same state as the mirror machine's hot spare but with
        // no volume beside it.
        return raidMachine(Json::parse(R"({"physDisks": [{"number": 2, "handle": 34, "state": 4}]})"));
    }
};

TEST_F(ConfigSpareOnlyNoSysfsTest, ClearWithoutLdKeepsTheSpares)
{
    // With no LD and no sysfs the clear succeeds without sending a change, unlike the same request
    // in ConfigSpareOnlyTest.
    ASSERT_EQ(noData(HX_CONFIG_CMD_TYPE, HX_CLEAR_CONFIG), HX_SUCCESS);
    EXPECT_TRUE(changes().empty());
    EXPECT_EQ(at(readConfig(), 12, 2), 1u);
}

class ConfigSpareOnlyTest : public ConfigSpareOnlyNoSysfsTest {
protected:
    // Calls ConfigTest::SetUp directly to pass over the parent's, which would take sysfs away; the
    // spare-only machine is still inherited.
    void SetUp() override { ConfigTest::SetUp(); }
};

TEST_F(ConfigSpareOnlyTest, ClearWithSysfsDeletesTheSpares)
{
    ASSERT_EQ(noData(HX_CONFIG_CMD_TYPE, HX_CLEAR_CONFIG), HX_SUCCESS);
    EXPECT_EQ(changes(), std::vector<std::string>{"DELETE_HOT_SPARE"});
    EXPECT_EQ(at(readConfig(), 12, 2), 0u);
    // No LD left: nothing to clear; a volume may be created.
    std::vector<std::uint8_t> ops(4, 0xEE);
    ASSERT_EQ(ldRequest(HX_CONFIG_CMD_TYPE, HX_GET_CONFIG_ALLOWED_OPS, ops), HX_SUCCESS);
    EXPECT_EQ(at(ops, 0, 4), 0x1u);
}

#endif

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

#if !defined(QUOVARN_HX_IT)

// The bundled machine's IR3 HBA: a RAID 1 of slots 0 and 1, a hot spare in
// slot 2, slot 3 unconfigured.
class ConfigBundledTest : public ConfigTest {
protected:
    Json machine() const override
    {
        std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
        std::stringstream text;
        text << in.rdbuf();
        return Json::parse(text.str());
    }
};

TEST_F(ConfigBundledTest, OneMirrorOneSpareAndItsNode)
{
    std::vector<std::uint8_t> list(sizeof(KR_LD_LIST), 0);
    ASSERT_EQ(ldRequest(HX_CTRL_CMD_TYPE, HX_GET_LD_LIST, list), HX_SUCCESS);
    ASSERT_EQ(at(list, 0, 4), 1u);
    // The target id is taken from the LD list and compared below with the configuration and the OS
    // drive map, so the three answers must agree.
    const std::uint8_t target = list[8];

    const std::vector<std::uint8_t> c = readConfig();
    ASSERT_EQ(at(c, 0, 4), kHead + kArray + kLd + kSpare);
    EXPECT_EQ(c[kHead + 8], 2) << "two drives in the array";
    // The slot is the last byte of each 8-byte drive entry, here at offsets 39 and 47 of the
    // array.
    EXPECT_EQ(c[kHead + 32 + 7], 0) << "slot";
    EXPECT_EQ(c[kHead + 40 + 7], 1) << "slot";
    EXPECT_EQ(c[kHead + kArray], target);
    EXPECT_EQ(c[kHead + kArray + 32], 1) << "RAID 1";
    EXPECT_NE(at(c, kHead + kArray + kLd, 2), 0xFFFFu) << "the spare";

    std::vector<std::uint8_t> info(6976, 0);
    ASSERT_EQ(ldRequest(HX_CONFIG_CMD_TYPE, HX_GET_ARRAY_INFO, info, 0), HX_SUCCESS);
    // The size is read from the LD's span and not written as a constant, so the test holds for
    // other drive sizes in the machine file.
    const std::uint64_t span = at(c, kHead + kArray + 72, 8);
    EXPECT_NE(span, 0u);
    EXPECT_EQ(at(info, 288, 8), 2 * span);
    EXPECT_EQ(at(info, 296, 8), 2 * span);
    EXPECT_EQ(at(info, 828, 4), 1u);

    std::vector<std::uint8_t> map(sizeof(HX_LD_OS_MAP), 0);
    ASSERT_EQ(ldRequest(HX_CTRL_CMD_TYPE, HX_GET_LD_OS_DRIVE_MAP, map), HX_SUCCESS);
    ASSERT_EQ(at(map, 0, 4), 1u);
    EXPECT_EQ(at(map, 4, 4), target);
    // rfind with start 0 can match at the beginning alone, so a result of 0 means the name has
    // this prefix.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&map[20])).rfind("/dev/sd", 0), 0u);
}

#endif

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
