// The HBA enclosure list with its folding of dual-path enclosures, and the
// connector names of a drive's paths, against simulated IT HBAs.

#include "tests/hba_utils/UtilsFixture.h"

#include "runtime/os/DiagnosticStream.h"

#include <functional>
#include <memory>

namespace quovarn::hbatest {
namespace encl_connector_test {

// Device addresses are spaced so that each role is recognisable in a failure message: the drives
// follow from kDrive(0), which ends in a100, and the two SEPs sit below them at a0a1 and a0b1.
constexpr std::uint64_t kLogicalId = 0x5000c50000e0a000ull;
constexpr std::uint64_t kSepA = 0x5000c50000e0a0a1ull; // connector name "C0", receptacle 2: index 1
constexpr std::uint64_t kSepB = 0x5000c50000e0a0b1ull; // connector name "C1", receptacle 1: index 0
constexpr std::uint64_t kDrive(unsigned n) { return 0x5000c50000e0a100ull + n; }

// The element counts come back as record fields in the list tests: type 2 as two power supplies,
// type 3 as three fans and type 4 as one temperature sensor. The three counts differ, so a mix-up
// of two fields shows up.
Json sesOf(unsigned slots)
{
    return Json{{"types", Json::array({Json{{"type", 1}, {"count", slots}}, Json{{"type", 2}, {"count", 2}},
                                       Json{{"type", 3}, {"count", 3}}, Json{{"type", 4}, {"count", 1}}})}};
}

// The SEP takes slot 12, one past the drive slots 0 to 11. Connector names are passed padded to
// four characters, such as "C0  ", and the enclosure tests expect the connector index to follow
// this name.
Json sepDevice(std::uint64_t address, std::uint16_t enclosure, const char* connector)
{
    return Json{{"sasAddress", sasText(address)}, {"deviceInfo", "0x4401"}, {"enclosure", enclosure}, {"slot", 12},
                {"fields", {{"ConnectorName", connector}}},
                {"drive", {{"vendor", "QVNSIM"}, {"product", "SimBay SEP"}, {"deviceType", 13}}}};
}

Json diskDevice(std::uint64_t address, std::uint16_t enclosure, unsigned slot)
{
    // The device info differs from a SEP's 0x4401 just by bit 0x4000. The enclosure handle has to
    // be one of the handles listed under "enclosures", since it ties the drive to one view of the
    // enclosure.
    return Json{{"sasAddress", sasText(address)}, {"deviceInfo", "0x401"}, {"enclosure", enclosure}, {"slot", slot},
                {"drive", {{"vendor", "QVNSIM"}, {"product", "SIMSAS HDD"}, {"rawBlocks", 1000000}}}};
}

// A dual-path enclosure: the two views (enclosure handles 2 and 3) of one
// logical id, SEP A reached through connector index 1 and SEP B through
// index 0; three drives, two behind view 2 and one behind view 3.
Json dualPathMachine(const char* connectorOfB = "C1  ")
{
    Json m = sim::testing::hbaMachine();
    Json& h = m["hbas"][0];
    // The table holds C1 before C0 on purpose: index 0 is the connector named C1 and index 1 the
    // one named C0. Code that took the digit of the name for the index would choose the other path
    // when folding.
    h["connectors"] = Json::array({Json{{"name", "C1"}, {"receptacleId", 1}, {"phys", {0, 1, 2, 3}}},
                                   Json{{"name", "C0"}, {"receptacleId", 2}, {"phys", {4, 5, 6, 7}}}});
    h["enclosures"] = Json::array(
        {Json{{"handle", 2}, {"logicalId", sasText(kLogicalId)}, {"managementType", 4}, {"numSlots", 12},
              {"sep", sasText(kSepA)}, {"ses", sesOf(12)}},
         Json{{"handle", 3}, {"logicalId", sasText(kLogicalId)}, {"managementType", 4}, {"numSlots", 12},
              {"sep", sasText(kSepB)}, {"ses", sesOf(12)}}});
    // Each SEP names the connector of its own path. Passing "C0  " for SEP B puts both paths on
    // index 1, which takes the connector out of the folding decision.
    h["sasDevices"] = Json::array({sepDevice(kSepA, 2, "C0  "), sepDevice(kSepB, 3, connectorOfB),
                                   diskDevice(kDrive(0), 2, 0), diskDevice(kDrive(1), 2, 1),
                                   diskDevice(kDrive(2), 3, 2)});
    h["sasPhys"] = Json::array();
    // The position in this array is the PHY number. SEP B lands on PHY 0, within C1's range 0 to
    // 3, and SEP A on PHY 4, within C0's range 4 to 7, so the wiring agrees with the default
    // connector names.
    for (std::uint64_t a : {kSepB, kDrive(0), kDrive(1), kDrive(2), kSepA})
        h["sasPhys"].push_back({{"attached", sasText(a)}, {"attachedPhy", 0}});
    return m;
}

class DualPathEnclosure : public HbaUtilsTest {
protected:
    Json machine() const override { return dualPathMachine(); }

    struct Listed {
        int result = 0;
        std::uint32_t count = 0;
        // The extra record is the zeroed one that ends the array, kept so that tests can check it.
        // The vector stays empty when the call hands out no array.
        std::vector<EnclRecord> records; // count + 1
    };
    // The default id 0xFFFFFFFF is a marker for the fixture's IT controller, so it cannot be
    // passed on as an id of its own. Kind 15 goes with the IT controller; the IR3 one is listed
    // with kind 16.
    Listed list(std::uint8_t removePartner, int kind = 15, std::uint32_t ctrlId = 0xFFFFFFFF)
    {
        Listed l;
        EnclRecord* out = nullptr;
        // A count no list here can have, so a call that leaves the count alone is told apart from
        // one that sets it to 0.
        l.count = 0xEEEE;
        l.result = ITUtils::GetCLIEnclListFunc(kind, ctrlId == 0xFFFFFFFF ? itId : ctrlId, &out, &l.count,
                                               removePartner);
        if (out != nullptr) {
            // One record more than the count is copied, because the array ends in a zeroed record.
            // The array belongs to the caller and is released with delete[] once the copy is made.
            l.records.assign(out, out + l.count + 1);
            delete[] out;
        }
        return l;
    }
};

// A request 1/5 as sent: its data size and list parameter.
struct ListAsk {
    std::uint32_t dataSize;
    std::uint8_t parameter;
    // Equality and the stream output below let whole vectors of requests be compared in one
    // expectation, which fixes their number and order as well as their contents.
    bool operator==(const ListAsk& o) const { return dataSize == o.dataSize && parameter == o.parameter; }
};
std::ostream& operator<<(std::ostream& os, const ListAsk& a)
{
    // The cast matters: a std::uint8_t would be streamed as a character, and parameter 1 would
    // print as an unreadable control character.
    return os << "1/5 size " << a.dataSize << " parameter " << int(a.parameter);
}

// Watches the requests of the IT flavour: the list requests asked, and
// a change made to an answer of the library (type, code, the request).
struct Watch {
    std::vector<ListAsk> asks;
    // Runs after the library has filled the answer, so it can alter single bytes of a real reply.
    // It is looked up at the time of each request, so it may be replaced after install().
    std::function<void(HX_LIB_REQUEST*)> patch;
    int patchType = -1;
    int patchCode = -1;
    // Answers a request of the type and code itself (the library is not asked).
    std::function<std::uint32_t(HX_LIB_REQUEST*)> answer;
    int answerType = -1;
    int answerCode = -1;

