// The flash of the simulated IOC: FW UPLOAD (function 0x12) of the regions
// built from the description, FW DOWNLOAD (0x09) staged per type and
// committed by the last segment (firmware at the next MPT3HARDRESET), the
// sequence refusals, TOOLBOX clean (0x17), faults on a chosen segment and
// the trace; frames laid out at the offsets of their layouts.

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "simulator/Simulator.h"
#include "simulator/hba/FlashImages.h"
#include "simulator/hba/FlashRegions.h"
#include "simulator/hba/Mpt3Driver.h"
#include "tests/simulator/HbaMachine.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

namespace quovarn::sim::testing {
namespace {

// FW UPLOAD / FW DOWNLOAD: ImageType 0, Function 3, MsgFlags 7,
// TotalImageSize 0x0C, ImageOffset 0x18, ImageSize 0x1C.
std::vector<uint8_t> transferFrame(uint8_t function, uint8_t type, uint32_t offset, uint32_t size, uint32_t total = 0,
                                   uint8_t flags = 0)
{
    std::vector<uint8_t> f(48, 0);
    f[0] = type;
    f[3] = function;
    f[7] = flags;
    put(f.data(), 0x0C, total, 4);
    put(f.data(), 0x18, offset, 4);
    put(f.data(), 0x1C, size, 4);
    return f;
}

// The fixture owns its simulator instead of using the shared instance, so stop() and start() can
// play two runs over one state file. A test calls start() itself, after describing another machine
// if it needs one, because the description is read at load.
class HbaFlashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("QUOVARN_SIM_STATE", dir.file("state.json").c_str(), 1);
        Json m = hbaMachine();
        // The core dump has buffers of 4 and 2 bytes, and region 2, the BIOS, has 4 bytes.
        // RegionsBuiltFromTheDescription expects sizes that follow from these.
        m["hbas"][0]["flash"] = {{"coreDump", {"a1a2a3a4", "b1b2"}}, {"regions", {{"2", "55aa0102"}}}};
        describe(m);
    }
    void TearDown() override
    {
        // The hook is not part of the simulator object, and the one a test sets refers to a local
        // variable of that test, so it must be gone before a later test runs a clean.
        setToolboxCleanHook(nullptr);
    }
    void describe(const Json& m)
    {
        dir.write("machine.json", m.dump());
        ::setenv("QUOVARN_SIM_MACHINE", dir.file("machine.json").c_str(), 1);
    }
    void start()
    {
        sim = std::make_unique<Simulator>();
        std::string err;
        ASSERT_TRUE(sim->load(err)) << err;
        sim->traceTo(dir.file("trace"));
    }
    void stop()
    {
        sim->traceTo("");
        sim->save();
        sim.reset();
    }
    Command upload(uint32_t ioc, uint8_t type, uint32_t offset, uint32_t size)
    {
        Command c(ioc, transferFrame(0x12, type, offset, size), 180, 24);
        // A size of 0 moves no data and asks just for the length of the region, at 0x14 of the
        // reply. The 0xEE fill makes bytes that were not delivered stand out.
        c.dataIn.assign(size, 0xEE);
        c.sense.assign(256, 0);
        EXPECT_EQ(mptIoctl(*sim, kCommand, c.packet()), 0) << std::strerror(errno);
        return c;
    }
    Command download(uint8_t type, const std::vector<uint8_t>& image, uint32_t offset, uint32_t size, uint32_t total,
                     uint8_t flags)
    {
        Command c(0, transferFrame(0x09, type, offset, size, total, flags), 180, 20);
        // The range from offset to offset + size has to lie within the image. The total is passed
        // separately, which lets a test state a wrong one.
        c.dataOut.assign(image.begin() + offset, image.begin() + offset + size);
        EXPECT_EQ(mptIoctl(*sim, kCommand, c.packet()), 0) << std::strerror(errno);
        return c;
    }
    // The image in 16 KiB segments; the IOC statuses of the replies.
    std::vector<uint16_t> downloadAll(uint8_t type, const std::vector<uint8_t>& image)
    {
        std::vector<uint16_t> out;
        const uint32_t total = static_cast<uint32_t>(image.size());
        // The segment that reaches the total carries flag 1, which completes the image: 40000
        // bytes go as 16384, 16384 and 7232, the last one flagged. An empty image would send
        // nothing and give no statuses.
        for (uint32_t off = 0; off < total; off += 16384) {
            const uint32_t n = std::min<uint32_t>(16384, total - off);
            out.push_back(download(type, image, off, n, total, off + n == total ? 1 : 0).iocStatus());
        }
        return out;
    }
    Command toolbox(uint32_t flags)
    {
        std::vector<uint8_t> f(16, 0);
        f[3] = 0x17;
        put(f.data(), 0x0C, flags, 4);
        Command c(0, f, 180, 20);
        EXPECT_EQ(mptIoctl(*sim, kCommand, c.packet()), 0);
        return c;
    }
    void hardReset()
    {
        ControlRecord r(0, 0, 12);
        EXPECT_EQ(mptIoctl(*sim, kHardReset, r.bytes.data()), 0);
    }
    uint32_t factsFirmware()
    {
        Command c(0, factsFrame(0x03), 180, 68);
        EXPECT_EQ(mptIoctl(*sim, kCommand, c.packet()), 0);
        // This is the version that runs, with the major number in the top byte: 0x19010203 is
        // 25.01.02.03. An image still waiting for its reset does not show here.
        return static_cast<uint32_t>(c.r(0x20, 4));
    }
    uint32_t nvdataDefault()
    {
        Command c(0, configFrame(kReadCurrent, 0x00, 0, 0, 0, 5));
        c.dataIn.assign(20, 0);
        EXPECT_EQ(mptIoctl(*sim, kCommand, c.packet()), 0);
        return static_cast<uint32_t>(get(c.dataIn.data(), 0x0C, 4));
    }
    std::vector<std::string> traced(const std::string& what) const
    {
        std::vector<std::string> lines;
        std::istringstream in(dir.read("trace"));
        for (std::string l; std::getline(in, l);)
            if (l.find(what) != std::string::npos)
                lines.push_back(l);
        return lines;
    }
    static std::vector<uint8_t> newFirmware(uint32_t size)
    {
        images::FirmwareRecipe s = images::recipeFor(0x1F5C, 0xE6, 2, 0x1F5C, 0x4100, 0x19010203, 0x02000000);
        s.size = size;
        return images::componentImage(s);
    }

