// The saved configuration file against the simulated firmware: the file's
// layout, the round trip onto drives with new sequence numbers, files that
// are refused before anything reaches the controller, and saves that fail.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cvfdata/RmDataCvf.h"
#include "model/VirtualDisk.h"
#include "simulator/Simulator.h"
#include "tests/cvfdata/ConfigJson.h"
#include "tests/model/SimController.h"
#include "tests/support/TempDir.h"

namespace quovarn::testing {
namespace {

using Bytes = std::vector<uint8_t>;

uint32_t rd32(const Bytes& b, size_t o) { return b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (uint32_t(b[o + 3]) << 24); }
uint16_t rd16(const Bytes& b, size_t o) { return static_cast<uint16_t>(b[o] | (b[o + 1] << 8)); }
void wr16(Bytes& b, size_t o, uint16_t v)
{
    b[o] = static_cast<uint8_t>(v);
    b[o + 1] = static_cast<uint8_t>(v >> 8);
}
void wr32(Bytes& b, size_t o, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[o + i] = static_cast<uint8_t>(v >> (8 * i));
}
void wr64(Bytes& b, size_t o, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        b[o + i] = static_cast<uint8_t>(v >> (8 * i));
}

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string textOf(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The checksum word at 44 made to fit the record again (C at 40).
void reseal(Bytes& file)
{
    const uint32_t c = rd32(file, 40);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < c / 4; ++i)
        sum += rd32(file, 88 + 4 * i);
    wr32(file, 44, 0u - sum);
}

// RAID 1 on drives 0 and 1 (target 3), a global hot spare on drive 2, an
// unconfigured drive 3; the properties' sequence number is 7.
Json savedMachine(bool withCacheList = false)
{
    Json raid1 = ld(3, 1, 2, Json::array({span(0, withCacheList ? 500 : 1000, 0)}));
    Json lds = Json::array({raid1});
    if (withCacheList) {
        // Two halves of the array, the first of them a cache for both.
        lds[0]["sscType"] = 1;
        lds[0]["associations"] = Json::array({3, 5});
        lds.push_back(ld(5, 1, 2, Json::array({span(500, 500, 0)})));
    }
    Bytes props(64, 0);
    props[0] = 7;
    props[10] = 0x5A;
    std::string hex;
    for (uint8_t b : props) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    Json m = machineWith({{"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln"), drive(2, 2, "HSP"),
                                                   drive(3, 3, "UGood")})},
                          {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 1000}, {"members", {0, 1}}}})},
                          {"lds", lds},
                          {"spares", Json::array({{{"deviceId", 2}, {"type", 0}}})},
                          {"properties", hex}});
    m["host"]["supportDeviceChange"] = 1;
    // Drives are spun up for a configuration, and the array's drives are spun down.
    m["controllers"][0]["info"] = {{"pdOpSetPowerStateForCfg", 1}};
    m["controllers"][0]["drives"][0]["powerState"] = 1;
    m["controllers"][0]["drives"][1]["powerState"] = 1;
    return m;
}

RmDataCvf* savedRmData(SimController& sim) { return dynamic_cast<RmDataCvf*>(sim.manager()->getRmData()); }

// Records what the host sent with one opcode while the firmware still applies it.
class Capture {
public:
    explicit Capture(uint32_t opcode) : opcode_(opcode)
    {
        sim::DcmdRegistry& reg = sim::Simulator::instance().registry();
        original_ = *reg.find(opcode);
        reg.add(opcode, [this](sim::DcmdContext& ctx) {
            sent.push_back(ctx.input());
            original_(ctx);
        });
    }
    ~Capture() { sim::Simulator::instance().registry().add(opcode_, original_); }
    std::vector<Bytes> sent;

private:
    uint32_t opcode_;
    sim::DcmdHandler original_;
};

// The machine after a save into dir/"cfg": the file's bytes.
Bytes saveOn(SimController& sim, const test::TempDir& dir)
{
    EXPECT_EQ(sim.manager()->refresh(), 0);
    EXPECT_EQ(savedRmData(sim)->saveConfiguration(dir.file("cfg").c_str()), 0);
    return bytesOf(dir.read("cfg"));
}