    // The hook keeps a pointer to this object, so the Watch has to outlive the requests made while
    // it is installed. Installing another one replaces the hook as a whole.
    void install()
    {
        g_standIn = [this](const char* flavour, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
            // An empty optional means the request is not taken over and goes to the library as
            // usual; requests of other flavours are neither recorded nor changed.
            if (std::string(flavour) != "IT")
                return std::nullopt;
            // Recorded before the answer and patch branches, both of which return early; otherwise
            // the list requests they handle would be missing from the record.
            if (r->cmdType == 1 && r->cmd == 5)
                asks.push_back({r->dataSize, r->cmdParam_1b[0]});
            // The full answer comes first: if it and the patch were set for the same type and
            // code, the patch would not run.
            if (answer && r->cmdType == answerType && r->cmd == answerCode)
                return answer(r);
            if (patch && r->cmdType == patchType && r->cmd == patchCode) {
                // The library has to be called before the patch, since its reply would overwrite
                // bytes changed earlier. Its return value is passed on, so the caller sees an
                // ordinary completion with altered data.
                const std::uint32_t rval = hadrix::ProcessLibCommandIT(r);
                patch(r);
                return rval;
            }
            return std::nullopt;
        };
    }
};

bool allZero(const EnclRecord& r)
{
    // Comparing the bytes of the whole record also catches stray values in fields that no test
    // names.
    const EnclRecord zero{};
    return std::memcmp(&r, &zero, sizeof r) == 0;
}

std::size_t requestsOf(const std::vector<Seen>& seen, int type, int code)
{
    std::size_t n = 0;
    for (const Seen& s : seen)
        n += s.type == type && s.code == code ? 1 : 0;
    return n;
}

// Without folding every path of the enclosure gets its record, by the
// extended list's fields; a list of two entries takes a second request of
// its total size (8 + two entries of 30 bytes and 12 slot ids).
TEST_F(DualPathEnclosure, WithoutFoldingBothPathsAreListed)
{
    Watch w;
    w.install();
    // With folding off the result shows the raw views: two records and the closing zeroed one, in
    // the order of the enclosure handles, SEP A's view before SEP B's.
    const Listed l = list(0);
    ASSERT_EQ(l.result, 0);
    ASSERT_EQ(l.count, 2u);
    const EnclRecord& a = l.records[0];
    EXPECT_EQ(a.deviceId, deviceOf(kSepA));
    EXPECT_EQ(a.slotCount, 12);
    EXPECT_EQ(a.powerSupplies, 2);
    EXPECT_EQ(a.fans, 3);
    EXPECT_EQ(a.tempSensors, 1);
    EXPECT_EQ(a.type, 2); // SES
    EXPECT_EQ(a.connectorIndex, 1);
    EXPECT_EQ(a.driveCount, 3); // the drives carry the smaller SEP id
    const EnclRecord& b = l.records[1];
    EXPECT_EQ(b.deviceId, deviceOf(kSepB));
    EXPECT_EQ(b.connectorIndex, 0);
    EXPECT_EQ(b.driveCount, 0);
    EXPECT_TRUE(allZero(l.records[2]));
    // The first request always probes with 40 bytes. Its header then gives the full size: each
    // entry takes 30 + 12 * 2 = 54 bytes, so the total is 8 + 2 * 54 = 116.
    EXPECT_EQ(w.asks, (std::vector<ListAsk>{{40, 1}, {116, 1}}));
    EXPECT_EQ(requestsOf(seen(), 2, 0), 0u) << "no drive information without folding";
}

// Folding: the path through connector 0 survives (although its device id
// is the higher one) with the drives of both paths.
TEST_F(DualPathEnclosure, FoldingKeepsThePathThroughTheLowerConnector)
{
    Watch w;
    w.patchType = 1;
    w.patchCode = 5;
    w.patch = [](HX_LIB_REQUEST* r) {
        // The 40-byte probe is left as it is, because the second entry's count lies at byte 8 + 54
        // + 28 = 90, outside that block.
        if (r->dataSize <= 40)
            return;
        // The two entries' drive counts: 2 and 5.
        std::uint32_t size0 = 0;
        // An entry begins with its own size, and the next entry follows at that distance. With 12
        // slots size0 is 54, which puts the second entry at byte 62.
        std::memcpy(&size0, r->pData + 8, 4);
        const std::uint16_t two = 2, five = 5;
        // The extended entry holds its drive count as 16 bits at offset 28. The values differ from
        // the library's own 3 and 0, so the sum further down can only come from this patch.
        std::memcpy(r->pData + 8 + 28, &two, 2);
        std::memcpy(r->pData + 8 + size0 + 28, &five, 2);
    };
    w.install();
    const Listed l = list(1);
    ASSERT_EQ(l.result, 0);
    ASSERT_EQ(l.count, 1u);
    EXPECT_EQ(l.records[0].deviceId, deviceOf(kSepB));
    EXPECT_EQ(l.records[0].connectorIndex, 0);
    // 2 + 5: the surviving record takes over the drives of the path that is dropped, instead of
    // keeping just its own five.
    EXPECT_EQ(l.records[0].driveCount, 7);
    EXPECT_EQ(l.records[0].slotCount, 12);
    EXPECT_TRUE(allZero(l.records[1]));
    EXPECT_EQ(requestsOf(seen(), 2, 0), 2u) << "each enclosure's drive information, refreshed";

    // Unpatched: the library's own counts, 3 and 0.
    g_standIn = nullptr;
    const Listed again = list(1);
    ASSERT_EQ(again.count, 1u);
    EXPECT_EQ(again.records[0].deviceId, deviceOf(kSepB));
    // SEP B's own count is 0, so all three drives come from the record folded into it.
    EXPECT_EQ(again.records[0].driveCount, 3);
}

// Both SEPs reached through the same connector: the lower device id stays.
class SameConnectorEnclosure : public DualPathEnclosure {
protected:
    // The PHYs stay as they were and just the name in SEP B's fields changes, so both records
    // carry connector index 1 and the device id has to break the tie.
    Json machine() const override { return dualPathMachine("C0  "); }
};

TEST_F(SameConnectorEnclosure, FoldingKeepsTheLowerDeviceId)
{
    const std::uint16_t a = deviceOf(kSepA);
    const std::uint16_t b = deviceOf(kSepB);
    const Listed l = list(1);
    ASSERT_EQ(l.result, 0);
    ASSERT_EQ(l.count, 1u);
    // Written as the smaller of the two ids, so the expectation states the rule and does not
    // depend on the order in which the simulated controller hands out device ids.
    EXPECT_EQ(l.records[0].deviceId, std::min(a, b));
    EXPECT_EQ(l.records[0].connectorIndex, 1);
    EXPECT_EQ(l.records[0].driveCount, 3);
}

// A controller that reports no partner ids: nothing folds, yet every
// enclosure's drive information is read.
TEST_F(DualPathEnclosure, WithoutPartnerIdsNothingIsFolded)
{
    Watch w;
    w.patchType = 1;
    w.patchCode = 0;
    // Bit 0 of byte 1507 in the 1/0 answer says that the controller reports partner ids. Clearing
    // just this bit leaves the enclosures and drives unchanged, so the missing fold is due to it
    // alone.
    w.patch = [](HX_LIB_REQUEST* r) { r->pData[1507] &= 0xFE; };
    w.install();
    const Listed l = list(1);
    ASSERT_EQ(l.result, 0);
    EXPECT_EQ(l.count, 2u);
    // One read per enclosure even though nothing folds: clearing the bit stops the folding but not
    // the reads.
    EXPECT_EQ(requestsOf(seen(), 2, 0), 2u);
}

// Without the extended-list bit the plain list is read once (parameter 0,
// 4616 bytes) and folds with its 8-bit drive counts.
TEST_F(DualPathEnclosure, ThePlainListWhenTheControllerHasNoExtendedOne)
{
    Watch w;
    w.patchType = 1;
    w.patchCode = 0;
    // Bit 0x10 of byte 1959 announces the extended list. With it cleared the code has to fall back
    // to the plain one, whose entries have a fixed size.
    w.patch = [](HX_LIB_REQUEST* r) { r->pData[1959] &= static_cast<std::uint8_t>(~0x10); };
    w.install();
    const Listed all = list(0);
    ASSERT_EQ(all.result, 0);
    ASSERT_EQ(all.count, 2u);
    // The plain list has a fixed size of 8 + 32 * 144 = 4616 bytes, room for 32 entries, so no
    // probe for the size is needed.
    EXPECT_EQ(w.asks, (std::vector<ListAsk>{{4616, 0}}));
    EXPECT_EQ(all.records[0].deviceId, deviceOf(kSepA));
    EXPECT_EQ(all.records[0].slotCount, 12);
    EXPECT_EQ(all.records[0].fans, 3);
    EXPECT_EQ(all.records[0].connectorIndex, 1);
    EXPECT_EQ(all.records[0].driveCount, 3);
    EXPECT_EQ(all.records[1].connectorIndex, 0);

    // An 8-bit count: 250 and 10 fold into 4.
    w.patch = [](HX_LIB_REQUEST* r) {
        // This patch serves two requests: the controller information loses its extended-list bit,
        // and the list gets new drive counts. The Watch's own hook patches a single code, which is
        // why another hook is set below.
        if (r->cmd == 0) {
            r->pData[1959] &= static_cast<std::uint8_t>(~0x10);
        } else {
            // A plain entry is 144 bytes long with the drive count in byte 15. 250 + 10 = 260 does
            // not fit into 8 bits, and 260 - 256 leaves the 4 expected below.
            r->pData[8 + 15] = 250;
            r->pData[8 + 144 + 15] = 10;
        }
    };
    // Replaces the hook of the Watch, so requests are no longer added to w.asks from here on; the
    // patch is still taken from w, which has to stay alive.
    g_standIn = [&w](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType != 1 || (r->cmd != 0 && r->cmd != 5))
            return std::nullopt;
        const std::uint32_t rval = hadrix::ProcessLibCommandIT(r);
        w.patch(r);
        return rval;
    };
    const Listed folded = list(1);
    ASSERT_EQ(folded.count, 1u);
    EXPECT_EQ(folded.records[0].deviceId, deviceOf(kSepB));
    EXPECT_EQ(folded.records[0].driveCount, 4);
    EXPECT_EQ(folded.records[0].subtype, 0);
}

// One enclosure: a single request of 40 bytes is the whole list.
class OneEnclosure : public DualPathEnclosure {
protected:
    Json machine() const override
    {
        Json m = dualPathMachine();
        Json& h = m["hbas"][0];
        // Index 1 is the view with handle 3. Its SEP and the drive behind it are left out of the
        // device and PHY lists below as well, so nothing refers to the removed handle.
        h["enclosures"].erase(1);
        h["sasDevices"] = Json::array({sepDevice(kSepA, 2, "C0  "), diskDevice(kDrive(0), 2, 0),
                                       diskDevice(kDrive(1), 2, 1)});
        h["sasPhys"] = Json::array();
        for (std::uint64_t a : {kDrive(0), kDrive(1), kSepA})
            h["sasPhys"].push_back({{"attached", sasText(a)}, {"attachedPhy", 0}});
        return m;
    }
};

TEST_F(OneEnclosure, ItsExtendedListNeedsOneRequestOfFortyBytes)
{
    Watch w;
    w.install();
    const Listed l = list(1);
    ASSERT_EQ(l.result, 0);
    ASSERT_EQ(l.count, 1u);
    // The list would be 8 + 54 = 62 bytes long, yet one request is enough: the fixed 30 bytes of a
    // single entry end at byte 38, and the slot ids that are cut off are not needed for the
    // record.
    EXPECT_EQ(w.asks, (std::vector<ListAsk>{{40, 1}}));
    EXPECT_EQ(l.records[0].deviceId, deviceOf(kSepA));
    EXPECT_EQ(l.records[0].slotCount, 12);
    EXPECT_EQ(l.records[0].powerSupplies, 2);
    // SEP A sits on PHY 2 here, which the table gives to C1 at index 0. Index 1 can therefore only
    // come from the SEP's connector name, "C0".
    EXPECT_EQ(l.records[0].connectorIndex, 1);
    EXPECT_EQ(l.records[0].driveCount, 2);
}

TEST_F(DualPathEnclosure, AnUnknownControllerAndAMissingFlavour)
{
    HX_ENCL_LIST_BUFFER buffer;
    // Filled with a pattern first, so that the zero count checked below proves the buffer is
    // cleared even when the controller is unknown.
    std::memset(&buffer, 0xEE, sizeof buffer);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ITUtils::GetEnclListFunc(15, itId + 0x77, &buffer), 0x800A);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid controller ID\n");
    EXPECT_EQ(buffer.count, 0u) << "the buffer is zero-filled";
    // With J the line leaves standard output to the document.
    quovarn::setJsonOutputRequested(true);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ITUtils::GetEnclListFunc(15, itId + 0x77, &buffer), 0x800A);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // Switched off before the checks, since the setting is not tied to this test and would also
    // redirect the messages of later calls.
    quovarn::setJsonOutputRequested(false);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "Invalid controller ID\n");

    const Listed unknown = list(1, 15, itId + 0x77);
    EXPECT_EQ(unknown.result, 0x800A);
    // The count starts as 0xEEEE in list(), so 0 shows that the failing call sets it; no array is
    // handed out, so there is nothing to release.
    EXPECT_EQ(unknown.count, 0u);
    EXPECT_TRUE(unknown.records.empty());

    // Emptied so that the check below covers just the next call: a kind without a flavour returns
    // -1 before a single request is sent.
    g_seen.clear();
    const Listed none = list(1, 7);
    EXPECT_EQ(none.result, -1);
    EXPECT_TRUE(none.records.empty());
    EXPECT_TRUE(seen().empty());
    HX_ENCL_LIST_EXT_HEADER* block = nullptr;
    EXPECT_EQ(ITUtils::GetEnclListFuncExt(7, &block, itId), -1);
    EXPECT_EQ(block, nullptr);

    // The IR3 HBA without enclosures: none, and the one zeroed record.
    const Listed ir3 = list(1, 16, ir3Id);
    EXPECT_EQ(ir3.result, 0);
    EXPECT_EQ(ir3.count, 0u);
    // An ASSERT, because the next line reads the first record and an empty vector would be read
    // out of bounds.
    ASSERT_EQ(ir3.records.size(), 1u);
    EXPECT_TRUE(allZero(ir3.records[0]));
}

