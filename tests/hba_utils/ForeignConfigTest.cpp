// The RAID configuration requests and the foreign configuration display
// against the simulated IR3 HBA, the walk's bounds on crafted records, a
// foreign configuration a test puts on drives, and the IT HBA's refusals.

#include "tests/hba_utils/VdFixture.h"

#include "simulator/hba/HbaModel.h"
#include "simulator/hba/RaidModel.h"

namespace quovarn::hbatest {
namespace foreign_config_test {

using vd_fixture::diskAddress;
using vd_fixture::dump;
using vd_fixture::keys;
using vd_fixture::member;
using vd_fixture::VdTest;

// The IT HBA answers the configuration requests with this status, and the refusal test also checks
// that the outputs keep their old values.
constexpr int kInvalidCmd = 0x800E;
// A drive reference of 0xFFFF, shown as DID 65535, gives this row. It is compared as text, so the
// order of the keys counts as well as their values.
constexpr const char* kMissingRow =
    "{\"EID:Slt\":\"-:-\",\"DID\":65535,\"State\":\"Missing\",\"DG\":\"-\",\"Size\":\"-\",\"Intf\":\"-\","
    "\"Med\":\"-\",\"SED\":\"-\",\"PI\":\"-\",\"SeSz\":\"-\",\"Model\":\"-\",\"Sp\":\"-\"}";

// vol0 (A, B), the active hot spare F, C and D free, and the foreign
// configuration 2: a RAID 1E "guest" of G, a missing drive and H, with E
// its hot spare.
Json foreignRaid()
{
    // Volume members are physical disk numbers, not handles: 6, 7 and 8 are G, the missing drive
    // and H. A configNum of 2 ties the guest volume and spare 9 together, while spare 5 has none
    // and so belongs to the active configuration. Handles count from 0x20 for disk A, which makes
    // 36 disk E.
    return Json::parse(R"({
      "physDisks": [{"number": 0, "handle": 32}, {"number": 1, "handle": 33},
                    {"number": 5, "handle": 37, "state": 4, "hotSparePool": 1},
                    {"number": 6, "handle": 38}, {"number": 7, "missing": true}, {"number": 8, "handle": 39},
                    {"number": 9, "handle": 36, "state": 4, "configNum": 2}],
      "volumes": [{"type": 2, "members": [0, 1], "name": "vol0"},
                  {"type": 1, "members": [6, 7, 8], "name": "guest", "state": 4, "statusFlags": "0x14",
                   "inactiveStatus": 2, "configNum": 2}]
    })");
}

// Each test starts from the machine above. The helpers ask the IR3 HBA through the same calls that
// are under test, so device ids and expected drive rows are looked up and not written down as
// constants.
class ForeignConfig : public VdTest {
protected:
    Json machine() const override { return vd_fixture::raidHba(foreignRaid()); }