constexpr uint32_t kC = 32 + 288 + 256 + 40; // the record of savedMachine (legacy arrays)
constexpr size_t kArray = 88 + 32, kLd = kArray + 288, kSpare = kLd + 256, kList = 88 + kC + 64;
constexpr size_t kCachedList = kList + 256; // savedMachine(true) has a second LD record

TEST(SavedConfig, TheFileFollowsItsLayout)
{
    test::TempDir dir;
    SimController sim(savedMachine());
    Bytes file = saveOn(sim, dir);
    // The empty SSD-caching list is 15 bytes long by its own size word (15 + count).
    ASSERT_EQ(file.size(), 88u + kC + 64u + 15u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), 8), std::string("1.00.00\0", 8));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 8), 32),
              std::string("QTXSASCONFIGSTRUCT") + std::string(14, '\0'));
    EXPECT_EQ(rd32(file, 40), kC);
    EXPECT_EQ(rd32(file, 88), kC); // the record's own size
    uint32_t sum = rd32(file, 44);
    for (uint32_t i = 0; i < kC / 4; ++i)
        sum += rd32(file, 88 + 4 * i);
    EXPECT_EQ(sum, 0u);
    EXPECT_EQ(rd32(file, 48), file.size());
    EXPECT_EQ(rd32(file, 52), 0u);
    EXPECT_EQ(Bytes(file.begin() + 56, file.begin() + 88), Bytes(32, 0));
    EXPECT_EQ(file[88 + kC], 7); // properties, sequence number first
    EXPECT_EQ(file[88 + kC + 10], 0x5A);
    EXPECT_EQ(rd32(file, kList), 15u);
    EXPECT_EQ(rd32(file, kList + 4), 0u);
    ASSERT_EQ(sim.count("0x03100200"), 1u);
    EXPECT_EQ(SimController::mbox(sim.requests("0x03100200")[0]).substr(0, 2), "ff");
    EXPECT_EQ(SimController::length(sim.requests("0x01020100")[0]), 64u);
}

TEST(SavedConfig, RoundTripOntoDrivesWithNewSequenceNumbers)
{
    test::TempDir dir;
    SimController sim(savedMachine());
    Bytes file = saveOn(sim, dir);
    ASSERT_EQ(savedRmData(sim)->clearConfiguration(0), 0);
    sim.model().properties[0] = 9; // the controller's properties moved on
    const uint16_t seq0 = sim.model().drives[0].sequence, seq2 = sim.model().drives[2].sequence;
    ASSERT_NE(seq0, rd16(file, kArray + 32 + 2));
    Capture config(0x04020000), props(0x01020200);
    sim.clearTrace();
    EXPECT_EQ(savedRmData(sim)->restoreConfiguration(dir.file("cfg").c_str()), 0);
    ASSERT_EQ(sim.count("0x04020000"), 1u);
    EXPECT_EQ(SimController::length(sim.requests("0x04020000")[0]), kC);
    ASSERT_EQ(config.sent.size(), 1u);
    const Bytes& rec = config.sent[0];
    EXPECT_EQ(rd16(rec, 32 + 32 + 2), seq0);
    EXPECT_EQ(rd16(rec, 32 + 32 + 8 + 2), sim.model().drives[1].sequence - 1); // before the firmware's own step
    EXPECT_EQ(rd16(rec, 32 + 288 + 2), 0u);                                    // LD sequence number
    EXPECT_EQ(rd16(rec, 32 + 288 + 256 + 2), seq2);
    EXPECT_EQ(sim.count("0x020D0200"), 2u); // both array drives spun up
    ASSERT_EQ(props.sent.size(), 1u);
    EXPECT_EQ(rd16(props.sent[0], 0), 9u);
    EXPECT_EQ(props.sent[0][10], 0x5A);
    EXPECT_EQ(sim.count("0x03100100"), 0u); // the saved list holds no id
    // The write comes before the properties.
    auto all = sim.requests("0x0");
    size_t write = all.size(), prop = all.size();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].find("0x04020000") != std::string::npos)
            write = i;
        if (all[i].find("0x01020200") != std::string::npos)
            prop = i;
    }
    EXPECT_LT(write, prop);
    ASSERT_EQ(sim.manager()->refresh(), 0);
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(sim.manager()->getVdList(&vds), 0);
    ASSERT_EQ(vds->getCount(), 1);
    EXPECT_EQ(dynamic_cast<VdId*>(vds->get(0)->getId())->getTargetId(), 3);
    EXPECT_EQ(sim.model().drives[2].state, 0x02);
}