// An extended list answered by the test: entries claiming the given sizes,
// with the given device ids (slot count 1, drive count 1 each), every 46
// bytes of a block of the request's size, and the header's total size and
// count as given.
struct ExtAnswer {
    // The header values are independent of the entries, so a case can claim more, or fewer, bytes
    // than the answer really holds.
    std::uint32_t totalSize;
    std::uint32_t count;
    std::vector<std::pair<std::uint32_t, std::uint16_t>> entries;
    std::uint32_t operator()(HX_LIB_REQUEST* r) const
    {
        // The block is cleared to exactly the requested size, and the writes below are clipped to
        // it as well, so the answer never touches memory past the request's buffer.
        std::memset(r->pData, 0, r->dataSize);
        const std::uint32_t head[2] = {totalSize, count};
        std::memcpy(r->pData, head, std::min<std::uint32_t>(8, r->dataSize));
        std::uint32_t at = 8;
        for (const auto& [size, id] : entries) {
            std::uint8_t e[32] = {};
            // Offsets in an extended entry: size at 0, device id at 6, slot count at 8 and drive
            // count at 28.
            std::memcpy(e, &size, 4);
            std::memcpy(e + 6, &id, 2);
            e[8] = 1;
            e[20] = 0xFF;
            e[28] = 1;
            // An entry that crosses the end of the block is written in part. In a 120-byte block
            // the third one starts at 100, so just its first 20 bytes are there.
            for (std::uint32_t k = 0; k < 32 && at + k < r->dataSize; ++k)
                r->pData[at + k] = e[k];
            at += 46; // where a well-formed walk would look next
        }
        return 0;
    }
};