    // The count starts as 0xEEEE, so a call that succeeds without writing it cannot pass for a
    // count of 0 or 1.
    std::uint16_t scan()
    {
        HX_FOREIGN_SCAN s{};
        std::uint16_t count = 0xEEEE;
        EXPECT_EQ(ITUtils::getForeignCfgCount(16, ir3Id, &count, &s), 0);
        return count;
    }
    // The IR3 HBA's device id of the disk of a handle.
    std::uint16_t deviceOfHandle(std::uint16_t handle)
    {
        HX_PD_LIST_BUFFER list{};
        EXPECT_EQ(ITUtils::GetPdList(16, ir3Id, &list), 0);
        // The list is matched by SAS address because the caller has just a handle: 0x24 becomes
        // disk 4, whose address text is read as hexadecimal.
        for (std::uint32_t i = 0; i < list.header.count; ++i)
            if (list.entries[i].sasAddr[0] == std::stoull(diskAddress(handle - 0x20), nullptr, 16))
                return list.entries[i].deviceId;
        ADD_FAILURE() << "no disk " << handle;
        return 0xFFFF;
    }
    // The expected row comes from the drive query itself, so a drive in the foreign list must read
    // exactly as it does when it is queried alone.
    std::string rowOf(std::uint16_t deviceId)
    {
        json::Object row;
        bool isEnclosure = false;
        std::uint64_t identifier = 0;
        ITUtils::hxGetPdInfo(16, ir3Id, deviceId, row, isEnclosure, identifier);
        return dump(row);
    }
};

TEST_F(ForeignConfig, TheForeignListWithTheMissingDrive)
{
    ASSERT_EQ(scan(), 1);
    ASSERT_EQ(kept(4, 3).size(), 1u);
    EXPECT_EQ(kept(4, 3)[0].dataSize, 196u);

    requests.clear();
    json::Object out;
    // The 4 is also the command code of the request, as the reads kept below show; the preview
    // test passes 5 in the same place. The last argument adds the drive list to the VD list.
    ASSERT_EQ(ITUtils::readForeignConfig(16, ir3Id, out, 4, true), 0);
    // The size first (872 bytes), then the whole record of one array, one
    // LD and one spare.
    const std::vector<HX_LIB_REQUEST> reads = kept(4, 4);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].dataSize, 872u);
    // The parts are a 32-byte header, 288 bytes per array, 256 per LD and 40 per spare, 616 in
    // all. The second read asks for this exact size even though the first buffer of 872 bytes was
    // larger.
    EXPECT_EQ(reads[1].dataSize, 32u + 288u + 256u + 40u);
    EXPECT_EQ(reads[1].deviceId, 0);

    EXPECT_EQ(keys(out), (std::vector<std::string>{"Foreign VD List", "Legacy Message", "Foreign Drive List",
                                                   "Legacy Message"}));
    EXPECT_EQ(dump(member(out, "Foreign VD List")),
              "[{\"VD\":\"2\",\"TYPE\":\"RAID1E\",\"State\":\"Dgrd\",\"Access\":\"RW\",\"Consist\":\"No\","
              "\"Cache\":\"NRWTD\",\"Name\":\"guest\"}]");
    // The order of the rows is fixed: the array's drives in member order, with the gap in its
    // place, and then the spare E.
    const std::string rows = dump(member(out, "Foreign Drive List"));
    EXPECT_EQ(rows, "[" + rowOf(deviceOfHandle(vd_fixture::kDiskG)) + "," + kMissingRow + "," +
                        rowOf(deviceOfHandle(vd_fixture::kDiskH)) + "," + rowOf(deviceOfHandle(0x24)) + "]");
    EXPECT_NE(rows.find("\"Model\":\"SIMRAID6"), std::string::npos) << rows;
    // Both lists are followed by a member of the same name, so a lookup by name cannot tell the
    // two legends apart. The loop collects them in order, the VD legend before the drive legend.
    std::vector<std::string> legends;
    for (auto it = out.Begin(); it != out.End(); ++it)
        if ((*it).name == "Legacy Message")
            legends.push_back(static_cast<const json::String&>((*it).element).Value());
    EXPECT_EQ(legends, (std::vector<std::string>{ITUtils::getVdLegend(), ITUtils::getPdLegend()}));
}

TEST_F(ForeignConfig, WithoutAllAndThePreviewOfAnImport)
{
    ASSERT_EQ(scan(), 1);
    json::Object out;
    ASSERT_EQ(ITUtils::readForeignConfig(16, ir3Id, out, 4, false), 0);
    EXPECT_EQ(keys(out), (std::vector<std::string>{"Foreign VD List", "Legacy Message"}));

    json::Object preview;
    requests.clear();
    ASSERT_EQ(ITUtils::readForeignConfig(16, ir3Id, preview, 5, false), 0);
    ASSERT_EQ(kept(4, 5).size(), 2u);
    EXPECT_EQ(keys(preview), (std::vector<std::string>{"Foreign VD List", "Legacy Message"}));
    // The preview shows the state after an import, so the native vol0 appears next to guest,
    // whereas code 4 lists guest alone.
    const std::string vds = dump(member(preview, "Foreign VD List"));
    EXPECT_NE(vds.find("\"Name\":\"vol0\""), std::string::npos) << vds;
    EXPECT_NE(vds.find("\"Name\":\"guest\""), std::string::npos) << vds;
    EXPECT_EQ(vds.find("Size"), std::string::npos);
}