TEST(SavedConfig, TheCacheListGoesBackWithItsOwnLength)
{
    test::TempDir dir;
    SimController sim(savedMachine(true));
    Bytes file = saveOn(sim, dir);
    ASSERT_EQ(rd32(file, kCachedList + 4), 2u);
    EXPECT_EQ(file[kCachedList + 11], 3);
    EXPECT_EQ(file[kCachedList + 12], 5);
    const uint32_t l = rd32(file, kCachedList);
    EXPECT_EQ(l, 17u); // 15 + 2 ids: longer than the command's default 16 bytes
    ASSERT_EQ(file.size(), kCachedList + l);
    ASSERT_EQ(savedRmData(sim)->clearConfiguration(1), 0);
    sim.clearTrace();
    EXPECT_EQ(savedRmData(sim)->restoreConfiguration(dir.file("cfg").c_str()), 0);
    auto sets = sim.requests("0x03100100");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(SimController::length(sets[0]), l);
    EXPECT_EQ(SimController::mbox(sets[0]).substr(0, 2), "ff");
    EXPECT_EQ(sim.model().lds.at(0).fields["associations"], Json::array({3, 5}));
}

TEST(SavedConfig, TheFirstFailedPropertyCommandIsTheResult)
{
    // A failed properties write is the answer, and the list is not sent
    // after it; a failed list write after good properties is the answer too.
    struct Case {
        bool list;
        const char* opcode;
        size_t listWrites;
    } cases[] = {{false, "0x01020200", 0}, {true, "0x01020200", 0}, {true, "0x03100100", 1}};
    for (const Case& c : cases) {
        test::TempDir dir;
        Json m = savedMachine(c.list);
        m["controllers"][0]["faults"] = Json::array({{{"opcode", c.opcode}, {"status", 0x03}}});
        SimController sim(m);
        saveOn(sim, dir);
        ASSERT_EQ(savedRmData(sim)->clearConfiguration(1), 0);
        sim.clearTrace();
        EXPECT_EQ(savedRmData(sim)->restoreConfiguration(dir.file("cfg").c_str()), 0x03) << c.list << c.opcode;
        EXPECT_EQ(sim.count("0x03100100"), c.listWrites) << c.list << c.opcode;
    }
}

// Saves on a fresh savedMachine, clears the configuration, changes the
// file (resealing its checksum when asked) and restores it; the trace then
// holds only what the restore sent.
int restoreChanged(SimController& sim, const test::TempDir& dir, const std::function<void(Bytes&)>& change,
                   bool resealIt)
{
    Bytes file = saveOn(sim, dir);
    EXPECT_EQ(savedRmData(sim)->clearConfiguration(0), 0);
    change(file);
    if (resealIt)
        reseal(file);
    dir.write("cfg", textOf(file));
    sim.clearTrace();
    return savedRmData(sim)->restoreConfiguration(dir.file("cfg").c_str());
}

TEST(SavedConfig, ExtendedArrayRecordsAreMatchedThroughSixteenByteEntries)
{
    test::TempDir dir;
    Json m = savedMachine();
    m["controllers"][0]["info"]["adpOp4CtrlInfoExt"] = 1;
    m["controllers"][0]["info"]["adpOp5KrArrayExt"] = 1;
    SimController sim(m);
    Bytes file = saveOn(sim, dir);
    ASSERT_EQ(rd32(file, 40), 32u + 544u + 256u + 40u);
    EXPECT_EQ(rd16(file, 88 + 6), 544u);
    ASSERT_EQ(savedRmData(sim)->clearConfiguration(0), 0);
    Capture config(0x04020000);
    EXPECT_EQ(savedRmData(sim)->restoreConfiguration(dir.file("cfg").c_str()), 0);
    ASSERT_EQ(config.sent.size(), 1u);
    const Bytes& rec = config.sent[0];
    EXPECT_EQ(rd16(rec, 32 + 8), 2u);                                   // 16-bit drive count
    EXPECT_EQ(rd16(rec, 32 + 32 + 16), 1u);                             // second entry, 16 bytes on
    EXPECT_EQ(rd16(rec, 32 + 32 + 16 + 2), sim.model().drives[1].sequence - 1);
    EXPECT_EQ(rd16(rec, 32 + 544 + 2), 0u);
}