std::vector<std::uint16_t> idsOf(const std::vector<EnclRecord>& records, std::uint32_t count)
{
    std::vector<std::uint16_t> ids;
    for (std::uint32_t i = 0; i < count; ++i)
        ids.push_back(records[i].deviceId);
    return ids;
}

TEST_F(DualPathEnclosure, TheListsAreWalkedWithinTheirBytes)
{
    struct Case {
        const char* name;
        ExtAnswer answer;
        std::vector<ListAsk> asks;
        std::vector<std::uint16_t> ids;
    };
    // A second request needs both a count above 1 and a total above 40 bytes; the last two cases
    // each miss one of these. In the wrap-around case the second entry starts at 54, and 54 +
    // 0xFFFFFFD2 is 8 in 32 bits, which would lead back to the first entry. An entry of size 0 is
    // not listed, while one with too large a size is listed and then ends the walk.
    const std::vector<Case> cases{
        {"an entry size of 0 ends the walk", {200, 3, {{46, 10}, {0, 11}, {46, 12}}}, {{40, 1}, {200, 1}}, {10}},
        {"an entry running past the block is the last", {200, 3, {{46, 10}, {500, 11}, {46, 12}}},
         {{40, 1}, {200, 1}}, {10, 11}},
        {"an entry size that would wrap around", {200, 3, {{46, 10}, {0xFFFFFFD2u, 11}, {46, 12}}},
         {{40, 1}, {200, 1}}, {10, 11}},
        {"a total size beyond the block", {120, 10, {{46, 10}, {46, 11}, {46, 12}}}, {{40, 1}, {120, 1}}, {10, 11}},
        {"one entry cut to the first block", {46, 1, {{46, 10}}}, {{40, 1}}, {10}},
        {"a count above 1 within the first block", {40, 2, {{46, 10}}}, {{40, 1}}, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Watch for each case, so the recorded requests start empty.
        Watch w;
        w.answerType = 1;
        w.answerCode = 5;
        // The second answer claims more than was asked: the walk keeps to the block.
        ExtAnswer second = c.answer;
        // With a block of 120 bytes the third entry at 100 would need its fixed 30 bytes up to
        // 130, so ids 10 and 11 remain although the header now claims 1000 bytes.
        if (std::string(c.name) == "a total size beyond the block")
            second.totalSize = 1000;
        // The probe is recognised by its 40 bytes; no case asks for that size a second time. The
        // lambda refers to variables of this loop pass, which live until the list has been read.
        w.answer = [&](HX_LIB_REQUEST* r) { return r->dataSize == 40 ? c.answer(r) : second(r); };
        w.install();
        const Listed l = list(0);
        ASSERT_EQ(l.result, 0);
        EXPECT_EQ(w.asks, c.asks);
        EXPECT_EQ(idsOf(l.records, l.count), c.ids);
        ASSERT_EQ(l.records.size(), l.count + 1);
        EXPECT_TRUE(allZero(l.records[l.count]));
    }

    // The plain list takes at most its 32 entries.
    Watch w;
    w.patchType = 1;
    w.patchCode = 0;
    w.patch = [](HX_LIB_REQUEST* r) { r->pData[1959] &= static_cast<std::uint8_t>(~0x10); };
    w.answerType = 1;
    w.answerCode = 5;
    w.answer = [](HX_LIB_REQUEST* r) {
        std::memset(r->pData, 0, r->dataSize);
        // More than the 32 entries the block holds, so a walk that trusted the count would read
        // past byte 4616.
        const std::uint32_t count = 40;
        std::memcpy(r->pData, &count, 4);
        for (std::uint16_t i = 0; i < 32; ++i) {
            const std::uint16_t id = static_cast<std::uint16_t>(100 + i);
            std::memcpy(r->pData + 8 + 144 * i, &id, 2);
        }
        return 0u;
    };
    w.install();
    const Listed l = list(0);
    ASSERT_EQ(l.result, 0);
    ASSERT_EQ(l.count, 32u);
    EXPECT_EQ(l.records[31].deviceId, 131);
    // The array has 33 records here: a full list still gets its closing zeroed one.
    EXPECT_TRUE(allZero(l.records[32]));
}

// ---- connector names --------------------------------------------------

constexpr std::uint64_t kSepC = 0x5000c50000e0c0a1ull;
constexpr std::uint64_t kSepD = 0x5000c50000e0c0b1ull;
// The names tell how a drive is wired: on two PHYs of one connector, or split over two connectors.
// kPathZero and kPathOne are the two addresses of one dual-ported drive.
constexpr std::uint64_t kTwoPhyDrive = 0x5000c50000e0c101ull;
constexpr std::uint64_t kSplitDrive = 0x5000c50000e0c103ull;
constexpr std::uint64_t kPathZero = 0x5000c50000e0c201ull;
constexpr std::uint64_t kPathOne = 0x5000c50000e0c202ull;

// Four connectors of four PHYs each: C0 (0-3), C1 (4-7), C2 (8-11), C3 (12-15).
Json fourConnectors()
{
    Json c = Json::array();
    // For i = 3 this gives the name "C3", receptacle 4 and PHYs 12 to 15, so in this table index
    // and name agree, unlike in the enclosure machine above.
    for (unsigned i = 0; i < 4; ++i)
        c.push_back({{"name", "C" + std::to_string(i)}, {"receptacleId", i + 1},
                     {"phys", {4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3}}});
    return c;
}

Json phyTo(std::uint64_t address, unsigned port) { return {{"attached", sasText(address)}, {"attachedPhy", 0}, {"port", port}}; }

// One enclosure; a drive on PHYs 0 and 1 (port 0), a drive on PHYs 4, 5,
// 12 and 13 (port 4), and 16 lanes of which lanes 2 and 3 form port 2.
Json singlePathMachine()
{
    Json m = sim::testing::hbaMachine();
    Json& h = m["hbas"][0];
    h["connectors"] = fourConnectors();
    h["enclosures"] = Json::array({Json{{"handle", 2}, {"logicalId", sasText(kLogicalId)}, {"managementType", 4},
                                        {"numSlots", 12}, {"sep", sasText(kSepC)}, {"ses", sesOf(12)}}});
    h["sasDevices"] = Json::array({sepDevice(kSepC, 2, "C2  "), diskDevice(kTwoPhyDrive, 2, 0),
                                   diskDevice(kSplitDrive, 2, 3)});
    // An empty object is a PHY with nothing attached; it is needed to keep the later entries at
    // their PHY numbers, such as the SEP at PHY 10.
    h["sasPhys"] = Json::array({phyTo(kTwoPhyDrive, 0), phyTo(kTwoPhyDrive, 0), Json::object(), Json::object(),
                                phyTo(kSplitDrive, 4), phyTo(kSplitDrive, 4), Json::object(), Json::object(),
                                Json::object(), Json::object(), phyTo(kSepC, 10), Json::object(),
                                phyTo(kSplitDrive, 4), phyTo(kSplitDrive, 4)});
    h["lanes"] = 16;
    h["pcieLanes"] = Json::array({Json::object(), Json::object(), Json::object(), Json{{"link", 2}}});
    return m;
}

// A dual-path enclosure (views 2 and 3, SEPs on PHYs 8 and 9) with a
// dual-ported drive: path 0 on PHYs 4-7 (port 4), path 1 on PHYs 0-3 (port 0).
Json twoPathMachine()
{
    Json m = sim::testing::hbaMachine();
    Json& h = m["hbas"][0];
    h["connectors"] = fourConnectors();
    h["enclosures"] = Json::array(
        {Json{{"handle", 2}, {"logicalId", sasText(kLogicalId)}, {"managementType", 4}, {"numSlots", 12},
              {"sep", sasText(kSepC)}, {"ses", sesOf(12)}},
         Json{{"handle", 3}, {"logicalId", sasText(kLogicalId)}, {"managementType", 4}, {"numSlots", 12},
              {"sep", sasText(kSepD)}, {"ses", sesOf(12)}}});
    Json second = diskDevice(kPathOne, 3, 1);
    // Links the second address to the first as the other path of the same drive, so the record of
    // path 0 also carries the address of path 1.
    second["sameDeviceAs"] = sasText(kPathZero);
    h["sasDevices"] = Json::array({sepDevice(kSepC, 2, "C2  "), sepDevice(kSepD, 3, "C2  "),
                                   diskDevice(kPathZero, 2, 1), second});
    h["sasPhys"] = Json::array();
    // Path 0 gets the higher connector, C1, and path 1 the lower one, C0. The joined name
    // therefore has to be reordered and cannot simply follow the path numbers.
    for (unsigned phy = 0; phy < 10; ++phy)
        h["sasPhys"].push_back(phy < 4   ? phyTo(kPathOne, 0)
                               : phy < 8 ? phyTo(kPathZero, 4)
                                         : phyTo(phy == 8 ? kSepC : kSepD, phy));
    return m;
}

class ConnectorNames : public HbaUtilsTest {
protected:
    Json machine() const override { return singlePathMachine(); }
    void SetUp() override
    {
        // The base set-up has to run first, since the controller must exist before its information
        // is read. Tests change copies of this information, or the member itself, which each test
        // gets anew.
        HbaUtilsTest::SetUp();
        ASSERT_EQ(ITUtils::getHxCtrlInfo(15, itId, &info), 0);
    }

    KrPdInfo record(std::uint64_t address)
    {
        KrPdInfo pd{};
        EXPECT_EQ(ITUtils::getPdInfo(15, itId, deviceOf(address), &pd, 1), 0);
        return pd;
    }
    // The drive's connector name text as the detail display receives it.
    std::string pdName(const KrPdInfo& pd, const hadrix::KR_CTRL_INFO& with, int* result = nullptr)
    {
        char out[40];
        std::memset(out, 'Z', sizeof out);
        // An empty string in front of a 'Z' filling: a call that writes nothing yields "", while
        // one that writes text without its terminator leaves no zero byte for the check below.
        out[0] = '\0';
        const int r = ITUtils::getPDConnectorName(it_, out, sizeof out, &with, &pd);
        if (result != nullptr)
            *result = r;
        EXPECT_NE(std::memchr(out, '\0', sizeof out), nullptr);
        return out;
    }
    std::string pathName(std::uint8_t port, const KrPdInfo& pd, bool enclosureFlag, std::size_t size = 50)
    {
        std::vector<char> name(size + 1, 'Z');
        name[0] = '\0';
        // A guard byte just behind the size that is passed on. Any write past the given buffer
        // changes it, which lets the tests pass very small sizes.
        name[size] = 'Q';
        EXPECT_EQ(ITUtils::getConnectorName(15, itId, port, name.data(), size, enclosureFlag, &info, &pd), 0);
        EXPECT_EQ(name[size], 'Q') << "nothing past the buffer";
        return name.data();
    }

    hadrix::KR_CTRL_INFO info{};
};

// A DCMD of request 6/3 as sent.
struct DcmdAsk {
    std::uint32_t opcode;
    std::uint32_t length;
    std::uint8_t direction;
    bool operator==(const DcmdAsk& o) const
    {
        return opcode == o.opcode && length == o.length && direction == o.direction;
    }
};
std::ostream& operator<<(std::ostream& os, const DcmdAsk& a)
{
    return os << std::hex << "0x" << a.opcode << std::dec << " " << a.length << " dir " << int(a.direction);
}

TEST_F(ConnectorNames, TheTablesComeFromTheEmulatedDcmds)
{
    std::vector<DcmdAsk> asks;
    // Observes and never answers: each DCMD is noted by its length at byte 0, opcode at byte 4 and
    // direction at byte 12, then left to the library.
    g_standIn = [&](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType == 6 && r->cmd == 3) {
            std::uint32_t opcode = 0, length = 0;
            std::memcpy(&length, r->pData, 4);
            std::memcpy(&opcode, r->pData + 4, 4);
            asks.push_back({opcode, length, r->pData[12]});
        }
        return std::nullopt;
    };
    KR_SAS_CONNECTORS* connectors = nullptr;
    ASSERT_EQ(ITUtils::getConnectors(15, itId, &connectors), 0);
    // Each table is allocated by the call and owned by the caller as a single object, so a
    // unique_ptr takes it over once the call has succeeded.
    std::unique_ptr<KR_SAS_CONNECTORS> c(connectors);
    EXPECT_EQ(connectors->count, 4u);
    EXPECT_STREQ(connectors->connector[3].connectorName, "C3");
    KR_SAS_PHY_CONNECTIONS* phys = nullptr;
    ASSERT_EQ(ITUtils::getSASPhyConnections(15, itId, &phys), 0);
    std::unique_ptr<KR_SAS_PHY_CONNECTIONS> p(phys);
    EXPECT_EQ(phys->count, 16u);
    EXPECT_EQ(phys->phy[12].connectorIndex, 3);
    // Bits 11 to 16 hold the port number, 4 for the split drive on PHY 12, and bit 17 has to be
    // set as well. The mask leaves the other bits out of the comparison.
    EXPECT_EQ(phys->phy[12].bits & (0x3Fu << 11 | 1u << 17), 4u << 11 | 1u << 17);
    KR_PCIE_LANE_CONNECTIONS* lanes = nullptr;
    ASSERT_EQ(ITUtils::getPCIELaneConnections(15, itId, &lanes), 0);
    std::unique_ptr<KR_PCIE_LANE_CONNECTIONS> l(lanes);
    EXPECT_EQ(lanes->count, 16u);
    // The port number sits above bit 0, so port 2 is stored as 4, and with the top bit set the
    // byte is 0x84.
    EXPECT_EQ(lanes->lane[3].port, 0x80 | 2 << 1);
    EXPECT_EQ(asks, (std::vector<DcmdAsk>{{0x07030000, 168, 2}, {0x07010000, 392, 2}, {0x0C010000, 392, 2}}));

    std::string name = "kept";
    EXPECT_EQ(ITUtils::getConnectorNameStr(15, itId, 1, &name), 0);
    EXPECT_EQ(name, "C1");
    name = "kept";
    // With four connectors the last valid index is 3. Index 4 fails with -1 and must leave the
    // caller's string as it was.
    EXPECT_EQ(ITUtils::getConnectorNameStr(15, itId, 4, &name), -1);
    EXPECT_EQ(name, "kept");

    // A failing fetch hands out nothing and passes the code on.
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        // Both arms have to be optionals for the conditional to have one type; the empty one lets
        // all other requests through.
        return r->cmdType == 6 && r->cmd == 3 ? std::optional<std::uint32_t>(0x4022u) : std::nullopt;
    };
    KR_SAS_CONNECTORS* none = nullptr;
    EXPECT_EQ(ITUtils::getConnectors(15, itId, &none), 0x4022);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(ITUtils::getConnectorNameStr(15, itId, 0, &name), 0x4022);
    EXPECT_EQ(ITUtils::getConnectors(7, itId, &none), -1);
}