TEST_F(ForeignConfig, ImportMakesTheVolumeAndItsSpareNative)
{
    ASSERT_EQ(scan(), 1);
    requests.clear();
    ASSERT_EQ(ITUtils::importForeignCfg(16, ir3Id, 0), 0);
    ASSERT_EQ(kept(4, 6).size(), 1u);
    EXPECT_EQ(kept(4, 6)[0].deviceId, 0);
    EXPECT_EQ(kept(4, 6)[0].pData, nullptr);
    // The foreign volume has handle 0x03FE and vol0 has 0x03FF, so this match proves that the
    // import activated guest.
    EXPECT_EQ(mpiWith({"raidaction=ACTIVATE_VOLUME", "voldevhandle=0x03FE"}).size(), 1u);
    EXPECT_EQ(targets().size(), 2u);
    EXPECT_EQ(scan(), 0);
    // The spare belongs to the active configuration now, in the saved state too.
    sim::Json state = sim::machineToJson(sim::Simulator::instance().machine());
    // The state is built in two steps: the machine first, then the HBA side added to the same
    // object. Without the second call the RAID data checked below would not be up to date.
    sim::hbaSideToJson(sim::Simulator::instance().hbaSide(), state);
    for (const sim::Json& d : state["hbas"][1]["raid"]["physDisks"])
        EXPECT_FALSE(d.contains("configNum")) << d.dump();
    // An index beyond the scanned count is the library's to refuse.
    EXPECT_EQ(ITUtils::importForeignCfg(16, ir3Id, 1), 0x8019);
}

TEST_F(ForeignConfig, ClearReturnsTheDrivesAndTheSpare)
{
    ASSERT_EQ(scan(), 1);
    requests.clear();
    ASSERT_EQ(ITUtils::clearForeignCfg(16, ir3Id, 0), 0);
    ASSERT_EQ(kept(4, 7).size(), 1u);
    EXPECT_EQ(mpiWith({"raidaction=DELETE_VOLUME", "voldevhandle=0x03FE"}).size(), 1u);
    EXPECT_EQ(scan(), 0);
    // The machine starts with seven physical disk entries. Clearing drops guest's three, the
    // missing one included, and its spare E, which leaves three.
    const sim::RaidModel& raid = sim::Simulator::instance().hbaSide().findIoc(1)->raid;
    EXPECT_EQ(raid.physDisks.size(), 3u) << "vol0's two disks and the active spare stay";
    json::Object out;
    EXPECT_NE(ITUtils::readForeignConfig(16, ir3Id, out, 4, true), 0);
    EXPECT_TRUE(out.Empty());
}