    // The order of these members matters. The environment is captured before SetUp changes it, and
    // as members are destroyed in reverse, the simulator goes first, then the directory, and the
    // two guards last.
    quovarn::test::ScopedEnvironment keptMachine{"QUOVARN_SIM_MACHINE"}, keptState{"QUOVARN_SIM_STATE"};
    quovarn::test::TempDir dir;
    std::unique_ptr<Simulator> sim;
};

TEST_F(HbaFlashTest, RegionsBuiltFromTheDescription)
{
    start();
    Command len = upload(0, 1, 0, 0);
    EXPECT_EQ(len.iocStatus(), 0u);
    EXPECT_EQ(len.r(0x14, 4), 0x4000u);
    Command head = upload(0, 1, 0, 256);
    EXPECT_EQ(head.iocStatus(), 0u);
    EXPECT_EQ(get(head.dataIn.data(), 0, 4), 0xEB000042u);
    EXPECT_EQ(get(head.dataIn.data(), 0x10, 4), 0x20424243u); // "CBB "
    Command app = upload(0, 1, 0x1000, 256);
    EXPECT_EQ(get(app.dataIn.data(), 0x10, 4), 0x20505041u);  // "APP "
    EXPECT_EQ(get(app.dataIn.data(), 0x54, 4), 0x18000000u);  // 24.00.00.00
    // The image of HBA 1 begins with the firmware header itself, its version at 0x14, whereas that
    // of HBA 0 has the version at 0x54 of the component at 0x1000.
    Command ir3 = upload(1, 1, 0, 256);
    EXPECT_EQ(get(ir3.dataIn.data(), 0, 4), 0xEA000000u);     // the firmware header first
    EXPECT_EQ(get(ir3.dataIn.data(), 0x14, 4), 0x18000000u);
    EXPECT_EQ(upload(0, 10, 0, 0).r(0x14, 4), 16u << 20);
    EXPECT_EQ(upload(1, 2, 0, 0).r(0x14, 4), 0u);              // no BIOS region described
    Command bios = upload(0, 2, 0, 4);
    EXPECT_EQ(bios.r(0x14, 4), 4u);
    EXPECT_EQ(get(bios.dataIn.data(), 0, 4), 0x0201AA55u);
    // 0x3F00 + 0x200 is 0x4100, 256 bytes past the region's 0x4000; the request is refused, not
    // cut short.
    EXPECT_EQ(upload(0, 1, 0x3F00, 0x200).iocStatus(), 0x0007u); // past the region
    EXPECT_EQ(upload(0, 5, 0, 16).iocStatus(), 0x0007u);          // absent
    // The dump has one section per buffer, with 0x100 bytes ahead of the buffer's own: 0x104 for
    // the 4 bytes and 0x102 for the 2, together 0x206. The size of a section stands at its 0x7C,
    // and the first one's size gives the start of the second.
    Command dump = upload(0, 23, 0, 0x206);
    EXPECT_EQ(dump.r(0x14, 4), 0x206u);
    EXPECT_EQ(get(dump.dataIn.data(), 0x10, 4), 0x504D5544u);  // "DUMP"
    EXPECT_EQ(get(dump.dataIn.data(), 0x7C, 4), 0x104u);
    EXPECT_EQ(get(dump.dataIn.data(), 0x104 + 0x7C, 4), 0x102u);
    const auto lines = traced("FW_UPLOAD");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(" type=0x01 offset=0 size=0 iocstatus=0x0000 actual=16384"), std::string::npos) << lines[0];
}