TEST_F(ConnectorNames, OnePathNamesItsConnectorsInIndexOrderAndItsWidth)
{
    const KrPdInfo twoPhys = record(kTwoPhyDrive);
    // The port, not the drive's address, selects the PHYs: port 0 covers PHYs 0 and 1, both on C0,
    // which gives one name and width 2.
    EXPECT_EQ(pathName(0, twoPhys, false), "C0 x2");
    EXPECT_EQ(pdName(twoPhys, info), "C0 x2");
    const KrPdInfo split = record(kSplitDrive);
    // PHYs 4 and 5 belong to C1 and PHYs 12 and 13 to C3. Each connector is named once, and the
    // width counts the PHYs of both, 2 + 2.
    EXPECT_EQ(pathName(4, split, false), "C1 & C3 x4");
    EXPECT_EQ(pdName(split, info), "C1 & C3 x4");
    // With the enclosure flag no width follows the names.
    EXPECT_EQ(pathName(4, split, true), "C1 & C3 ");
    // A port no PHY belongs to names nothing.
    EXPECT_EQ(pathName(9, split, false), "");
    // The path's own buffer: a name that does not fit whole is left out.
    EXPECT_EQ(pathName(4, split, false, 8), "C1 x4");
    // Four bytes hold "C1 " and its terminator, so the width is dropped. With the 8 bytes above,
    // "C1 & C3 " would need 9 with its terminator, so C3 is left out, yet the width still counts
    // all four PHYs.
    EXPECT_EQ(pathName(4, split, false, 4), "C1 ");
}