TEST_F(ForeignConfig, TheWalkStaysInsideTheRecord)
{
    // Records of missing drives only: no drive record is read.
    auto build = [](std::uint32_t totalSize, std::uint16_t arrays, std::uint16_t lds, std::uint16_t spares,
                    std::uint8_t drivesPerArray, std::size_t bytes) {
        // The buffer length and the size stated in the header are set apart from each other, so a
        // case can make either one the limit.
        std::vector<std::uint8_t> r(bytes, 0);
        HX_CONFIG_DATA h{};
        h.size = totalSize;
        h.arrayCount = arrays;
        h.logDrvCount = lds;
        h.sparesCount = spares;
        // The copy is limited to the buffer because the last check asks for 31 bytes, one fewer
        // than the header has.
        std::memcpy(r.data(), &h, std::min(sizeof h, bytes));
        for (std::size_t a = 0; a < arrays && 32 + (a + 1) * 288 <= bytes; ++a) {
            // Within an array, byte 8 holds the drive count and the references start at byte 32, 8
            // bytes each. Thirty-two of them fill the array to its 288 bytes, so a count of 40
            // would run into the LD behind it if the walk believed it.
            r[32 + a * 288 + 8] = drivesPerArray;
            for (std::size_t j = 0; j < 32; ++j)
                r[32 + a * 288 + 32 + 8 * j] = r[32 + a * 288 + 33 + 8 * j] = 0xFF;
        }
        return r;
    };
    struct Case {
        std::uint32_t totalSize;
        std::uint16_t arrays, lds, spares;
        std::uint8_t drives;
        std::size_t bytes;
        std::size_t vdRows, driveRows;
    };
    // The walk has to stop at the smaller of the stated size and the bytes given. In the third
    // case the second array would end at 32 + 2 * 288 = 608, beyond 576, so the LD is not reached
    // and three drive rows remain. In the sixth, the spare needs 616 bytes and 615 are there.
    const Case cases[] = {
        {576, 1, 1, 0, 3, 576, 1, 3},           // whole: one array, one LD
        {576, 1, 1, 0, 40, 576, 1, 32},         // at most 32 drive references
        {576, 2, 1, 0, 3, 576, 0, 3},           // the second array runs past the record: the walk ends
        {32 + 288, 1, 1, 0, 3, 576, 0, 3},      // the total size ends before the LD
        {100000, 1, 1, 0, 3, 400, 0, 3},        // the bytes read end before the LD
        {576 + 40, 1, 1, 1, 3, 576 + 39, 1, 3}, // a spare cut short
        {20, 1, 1, 0, 3, 576, 0, 0},            // a total size inside the header
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> r = build(c.totalSize, c.arrays, c.lds, c.spares, c.drives, c.bytes);
        json::Object out;
        ITUtils::printForeignConfigData(16, ir3Id, r.data(), static_cast<std::uint32_t>(r.size()), out, true);
        // A list without rows is left out of the output altogether, so it must not be looked up
        // when zero rows are expected.
        const std::size_t vds = c.vdRows == 0 ? 0 : static_cast<const json::Array&>(member(out, "Foreign VD List")).Size();
        const std::size_t drives =
            c.driveRows == 0 ? 0 : static_cast<const json::Array&>(member(out, "Foreign Drive List")).Size();
        EXPECT_EQ(vds, c.vdRows) << c.totalSize << " " << c.arrays << " " << c.bytes;
        EXPECT_EQ(drives, c.driveRows) << c.totalSize << " " << c.arrays << " " << c.bytes;
        // Each list that is present brings two members, itself and its legend.
        EXPECT_EQ(out.Size(), (c.vdRows != 0 ? 2u : 0u) + (c.driveRows != 0 ? 2u : 0u));
        if (c.driveRows != 0) {
            EXPECT_EQ(dump(static_cast<const json::Array&>(member(out, "Foreign Drive List"))[0]), kMissingRow);
        }
    }
    // Fewer bytes than a header: nothing at all.
    json::Object out;
    const std::vector<std::uint8_t> r = build(576, 1, 1, 0, 3, 31);
    ITUtils::printForeignConfigData(16, ir3Id, r.data(), 31, out, true);
    EXPECT_TRUE(out.Empty());
    // This covers all the cases above as well: walking a record of missing drives sends no request
    // to the library.
    EXPECT_TRUE(requests.empty());
}

