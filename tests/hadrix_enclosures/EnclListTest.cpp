// Enclosure lists through request 1/5: the plain and the extended list,
// slot counts and offsets from the SES pages, the drives at their slots,
// connector matching, positions, and a controller without enclosures.

#include <string>
#include <vector>

#include "hadrix/enclosures/HxEnclList.h"
#include "tests/hadrix_enclosures/EnclFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// The first slot is 4 and the six drives sit in slots 4 to 9, so a table indexed from the slot
// offset differs from one indexed by the slot itself. That makes the two flavours' layouts
// distinguishable.
class ListTest : public EnclTest {
protected:
    Json enclosureMembers() const override { return {{"startSlot", 4}, {"level", 3}}; }
    std::vector<std::uint16_t> driveSlots() const override { return {4, 5, 6, 7, 8, 9}; }
    // Status byte 1: UNRECOV and CRIT.
    Json sesContent() const override
    {
        // Both bits are set, yet the lists are expected to show 1, not 3, in their status byte.
        Json ses = defaultSes();
        ses["statusByte1"] = 3;
        return ses;
    }

    static Answer plainList() { return send(HX_CTRL_CMD_TYPE, HX_GET_ENCL_LIST, 0, sizeof(HX_ENCL_LIST)); }
    // The trailing 1 becomes cmdParam_1b[0], which selects the extended list. The size stays with
    // the caller because the first pass has to learn it.
    static Answer extendedList(std::uint32_t size) { return send(HX_CTRL_CMD_TYPE, HX_GET_ENCL_LIST, 0, size, {}, 1); }
    // Ids are looked up by SAS address, in the order of driveSlots(), so ids[0] belongs to slot 4
    // and ids[5] to slot 9. A missing drive fails in idOf(); its 0xFFFF alone would look like an
    // empty slot.
    std::vector<std::uint16_t> driveIds() const
    {
        std::vector<std::uint16_t> ids;
        for (std::uint16_t slot : driveSlots())
            ids.push_back(idOf(kDriveAddress + slot));
        return ids;
    }
};

TEST_F(ListTest, ThePlainListNamesTheEnclosureItsCountsAndItsDrives)
{
    const Answer a = plainList();
    ASSERT_EQ(a.result, HX_SUCCESS);
    EXPECT_EQ(a.at(0, 4), 1u);
    // The first entry follows the 8-byte list header; the offsets below count from it.
    const std::size_t e = 8;
    EXPECT_EQ(a.at(e, 2), sepId());
    EXPECT_EQ(a.data[e + 3], 12);                                      // slots
    EXPECT_EQ(std::vector<std::uint8_t>(a.data.begin() + e + 4, a.data.begin() + e + 9),
              (std::vector<std::uint8_t>{2, 3, 2, 1, 1}));              // supplies, fans, sensors, alarm, SIM
    EXPECT_EQ(a.data[e + 9], 1);                                        // UNRECOV
    EXPECT_EQ(a.data[e + 10], 2);                                       // SES
    EXPECT_EQ(a.data[e + 12], 3);                                       // EnclosureLevel
    EXPECT_EQ(a.data[e + 14], kIsIT ? 4 : 0);                           // slot offset
    EXPECT_EQ(a.data[e + 15], 6);                                       // drives
    const std::vector<std::uint16_t> ids = driveIds();
    for (std::size_t s = 0; s < 64; ++s) {
        // IT places a drive at its slot minus the offset, IR3 at its slot.
        const std::size_t first = kIsIT ? 0 : 4;
        // The drive of slot 5 is ids[1]: IT lists it at index 1, IR3 at index 5. The other places
        // hold 0xFFFF, including those past the enclosure's 12 slots, since the plain entry has
        // room for 64 ids.
        const std::uint16_t expected = s >= first && s < first + 6 ? ids[s - first] : 0xFFFF;
        EXPECT_EQ(a.at(e + 16 + 2 * s, 2), expected) << s;
    }
    if (kIsIT) {
        // This byte is the connector index that ConnectorTest examines; 0xFF means none was
        // matched.
        EXPECT_EQ(a.data[e + 13], 0xFF);
    }
}