TEST_F(ConnectorNames, WhereTheEnclosureDecidesOnTheWidth)
{
    KrPdInfo pd = record(kTwoPhyDrive);
    // With a known path connector and a listed SES enclosure the width is left out. The cases
    // below change one condition at a time, and the width comes back.
    pd.connectorIndex[0] = 0; // a known path connector
    EXPECT_EQ(pdName(pd, info), "C0 ") << "an SES enclosure of an ordinary position kind";

    // The enclosure list's type (byte 17 of the entry) and position kind (21).
    auto listPatched = [](std::size_t at, std::uint8_t value) {
        g_standIn = [at, value](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
            if (r->cmdType != 1 || r->cmd != 5)
                return std::nullopt;
            const std::uint32_t rval = hadrix::ProcessLibCommandIT(r);
            // Changes one byte of the first entry, which starts after the 8-byte header; bytes 25
            // and 29 also lie within the 40-byte probe. Each call of listPatched replaces the
            // hook, so an earlier change does not carry over.
            r->pData[8 + at] = value;
            return rval;
        };
    };
    listPatched(17, 3);
    EXPECT_EQ(pdName(pd, info), "C0 x2") << "an SGPIO enclosure";
    for (std::uint8_t kind : {5, 6, 14}) {
        listPatched(21, kind);
        EXPECT_EQ(pdName(pd, info), "C0 x2") << "position kind " << int(kind);
    }
    // The counter-check to the loop: a patched position kind outside 5, 6 and 14 still drops the
    // width.
    listPatched(21, 7);
    EXPECT_EQ(pdName(pd, info), "C0 ");
    g_standIn = nullptr;

    KrPdInfo elsewhere = pd;
    elsewhere.enclDeviceId = 0x1234;
    EXPECT_EQ(pdName(elsewhere, info), "C0 x2") << "an enclosure not listed";
    KrPdInfo unknown = pd;
    unknown.connectorIndex[0] = unknown.connectorIndex[1] = 0xFF;
    EXPECT_EQ(pdName(unknown, info), "C0 x2") << "no path connector known";
}