TEST_F(ForeignConfig, EightSparesAreReadWholeBySecondRequest)
{
    // One array (a missing drive), one LD and eight spares: 896 bytes.
    const std::uint32_t total = 32 + 288 + 256 + 8 * 40;
    const std::uint16_t spare = deviceOfHandle(0x22);
    g_standIn = [&](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        requests.push_back(*r);
        if (r->cmdType != 4 || r->cmd != 4)
            return std::nullopt;
        std::memset(r->pData, 0, r->dataSize);
        HX_CONFIG_DATA h{};
        h.size = total;
        h.arrayCount = h.logDrvCount = 1;
        h.sparesCount = 8;
        std::memcpy(r->pData, &h, sizeof h);
        // The first buffer of 872 bytes is 24 too short, so it gets a header that states 896 and
        // nothing more. The reader must take the size from there and ask again, and that second
        // request gets the body.
        if (r->dataSize >= total) {
            // The array starts at 32, the LD at 320 and the spares at 576, 40 bytes apart, each
            // beginning with its device id. The name needs no terminator of its own because the
            // buffer was zeroed first.
            r->pData[32 + 8] = 1;
            r->pData[32 + 32] = r->pData[32 + 33] = 0xFF;
            r->pData[32 + 288 + 32] = 1; // RAID 1
            std::memcpy(r->pData + 32 + 288 + 4, "eight", 5);
            for (int s = 0; s < 8; ++s)
                std::memcpy(r->pData + 32 + 288 + 256 + 40 * s, &spare, 2);
        }
        return 0u;
    };
    json::Object out;
    ASSERT_EQ(ITUtils::readForeignConfig(16, ir3Id, out, 4, true), 0);
    ASSERT_EQ(kept(4, 4).size(), 2u);
    EXPECT_EQ(kept(4, 4)[0].dataSize, 872u);
    EXPECT_EQ(kept(4, 4)[1].dataSize, 896u);
    // One missing drive and eight spares make nine rows, so index 8 below is the last spare. The
    // same drive is used for all eight.
    EXPECT_EQ(static_cast<const json::Array&>(member(out, "Foreign Drive List")).Size(), 9u);
    EXPECT_EQ(dump(member(out, "Foreign VD List")),
              "[{\"VD\":\"0\",\"TYPE\":\"RAID1\",\"State\":\"OfLn\",\"Access\":\"RW\",\"Consist\":\"No\","
              "\"Cache\":\"NRWTD\",\"Name\":\"eight\"}]");
    const std::string last = dump(static_cast<const json::Array&>(member(out, "Foreign Drive List"))[8]);
    EXPECT_EQ(last, rowOf(spare));
}

TEST_F(ForeignConfig, ThinRequestsCarryTheirFields)
{
    struct Case {
        const char* name;
        std::function<int()> call;
        int type, code;
        // These are the expected deviceId and targetId fields. Their use depends on the call: for
        // a VD the sequence number goes first and the target second, so deleteLD with 0x2A and
        // 0x1234 gives 0x1234, 0x2A. For a drive the id goes first, cut to its low byte, so 0x1A5
        // becomes 0xA5. The foreign calls put their index first.
        std::uint16_t at8, at10;
    };
    const std::uint32_t c = ir3Id;
    const Case cases[] = {
        {"deleteLD", [c] { return ITUtils::deleteLD(16, c, 0x2A, 0x1234); }, 3, 3, 0x1234, 0x2A},
        {"startCCOnVD", [c] { return ITUtils::startCCOnVD(16, c, 0x2B, 0x0102); }, 3, 6, 0x0102, 0x2B},
        {"stopCCOnVD", [c] { return ITUtils::stopCCOnVD(16, c, 0x2C, 0xFFFF); }, 3, 7, 0xFFFF, 0x2C},
        {"makeDriveOnline", [c] { return ITUtils::makeDriveOnline(16, c, 0x1A5, 0x2222); }, 2, 1, 0xA5, 0x2222},
        {"makeDriveOffline", [c] { return ITUtils::makeDriveOffline(16, c, 0x0007, 0x0003); }, 2, 2, 7, 3},
        {"makeHotspare", [c] { return ITUtils::makeHotspare(16, c, 0x00FE, 0x4321); }, 2, 10, 0xFE, 0x4321},
        {"removeHotspare", [c] { return ITUtils::removeHotspare(16, c, 0xFF01, 9); }, 2, 13, 1, 9},
        {"clearConfiguration", [c] { return ITUtils::clearConfiguration(16, c); }, 4, 2, 0, 0},
        {"importForeignCfg", [c] { return ITUtils::importForeignCfg(16, c, 5); }, 4, 6, 5, 0},
        {"clearForeignCfg", [c] { return ITUtils::clearForeignCfg(16, c, 7); }, 4, 7, 7, 0},
    };
    for (const Case& k : cases) {
        requests.clear();
        // Every request is answered here, so no volume or drive is changed, and the unusual status
        // shows that each call hands the library's result back unaltered.
        g_standIn = [this](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
            requests.push_back(*r);
            return 0x8123u;
        };
        EXPECT_EQ(k.call(), 0x8123) << k.name;
        ASSERT_EQ(requests.size(), 1u) << k.name;
        const HX_LIB_REQUEST& r = requests[0];
        EXPECT_EQ(r.cmdType, k.type) << k.name;
        EXPECT_EQ(r.cmd, k.code) << k.name;
        EXPECT_EQ(r.ctrlId, ir3Id) << k.name;
        EXPECT_EQ(r.deviceId, k.at8) << k.name;
        EXPECT_EQ(r.targetId, k.at10) << k.name;
        EXPECT_EQ(r.dataSize, 0u) << k.name;
        EXPECT_EQ(r.pData, nullptr) << k.name;
        const std::uint8_t zero[12] = {};
        EXPECT_EQ(std::memcmp(r.cmdParam_1b, zero, sizeof zero), 0) << k.name;
    }
    std::vector<std::uint8_t> config(872, 0xEE);
    requests.clear();
    EXPECT_EQ(ITUtils::getConfigDataInfo(16, ir3Id, config.data(), 872), 0x8123);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].cmdType, 4);
    EXPECT_EQ(requests[0].cmd, 0);
    EXPECT_EQ(requests[0].dataSize, 872u);
}