TEST_F(HbaFlashTest, FirmwareCommitsAtTheNextHardReset)
{
    start();
    const auto image = newFirmware(40000);
    ASSERT_EQ(image.size(), 40000u);
    EXPECT_EQ(downloadAll(1, image), (std::vector<uint16_t>{0, 0, 0}));
    const auto lines = traced("FW_DOWNLOAD");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find(" type=0x01 offset=0 size=16384 total=40000 flags=0x00 iocstatus=0x0000"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find(" offset=16384 size=16384 total=40000 flags=0x00"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(" offset=32768 size=7232 total=40000 flags=0x01 iocstatus=0x0000 pending=25.01.02.03"),
              std::string::npos)
        << lines[2];
    // The complete image is only staged: until the reset, both the facts and the uploaded region
    // still show the old firmware.
    EXPECT_EQ(factsFirmware(), 0x18000000u);
    EXPECT_EQ(upload(0, 1, 0, 0).r(0x14, 4), 0x4000u);
    hardReset();
    EXPECT_EQ(traced("MPT3HARDRESET").back().find(" firmware=25.01.02.03") != std::string::npos, true);
    EXPECT_EQ(factsFirmware(), 0x19010203u);
    EXPECT_EQ(nvdataDefault(), 0x02000000u);
    stop();
    // The committed image is kept in the state, so this run starts with it although the machine
    // description has not changed.
    start(); // the next run
    EXPECT_EQ(factsFirmware(), 0x19010203u);
    Command back = upload(0, 1, 0, 0);
    EXPECT_EQ(back.r(0x14, 4), 40000u);
    Command app = upload(0, 1, 0x1000, 256);
    EXPECT_EQ(get(app.dataIn.data(), 0x54, 4), 0x19010203u);
}

TEST_F(HbaFlashTest, SequenceRefusals)
{
    start();
    const auto image = newFirmware(40000);
    struct Case {
        const char* name;
        uint32_t offset, size, total;
        uint8_t flags;
    } const second[] = {
        {"total changes", 16384, 16384, 40001, 0},
        {"gap", 20000, 16384, 40000, 0},
        {"flagged early", 16384, 16384, 40000, 1},
    };
    // Each round begins again at offset 0, which is accepted even after the refusal of the round
    // before. The early flag is wrong because 16384 + 16384 is just 32768 of 40000.
    for (const Case& c : second) {
        EXPECT_EQ(download(1, image, 0, 16384, 40000, 0).iocStatus(), 0u) << c.name;
        EXPECT_EQ(download(1, image, c.offset, c.size, c.total, c.flags).iocStatus(), 0x0007u) << c.name;
    }
    // The last bytes without MsgFlags 0x01.
    EXPECT_EQ(download(1, image, 0, 16384, 40000, 0).iocStatus(), 0u);
    EXPECT_EQ(download(1, image, 16384, 16384, 40000, 0).iocStatus(), 0u);
    // 32768 + 7232 reaches the total of 40000, so an end without the flag is refused just like a
    // flag before the end.
    EXPECT_EQ(download(1, image, 32768, 7232, 40000, 0).iocStatus(), 0x0007u);
    // A sequence not begun at 0.
    EXPECT_EQ(download(1, image, 16384, 16384, 40000, 0).iocStatus(), 0x0007u);
    // A reset would put a staged image in use, so the old version afterwards shows that none of
    // the refused sequences left one.
    hardReset();
    EXPECT_EQ(factsFirmware(), 0x18000000u); // nothing committed
}

TEST_F(HbaFlashTest, BiosCommitsAtOnceAndCleanErases)
{
    start();
    const std::vector<uint8_t> bios(20000, 0x5A);
    // The 20000 bytes go in two segments, and the region has its new length right after the
    // second, without the reset that firmware needs.
    EXPECT_EQ(downloadAll(2, bios), (std::vector<uint16_t>{0, 0}));
    EXPECT_EQ(upload(0, 2, 0, 0).r(0x14, 4), 20000u);
    uint32_t seen = 0;
    setToolboxCleanHook([&seen](const Hba&, uint32_t flags) { seen = flags; });
    EXPECT_EQ(toolbox(0x20000000).iocStatus(), 0u);
    EXPECT_EQ(seen, 0x20000000u);
    EXPECT_EQ(upload(0, 2, 0, 0).r(0x14, 4), 0u);
    EXPECT_EQ(toolbox(0x10000000).iocStatus(), 0x0007u);
    EXPECT_NE(traced("TOOLBOX").back().find(" tool=0 flags=0x10000000"), std::string::npos);
    stop();
    // The description still holds 4 bytes for this region, so the 0 expected below shows that the
    // state prevails over it at load.
    start();
    EXPECT_EQ(upload(0, 2, 0, 0).r(0x14, 4), 0u); // erased in the state
}

TEST_F(HbaFlashTest, CleanPersistentResetsManufacturingNvram)
{
    Json m = hbaMachine();
    m["hbas"][0]["configPages"] = Json::parse(R"([
      {"type": 9, "number": 3, "default": "00000000aabbccdd", "nvram": "0000000011223344", "current": "0000000011223344"}
    ])");
    // Makes a clean with flags 0x20000000 fail with status 7, while the clean with other flags
    // below still goes through.
    m["hbas"][0]["flash"] = {{"cleanStatus", {{"0x20000000", 7}}}};
    describe(m);
    start();
    EXPECT_EQ(toolbox(0x20000000).iocStatus(), 0x0007u);
    EXPECT_EQ(toolbox(0x04000000).iocStatus(), 0u);
    Command c(0, configFrame(kReadNvram, 0x09, 3, 0, 0, 2));
    c.dataIn.assign(8, 0);
    EXPECT_EQ(mptIoctl(*sim, kCommand, c.packet()), 0);
    // The clean replaced the NVRAM bytes with the defaults: aa bb cc dd read little-endian as
    // 0xDDCCBBAA.
    EXPECT_EQ(get(c.dataIn.data(), 4, 4), 0xDDCCBBAAu);
}