TEST_F(ConnectorNames, ThePortsByThePhyCount)
{
    KrPdInfo pd = record(kTwoPhyDrive);
    hadrix::KR_CTRL_INFO few = info;
    // Both flags are cleared to describe a controller with few PHYs. The call then succeeds
    // without writing, which is why the buffer is filled with a text of its own instead of going
    // through pdName().
    few.adapterOperations[2] &= static_cast<std::uint8_t>(~0x04);
    few.phyFlags &= static_cast<std::uint8_t>(~0x04);
    int result = 1;
    char out[40];
    std::strcpy(out, "untouched");
    EXPECT_EQ(ITUtils::getPDConnectorName(it_, out, sizeof out, &few, &pd), 0);
    EXPECT_STREQ(out, "untouched") << "8 PHYs or fewer: no name";

    // More than 16 PHYs: the port numbers of bytes 196 and 197.
    hadrix::KR_CTRL_INFO many = info;
    many.phyFlags |= 0x04;
    pd.portNumber[0] = 4;
    // The bitmap is set to 0, so port 4 can only come from portNumber. The drive itself is
    // attached to port 0, which shows that the port number alone decides on the name.
    pd.connectedPortBitmap = 0;
    EXPECT_EQ(pdName(pd, many, &result), "C1 & C3 x4");
    EXPECT_EQ(result, 0);
    // Otherwise the nibbles of byte 166.
    pd.portNumber[0] = 0;
    // The low nibble is the port of path 0, here 4. portNumber is back at 0, so reading the wrong
    // field would give "C0 x2".
    pd.connectedPortBitmap = 0x04;
    EXPECT_EQ(pdName(pd, info), "C1 & C3 x4");
}

TEST_F(ConnectorNames, NvmeWidthsComeFromTheWidthCode)
{
    KrPdInfo nvme{};
    nvme.interfaceType = 5;
    nvme.sasAddr[0] = 0x0025385a71b00042ull;
    // The width code is the high nibble: 0x30 is code 3 and stands for four lanes, although just
    // two lanes belong to port 2.
    nvme.nvmeLaneWidth = 0x30;
    EXPECT_EQ(pathName(2, nvme, false), "C0 x4") << "code 3 whatever the two lanes";
    // Unlike for SAS drives, the enclosure flag does not remove the width here.
    EXPECT_EQ(pathName(2, nvme, true), "C0 x4");
    nvme.nvmeLaneWidth = 0;
    EXPECT_EQ(pathName(2, nvme, false), "C0 x2") << "no code: the matching lanes";
    nvme.nvmeLaneWidth = 0x50;
    EXPECT_EQ(pathName(2, nvme, false), "C0 x2") << "a code outside the table";
    // Code 4 would give x8, but without this controller bit the code is ignored and the two
    // matching lanes are counted.
    info.adapterOperations2[3] &= static_cast<std::uint8_t>(~0x04);
    nvme.nvmeLaneWidth = 0x40;
    EXPECT_EQ(pathName(2, nvme, false), "C0 x2") << "a controller without NVMe widths";

    // Codes 1 to 4 double the width from 1 to 8. Code 0 and those above 4 give 0, which makes the
    // name fall back to counting lanes.
    const std::vector<std::pair<int, int>> widths{{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 0}, {15, 0}};
    for (const auto& [code, width] : widths)
        EXPECT_EQ(ITUtils::getNVMeMaxWidth(static_cast<std::uint8_t>(code)), width) << code;
}