TEST_F(ForeignConfig, RequestsReachTheVolumeAndTheDrive)
{
    const std::vector<std::uint8_t> t = targets();
    ASSERT_EQ(t.size(), 1u);
    HX_LD_INFO ld{};
    // The start, stop and delete requests below carry the sequence number read here, and the one
    // reading serves for all three.
    ASSERT_EQ(ITUtils::getLdInfo(16, ir3Id, t[0], &ld), 0);
    ASSERT_EQ(ITUtils::startCCOnVD(16, ir3Id, t[0], ld.head.seqNum), 0);
    EXPECT_EQ(mpiWith({"raidaction=START_RAID_FUNCTION", "voldevhandle=0x03FF", "actiondataword=0x00000002"}).size(),
              1u);
    ASSERT_EQ(ITUtils::stopCCOnVD(16, ir3Id, t[0], ld.head.seqNum), 0);
    EXPECT_EQ(mpiWith({"raidaction=STOP_RAID_FUNCTION", "voldevhandle=0x03FF"}).size(), 1u);
    // The caller passes a device id, but the message to the HBA must carry the drive's handle,
    // 0x0022.
    ASSERT_EQ(ITUtils::makeHotspare(16, ir3Id, deviceOfHandle(0x22), 0), 0);
    EXPECT_EQ(mpiWith({"raidaction=CREATE_HOT_SPARE", "actiondataword=0x0022"}).size(), 1u);
    ASSERT_EQ(ITUtils::deleteLD(16, ir3Id, t[0], ld.head.seqNum), 0);
    EXPECT_EQ(mpiWith({"raidaction=DELETE_VOLUME", "voldevhandle=0x03FF"}).size(), 1u);
    EXPECT_TRUE(targets().empty());
}