TEST(SavedConfig, ARecordSizeNotAMultipleOfFourIsChecksummedWithoutItsLastBytes)
{
    test::TempDir dir;
    SimController sim(savedMachine());
    // Two bytes more in the record, which its own size and the file's sizes
    // count; the checksum covers the whole words only, so the two bytes may
    // hold anything.
    auto grow = [](Bytes& f) {
        f.insert(f.begin() + 88 + kC, {0xAB, 0xCD});
        wr32(f, 40, kC + 2);
        wr32(f, 88, kC + 2);
        wr64(f, 48, f.size());
    };
    restoreChanged(sim, dir, grow, true);
    ASSERT_EQ(sim.count("0x04020000"), 1u);
    EXPECT_EQ(SimController::length(sim.requests("0x04020000")[0]), kC + 2);
}

TEST(SavedConfig, AListWhoseSizeWordExceedsWhatWasReadIsLeftOut)
{
    test::TempDir dir;
    Json m = savedMachine();
    m["controllers"][0]["faults"] = Json::array(
        {{{"opcode", "0x03100200"}, {"patch", Json::array({{{"offset", 0}, {"width", 4}, {"value", 4096}}})}}});
    SimController sim(m);
    Bytes file = saveOn(sim, dir);
    EXPECT_EQ(file.size(), 88u + kC + 64u);
    EXPECT_EQ(rd32(file, 48), file.size());
}

// A file changed after the save: each is refused before the controller is
// asked to change anything.
TEST(SavedConfig, ACraftedOrDamagedFileIsRefusedAndNothingIsSent)
{
    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
        bool reseal;
    } cases[] = {
        {"one flipped byte", [](Bytes& f) { f[88 + 100] ^= 0x01; }, false},
        {"one extra byte", [](Bytes& f) { f.push_back(0); }, false},
        {"one missing byte", [](Bytes& f) { f.pop_back(); }, false},
        {"total one more", [](Bytes& f) { wr64(f, 48, f.size() + 1); }, false},
        {"total one less", [](Bytes& f) { wr64(f, 48, f.size() - 1); }, false},
        {"signature", [](Bytes& f) { f[8] = 'X'; }, false},
        {"record size below its header", [](Bytes& f) { wr32(f, 40, 16); }, true},
        {"record size beyond the file", [](Bytes& f) { wr32(f, 40, static_cast<uint32_t>(f.size())); }, false},
        {"record's own size", [](Bytes& f) { wr32(f, 88, kC + 4); }, true},
        {"array count", [](Bytes& f) { wr16(f, 88 + 4, 2); }, true},
        {"array record size", [](Bytes& f) { wr16(f, 88 + 6, 300); }, true},
        {"extended arrays on a legacy controller", [](Bytes& f) { wr16(f, 88 + 6, 544); }, true},
        {"LD count", [](Bytes& f) { wr16(f, 88 + 8, 3); }, true},
        {"LD record size", [](Bytes& f) { wr16(f, 88 + 10, 255); }, true},
        {"spare count", [](Bytes& f) { wr16(f, 88 + 12, 2); }, true},
        {"spare record size", [](Bytes& f) { wr16(f, 88 + 14, 41); }, true},
        {"33 drives in an array", [](Bytes& f) { f[kArray + 8] = 33; }, true},
        {"17 array references of a spare", [](Bytes& f) { f[kSpare + 7] = 17; }, true},
        {"a drive the controller does not have", [](Bytes& f) { wr16(f, kArray + 32, 77); }, true},
        {"a spare the controller does not have", [](Bytes& f) { wr16(f, kSpare, 78); }, true},
        {"a missing spare", [](Bytes& f) { wr16(f, kSpare, 0xFFFF); }, true},
        {"list size word", [](Bytes& f) { wr32(f, kList, 20); }, false},
        {"list count beyond the list", [](Bytes& f) { wr32(f, kList + 4, 6); }, false},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        SimController sim(savedMachine());
        EXPECT_EQ(restoreChanged(sim, dir, c.change, c.reseal), -1) << c.what;
        EXPECT_EQ(sim.count("0x04020000"), 0u) << c.what;
        EXPECT_EQ(sim.count("0x020D0200"), 0u) << c.what;
        EXPECT_EQ(sim.count("0x01020200"), 0u) << c.what;
    }
}