TEST_F(ConnectorNames, TableCountsBeyondTheirRoomAndAnEmptyEnclosureList)
{
    // Counts above the records' room: 8 connectors, 24 PHYs.
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType != 6 || r->cmd != 3)
            return std::nullopt;
        const std::uint32_t rval = hadrix::ProcessLibCommandIT(r);
        // The request carries the address of its data table at byte 28, and the table begins with
        // its count. The count is overwritten after the library has filled the table, so the
        // records themselves stay valid.
        std::uint8_t* table = nullptr;
        std::memcpy(&table, r->pData + 28, sizeof table);
        const std::uint32_t huge = 0xFFFFFFFF;
        std::memcpy(table, &huge, 4);
        return rval;
    };
    std::string name;
    // Index 7 is the last record there is room for; it exists but is empty, since four connectors
    // are configured. Index 8 fails although the claimed count would allow it.
    EXPECT_EQ(ITUtils::getConnectorNameStr(15, itId, 7, &name), 0);
    EXPECT_EQ(name, "");
    EXPECT_EQ(ITUtils::getConnectorNameStr(15, itId, 8, &name), -1);
    const KrPdInfo pd = record(kTwoPhyDrive);
    EXPECT_EQ(pathName(0, pd, false), "C0 x2");

    // No enclosure: no name, and -1.
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType != 1 || r->cmd != 5)
            return std::nullopt;
        std::memset(r->pData, 0, r->dataSize);
        // A total size of 40 with a count of 0: the list itself is read without error, so the -1
        // below comes from its being empty.
        r->pData[0] = 40;
        return 0u;
    };
    int result = 0;
    EXPECT_EQ(pdName(pd, info, &result), "");
    EXPECT_EQ(result, -1);
}

class TwoPathConnectorNames : public ConnectorNames {
protected:
    Json machine() const override { return twoPathMachine(); }
};

TEST_F(TwoPathConnectorNames, BothPathsJoinedByTheirConnectorNumbers)
{
    const KrPdInfo pd = record(kPathZero);
    ASSERT_EQ(pd.sasAddr[1], kPathOne);
    // The low nibble gives port 4 for path 0 and the high nibble port 0 for path 1, which lead to
    // C1 and C0.
    EXPECT_EQ(pd.connectedPortBitmap, 0x04);
    EXPECT_EQ(pdName(pd, info), "C0 x4 & C1 x4");
    // Only the first path known.
    KrPdInfo one = pd;
    // Without a second address the port nibble of path 1, although 0 is a valid port, must not add
    // a name.
    one.sasAddr[1] = 0;
    EXPECT_EQ(pdName(one, info), "C1 x4");
}

TEST(ConnectorNameText, SplittingAndJoining)
{
    struct Split {
        const char* name;
        int result, first, second;
    };
    for (const Split& c : std::vector<Split>{{"C1 x4", 0, 1, 4},
                                             {"C0 x4", 0, 0, 4},
                                             {"C12 x8", 0, 12, 8},
                                             {"C4 x4", 1, -1, 99},
                                             {"C1 ", 1, -1, 99},
                                             {"C1 x4 ", 1, -1, 99},
                                             {"C0.0 (0-3) x4", 1, -1, 99},
                                             {"", 1, -1, 99}}) {
        // Different start values show what a refused name does: the first number becomes -1, while
        // the second keeps its 99.
        int first = 77, second = 99;
        EXPECT_EQ(ITUtils::splitConnectorName(c.name, &first, &second), c.result) << c.name;
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(second, c.second) << c.name;
    }

    struct Join {
        const char* a;
        const char* b;
        const char* joined;
    };
    for (const Join& c : std::vector<Join>{{"C1 x4", "C0 x4", "C0 x4 & C1 x4"},
                                           {"C0 x4", "C1 x4", "C0 x4 & C1 x4"},
                                           {"C1 x4", "C1 x2", "C1 x4 & C1 x2"},
                                           {"C1 ", "C0 ", "C0  & C1 "},
                                           {"C1 x4", "C0 ", "C0  & C1 x4"},
                                           {"", "C0 x2", "C0 x2"},
                                           {"C3 x1", "", "C3 x1"},
                                           {"", "", "untouched"}}) {
        // Filled beforehand, because two empty names leave the buffer as it was. In the other
        // cases " & " is added between the names as they are, so a trailing space gives two spaces
        // in "C0  & C1 ".
        char out[40] = "untouched";
        ITUtils::sortConnectorName(c.a, c.b, out, sizeof out);
        EXPECT_STREQ(out, c.joined) << c.a << " | " << c.b;
    }

    // The caller's 40 bytes: cut after the last whole name that fits.
    char out[40];
    std::memset(out, 'Z', sizeof out);
    // The first path takes 26 characters. Adding just " & C1.0 (8-11)" would make 40, and with the
    // terminator 41, one more than the buffer holds.
    ITUtils::sortConnectorName("C1.0 (8-11) & C1.1 (12-15) x8", "C0.0 (0-3) & C0.1 (4-7) x8", out, sizeof out);
    EXPECT_STREQ(out, "C0.0 (0-3) & C0.1 (4-7) x8");
    char small[12];
    ITUtils::sortConnectorName("C1 x4", "C0 x4", small, sizeof small);
    // Both paths would need 13 characters and a terminator. The second one is dropped together
    // with its " & ", so no loose separator stays at the end.
    EXPECT_STREQ(small, "C0 x4");
    char tiny[4];
    ITUtils::sortConnectorName("C10 x4", "C0 x4", tiny, sizeof tiny);
    // If even the first path does not fit, its width goes and the connector name stays, as with
    // the small buffers of a single path.
    EXPECT_STREQ(tiny, "C0 ");
}

TEST(ConnectorNameText, Legends)
{
    // The legends are compared as whole texts, so separators, line breaks and the final newline
    // are part of what has to stay the same.
    EXPECT_EQ(ITUtils::getPhyLegend(),
              "PhyNo-Phy Number|HBASASADDR-HBA SAS ADDRESS|Enbl-Enable|APhy-Attached Phy Identifier\n"
              "AhDH-Attached Device Handle|AhDevAddr-Attached Enclosure Device Address\n"
              "SMPT-SMP Target|SMPI-SMP Initiator|STPT-STP Target|STPI-STP Initiator|SSPT-SSP Target\n"
              "SSPI-SSP Initiator|SEPDI-SEP Device|ATAPT-ATAP Target|DIRAD-Device Info Direct Attached\n"
              "DTYPE-Device Type|ABS-Access Status Device Blocked|SATAH-SATA Host|SATAE-SATA Device\n");
    EXPECT_EQ(ITUtils::getLaneLegend(),
              "LaneNo-Lane Number|LaneId-Lane Identifier||Enbl-Enable|Conn-Connector Index|Link-PCIE LinkNumber\n"
              "CurrSpeed-Current Speed|Wwid-WWID|SupSpeed-Supported Lane Speed|Device_Type-PCIE Device Type\n"
              "Attach_PhyID-Attached Phy Identifier|Attach_DevHndl-Attached Device Handle|Port-Physical Port\n"
              "DIRAD-Device Info Direct Attached|DTYPE-Device Type|ABS-Access Status Device Blocked\n");
}

} // namespace encl_connector_test
} // namespace quovarn::hbatest