TEST_F(ForeignConfig, TheItHbaRefusesEveryConfigurationRequest)
{
    // The outputs start with marked values, so the checks after each call show that a refused
    // request leaves them alone.
    std::uint16_t count = 0xABCD;
    HX_FOREIGN_SCAN s{};
    EXPECT_EQ(ITUtils::getForeignCfgCount(15, itId, &count, &s), kInvalidCmd);
    EXPECT_EQ(count, 0xABCD);
    std::uint32_t size = 0xABCDEF;
    EXPECT_EQ(ITUtils::getForeignConfigSize(15, itId, &size, 4), kInvalidCmd);
    EXPECT_EQ(size, 0xABCDEFu);
    json::Object out;
    EXPECT_EQ(ITUtils::readForeignConfig(15, itId, out, 4, true), kInvalidCmd);
    EXPECT_TRUE(out.Empty());
    std::vector<std::uint8_t> config(872, 0);
    EXPECT_EQ(ITUtils::getConfigDataInfo(15, itId, config.data(), 872), kInvalidCmd);
    EXPECT_EQ(ITUtils::clearConfiguration(15, itId), kInvalidCmd);
    EXPECT_EQ(ITUtils::importForeignCfg(15, itId, 0), kInvalidCmd);
    EXPECT_EQ(ITUtils::clearForeignCfg(15, itId, 0), kInvalidCmd);
    EXPECT_EQ(ITUtils::deleteLD(15, itId, 0, 0), kInvalidCmd);
    EXPECT_EQ(ITUtils::startCCOnVD(15, itId, 0, 0), kInvalidCmd);
    EXPECT_EQ(ITUtils::makeDriveOnline(15, itId, 0, 0), kInvalidCmd);
    EXPECT_EQ(ITUtils::makeHotspare(15, itId, 0, 0), kInvalidCmd);
    EXPECT_TRUE(seen("IR3").empty());
}

// A foreign configuration a test puts on free drives is kept by the state
// until it is cleared.
class AddedForeignConfig : public VdTest {};

TEST_F(AddedForeignConfig, KeptAcrossRunsUntilCleared)
{
    sim::Simulator& s = sim::Simulator::instance();
    // The new volume has one real drive and one gap, and disk 7 becomes its spare. The two calls
    // after it must throw: disk 7 is already taken, and the HBA with index 0 does not accept a
    // configuration.
    sim::addForeignConfiguration(
        s, 1,
        Json::parse("{\"volumes\": [{\"type\": 2, \"name\": \"added\", \"drives\": [\"" + diskAddress(6) +
                    "\", \"missing\"]}], \"spares\": [\"" + diskAddress(7) + "\"]}"));
    EXPECT_THROW(sim::addForeignConfiguration(s, 1, Json::parse("{\"spares\": [\"" + diskAddress(7) + "\"]}")),
                 std::invalid_argument);
    EXPECT_THROW(sim::addForeignConfiguration(s, 0, Json::parse("{}")), std::invalid_argument);

    // The state is built afresh on each call, so it can be compared before the reload, after it
    // and after the clearing.
    const auto saved = [&] {
        sim::Json state = sim::machineToJson(s.machine());
        sim::hbaSideToJson(s.hbaSide(), state);
        return state;
    };
    sim::Json state = saved();
    const sim::Json& disks = state["hbas"][1]["raid"]["physDisks"];
    std::size_t missing = 0, foreignSpares = 0;
    for (const sim::Json& d : disks) {
        missing += d.value("missing", false) ? 1 : 0;
        // A spare counts as foreign when it has a configNum and state 4. The number alone is not
        // enough, since the state tells a hot spare from other disks.
        foreignSpares += d.contains("configNum") && d["state"] == 4 ? 1 : 0;
    }
    EXPECT_EQ(missing, 1u);
    EXPECT_EQ(foreignSpares, 1u);

    // The next run loads it again and finds it.
    useMachine(state);
    // Saving again straight after loading must give the same RAID data, or a foreign configuration
    // would change from run to run.
    EXPECT_EQ(saved()["hbas"][1]["raid"], state["hbas"][1]["raid"]);
    HX_FOREIGN_SCAN scanned{};
    std::uint16_t count = 0;
    ASSERT_EQ(ITUtils::getForeignCfgCount(16, ir3Id, &count, &scanned), 0);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(ITUtils::clearForeignCfg(16, ir3Id, 0), 0);
    const sim::Json after = saved()["hbas"][1]["raid"];
    // The added volume is gone with its drive, its gap and its spare, while the machine's own two
    // volumes and six physical disks stay.
    EXPECT_EQ(after["volumes"].size(), 2u);
    EXPECT_EQ(after["physDisks"].size(), 6u) << after.dump();
}

} // namespace foreign_config_test
} // namespace quovarn::hbatest