// The caching list goes to the controller after the configuration: one
// that configuration cannot own is refused before anything is written.
TEST(SavedConfig, ACachingListTheConfigurationCannotOwnIsRefusedAndNothingIsSent)
{
    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
    } cases[] = {
        {"no SSD-cache virtual drive", [](Bytes& f) { f[kLd + 47] = 0; }},
        {"an id no virtual drive of the file has", [](Bytes& f) { f[kCachedList + 12] = 9; }},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        SimController sim(savedMachine(true));
        EXPECT_EQ(restoreChanged(sim, dir, c.change, true), -1) << c.what;
        EXPECT_EQ(sim.count("0x04020000"), 0u) << c.what;
        EXPECT_EQ(sim.count("0x01020200"), 0u) << c.what;
    }
}

TEST(SavedConfig, AMissingArrayDriveAndAnotherVersionTextAreAccepted)
{
    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
        size_t spinUps;
    } cases[] = {
        {"missing drive", [](Bytes& f) { wr16(f, kArray + 32 + 8, 0xFFFF); }, 1},
        {"version", [](Bytes& f) { std::memcpy(f.data(), "9.99.99", 8); }, 2},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        SimController sim(savedMachine());
        restoreChanged(sim, dir, c.change, true);
        EXPECT_EQ(sim.count("0x04020000"), 1u) << c.what;
        EXPECT_EQ(sim.count("0x020D0200"), c.spinUps) << c.what;
    }
}

TEST(SavedConfig, ASpinUpFailureIsReturnedBeforeTheWrite)
{
    test::TempDir dir;
    Json m = savedMachine();
    m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x020D0200"}, {"status", 0x0C}}});
    SimController sim(m);
    saveOn(sim, dir);
    ASSERT_EQ(savedRmData(sim)->clearConfiguration(0), 0);
    EXPECT_EQ(savedRmData(sim)->restoreConfiguration(dir.file("cfg").c_str()), 0x0C);
    EXPECT_EQ(sim.count("0x04020000"), 0u);
}

TEST(SavedConfig, AFailedReadWritesNoFileButAFailedListOnlyLeavesTheListOut)
{
    struct Case {
        const char* opcode;
        bool saved;
    } cases[] = {{"0x04010000", false}, {"0x01020100", false}, {"0x03100200", true}};
    for (const Case& c : cases) {
        test::TempDir dir;
        Json m = savedMachine();
        m["controllers"][0]["faults"] = Json::array({{{"opcode", c.opcode}, {"status", 0x0C}}});
        SimController sim(m);
        sim.manager()->refresh();
        const int status = savedRmData(sim)->saveConfiguration(dir.file("cfg").c_str());
        EXPECT_EQ(dir.exists("cfg"), c.saved) << c.opcode;
        if (c.saved) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(dir.read("cfg").size(), 88u + kC + 64u);
        } else {
            EXPECT_NE(status, 0) << c.opcode;
        }
    }
    test::TempDir dir;
    SimController sim(savedMachine());
    sim.manager()->refresh();
    EXPECT_EQ(savedRmData(sim)->saveConfiguration((dir.path() + "/no/such/dir/cfg").c_str()), -1);
    EXPECT_EQ(savedRmData(sim)->restoreConfiguration((dir.path() + "/none").c_str()), -1);
}

} // namespace
} // namespace quovarn::testing