TEST_F(ListTest, TheExtendedListTakesTwoPasses)
{
    // 40 bytes is the smallest buffer accepted here: 8 of header, 30 of fixed entry and 2 for one
    // slot id. The answer still reports the full size, 8 + 30 + 24 = 62.
    const Answer head = extendedList(40);
    ASSERT_EQ(head.result, HX_SUCCESS);
    const std::uint32_t total = 8 + 30 + 2 * 12;
    EXPECT_EQ(head.at(0, 4), total);
    EXPECT_EQ(head.at(4, 4), 1u);
    EXPECT_EQ(head.at(8, 4), 30u + 24);
    EXPECT_EQ(head.at(8 + 6, 2), sepId());
    EXPECT_EQ(head.at(8 + 8, 2), 12u);

    // send() fills the buffer with 0xA5 first, so ten spare bytes reveal a write past the 62 that
    // belong to the list.
    const Answer all = extendedList(total + 10);
    ASSERT_EQ(all.result, HX_SUCCESS);
    EXPECT_EQ(all.data[total], 0xA5); // nothing behind totalSize
    const std::size_t e = 8;
    EXPECT_EQ(std::vector<std::uint8_t>(all.data.begin() + e + 11, all.data.begin() + e + 18),
              (std::vector<std::uint8_t>{2, 3, 2, 1, 1, 1, 2}));
    EXPECT_EQ(all.data[e + 19], 3); // position
    EXPECT_EQ(all.data[e + 21], 5); // managed by the IOC through SES
    EXPECT_EQ(all.at(e + 26, 2), kIsIT ? 4u : 0u);
    EXPECT_EQ(all.at(e + 28, 2), 6u);
    const std::vector<std::uint16_t> ids = driveIds();
    // Unlike the plain list's fixed 64 places, this table is only as long as the slot count.
    for (std::size_t s = 0; s < 12; ++s) {
        const std::size_t first = kIsIT ? 0 : 4;
        const std::uint16_t expected = s >= first && s < first + 6 ? ids[s - first] : 0xFFFF;
        EXPECT_EQ(all.at(e + 30 + 2 * s, 2), expected) << s;
    }
    EXPECT_EQ(send(HX_CTRL_CMD_TYPE, HX_GET_ENCL_LIST, 0, 39, {}, 1).result, HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(send(HX_CTRL_CMD_TYPE, HX_GET_ENCL_LIST, 0, 4615).result, HX_ERR_INCORRECT_DATA_SIZE);
}

TEST_F(ListTest, TheSlotCountComesFromTheAdditionalElementStatusPage)
{
    if (!kIsIT)
        GTEST_SKIP() << "flavour IR3 counts slots from the configuration page";
    // The outputs start at values other than the expected ones, so a call that leaves them alone
    // fails the checks.
    std::uint8_t found = 7;
    std::uint16_t offset = 0;
    // The table has 12 places but the call is told 3, so an id written beyond its room shows up in
    // the fourth.
    std::vector<std::uint16_t> table(12, 0xFFFF);
    HX_ENCL_PD_LIST drives;
    // The drive list is fetched before the trace is cleared, which keeps its requests out of the
    // exact command sequence below.
    ASSERT_EQ(GetPDList(kCacheCtrl, sizeof drives, reinterpret_cast<std::uint8_t*>(&drives)), HX_SUCCESS);
    clearTrace();
    EXPECT_EQ(GetEnclSlotCount(kCacheCtrl, sepId(), nullptr, &found, &offset, table.data(), 3, &drives), 12u);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(offset, 4);
    // The table takes no more ids than its room.
    const std::vector<std::uint16_t> ids = driveIds();
    EXPECT_EQ(std::vector<std::uint16_t>(table.begin(), table.begin() + 4),
              (std::vector<std::uint16_t>{ids[0], ids[1], ids[2], 0xFFFF}));
    // In 1c010a080000, 1c is RECEIVE DIAGNOSTIC RESULTS, 0a the page and 0800 a length of 2048
    // bytes. The configuration page (01) is read both before and after page 0a, and the comparison
    // fixes that order.
    EXPECT_EQ(cdbs(), (std::vector<std::string>{"1c0100080000", "1c0101080000", "1c010a080000", "1c0101080000"}));
}

// An enclosure whose SEP is driven by the IOC's SGPIO: no SES device.
class SgpioTest : public EnclTest {
protected:
    // A null value makes enclosures() leave out the "ses" member.
    Json sesContent() const override { return Json(); }
    Json enclosureMembers() const override { return {{"managementType", 2}, {"numSlots", 8}}; }
};

TEST_F(SgpioTest, AnSgpioEnclosureTakesNumSlotsWithoutAnSesRead)
{
    // Looked up before the trace is cleared, so that the empty command list speaks for the slot
    // count alone.
    const std::uint16_t sep = sepId();
    clearTrace();
    std::uint8_t found = 1;
    std::uint16_t offset = 0;
    // Without a table or drive list the count is still returned; the offset comes back as 0xFFFF
    // because no SES page supplied one.
    EXPECT_EQ(GetEnclSlotCount(kCacheCtrl, sep, nullptr, &found, &offset, nullptr, 0, nullptr), 8u);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(offset, 0xFFFF);
    EXPECT_TRUE(cdbs().empty());
}

// The controller connector of the enclosure: "0   " on the device page
// against manufacturing text "0" with the receptacle of the parameter.
class ConnectorTest : public EnclTest, public ::testing::WithParamInterface<int> {
protected:
    Json enclosureMembers() const override { return {{"managementType", 4}}; }
    // Handle 0x20 is the first drive's, as the fixture numbers drives from there.
    Json sepMembers() const override { return {{"fields", {{"ConnectorName", "0   "}, {"ParentDevHandle", 0x20}}}}; }
    Json devices() const override
    {
        Json d = EnclTest::devices();
        // Element 0 is the SEP, so element 1 is the drive with handle 0x20 that the SEP names as
        // its parent. Both carry the same padded connector name.
        d[1]["fields"]["ConnectorName"] = "0   ";
        return d;
    }
    Json machine() const override
    {
        Json m = EnclTest::machine();
        m["hbas"][kPhyIoc]["connectors"] =
            Json::array({{{"name", "0"}, {"receptacleId", GetParam()}, {"phys", {0, 1, 2, 3}}}});
        return m;
    }
};

TEST_P(ConnectorTest, TheConnectorIndexIsTheReceptacleMinusOne)
{
    const Answer a = send(HX_CTRL_CMD_TYPE, HX_GET_ENCL_LIST, 0, sizeof(HX_ENCL_LIST));
    ASSERT_EQ(a.result, HX_SUCCESS);
    const int receptacle = GetParam();
    // Receptacle 3 gives index 2; 9 and 0 fall outside 1 to 8 and give 0xFF.
    EXPECT_EQ(a.data[8 + 13], receptacle >= 1 && receptacle <= 8 ? receptacle - 1 : 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Receptacles, ConnectorTest, ::testing::Values(3, 9, 0));

// The enclosure's OEM value is still being collected at the first reads.
class OemTest : public EnclTest {
protected:
    // The level of 2 differs from the OEM value of 7, so the position byte shows which was used.
    // Collecting ends after 2 seconds, within the 5-second wait.
    Json enclosureMembers() const override
    {
        return {{"flags", 0x80}, {"oemRd", 7}, {"level", 2}, {"collectingSeconds", 2}};
    }
};

TEST_F(OemTest, TheOemValueIsReadAgainAfterFiveSimulatedSeconds)
{
    const double before = simSeconds();
    const Answer a = send(HX_CTRL_CMD_TYPE, HX_GET_ENCL_LIST, 0, 4096, {}, 1);
    ASSERT_EQ(a.result, HX_SUCCESS);
    EXPECT_EQ(a.data[8 + 19], 7);
    // IT took the value when it built its cache; IR3 waits here and then
    // reports the enclosure as SES with no kind.
    EXPECT_EQ(a.data[8 + 21], kIsIT ? 5 : 0);
    EXPECT_EQ(a.data[8 + 17], 2);
    if (!kIsIT) {
        EXPECT_GE(simSeconds() - before, 5.0);
    }
}

// Derives from CacheTest directly, since EnclTest would add its enclosure; the requests are
// therefore built by hand.
class NoEnclosureTest : public CacheTest {};

TEST_F(NoEnclosureTest, AControllerWithoutEnclosuresListsNone)
{
    std::vector<std::uint8_t> plain(sizeof(HX_ENCL_LIST), 0xA5), ext(64, 0xA5);
    HX_LIB_REQUEST r{};
    r.cmdType = HX_CTRL_CMD_TYPE;
    r.cmd = HX_GET_ENCL_LIST;
    r.ctrlId = kCacheCtrl;
    r.dataSize = static_cast<std::uint32_t>(plain.size());
    r.pData = plain.data();
    ASSERT_EQ(entry(&r), HX_SUCCESS);
    EXPECT_EQ(le(plain.data(), 0, 4), 0u);
    EXPECT_EQ(plain[100], 0);
    // The request is reused, so size and buffer are both set again: a call can change dataSize, as
    // the enclosure status requests do.
    r.cmdParam_1b[0] = 1;
    r.dataSize = static_cast<std::uint32_t>(ext.size());
    r.pData = ext.data();
    ASSERT_EQ(entry(&r), HX_SUCCESS);
    // With no enclosure the total is still 40 bytes. Byte 39 is cleared and byte 40 keeps its
    // fill, although the buffer has 64.
    EXPECT_EQ(le(ext.data(), 0, 4), 40u);
    EXPECT_EQ(le(ext.data(), 4, 4), 0u);
    EXPECT_EQ(ext[39], 0);
    EXPECT_EQ(ext[40], 0xA5);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