TEST_F(HbaFlashTest, FaultsOnAChosenSegment)
{
    Json m = hbaMachine();
    // The skip counts the downloads let through before a fault, so the first hits the second
    // request and the other the fourth, with the failed segment and its repeat both counted.
    m["hbas"][0]["faults"] = Json::parse(R"([
      {"function": 9, "skip": 1, "times": 1, "iocStatus": 2},
      {"function": 9, "skip": 3, "times": 1, "iocLogInfo": "0x30010412"}
    ])");
    describe(m);
    start();
    const auto image = newFirmware(40000);
    EXPECT_EQ(download(1, image, 0, 16384, 40000, 0).iocStatus(), 0u);
    EXPECT_EQ(download(1, image, 16384, 16384, 40000, 0).iocStatus(), 0x0002u);
    // A segment failed by a fault leaves the sequence where it stood, so the same offset is
    // accepted again without a restart from 0.
    EXPECT_EQ(download(1, image, 16384, 16384, 40000, 0).iocStatus(), 0u);
    Command last = download(1, image, 32768, 7232, 40000, 1);
    // The top bit announces log information and the remaining bits stay 0 for success, so the
    // image is committed and runs after the reset below.
    EXPECT_EQ(last.iocStatus(), 0x8000u); // success with log information
    EXPECT_EQ(last.r(0x10, 4), 0x30010412u);
    EXPECT_NE(traced("FW_DOWNLOAD").back().find("loginfo=0x30010412"), std::string::npos);
    hardReset();
    EXPECT_EQ(factsFirmware(), 0x19010203u);
}

} // namespace
} // namespace quovarn::sim::testing
