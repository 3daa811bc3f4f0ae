// The SES device of an HBA enclosure: diagnostic pages built from the
// enclosure's "ses" member (supported pages, configuration with secondary
// sub-enclosures, status, threshold in, additional element status with the
// drives of the model), cut at the allocation length, and SEND DIAGNOSTIC
// changing the content the state keeps.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "simulator/Simulator.h"
#include "simulator/hba/Mpt3Driver.h"
#include "tests/simulator/HbaMachine.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

namespace quovarn::sim::testing {
namespace {

// SCSI IO frame (DevHandle 0, DataLength 28, IoFlags 36, Control 60, CDB 64).
std::vector<uint8_t> sesFrame(uint16_t handle, const std::vector<uint8_t>& cdb, uint32_t length, bool write)
{
    std::vector<uint8_t> f(96, 0);
    put(f.data(), 0, handle, 2);
    f[20] = 24;
    put(f.data(), 28, length, 4);
    put(f.data(), 36, cdb.size(), 2);
    put(f.data(), 60, length == 0 ? 0 : write ? 0x01000000 : 0x02000000, 4);
    std::copy(cdb.begin(), cdb.end(), f.begin() + 64);
    return f;
}

uint64_t sesBe(const std::vector<uint8_t>& d, size_t off, size_t width)
{
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i)
        v = v << 8 | d.at(off + i);
    return v;
}

// One enclosure with a SEP (handle 30): 4 array device slots, 2 power
// supplies, 1 temperature sensor, one secondary sub-enclosure; drives in
// slots 1 and 2 (start slot 1, so slot numbers 1-4).
Json sesMachine()
{
    Json m = hbaMachine();
    Json& it = m["hbas"][0];
    it["enclosures"] = Json::parse(R"([
      {"handle": 1, "logicalId": "0x500000e0dd000000", "managementType": 1, "sep": "0x500000e0dd00003e",
       "numSlots": 4, "startSlot": 1,
       "ses": {"generation": 5, "types": [
         {"type": 23, "count": 4, "elements": ["01000000", "01000000", "05000000", "05000000"], "text": "Bay"},
         {"type": 2, "count": 2, "elements": ["01000020", "01000020"]},
         {"type": 4, "count": 1, "elements": ["01002E00"]}],
        "secondary": [{"subEnclosureId": 1, "product": "SimBay Sub", "types": [{"type": 3, "count": 1}]}]}}
    ])");
    it["sasDevices"] = Json::parse(R"([
      {"handle": 30, "sasAddress": "0x500000e0dd00003e", "deviceInfo": "0x4401", "enclosure": 1, "slot": 0,
       "drive": {"deviceType": 13}},
      {"handle": 32, "sasAddress": "0x5000c500d1000001", "enclosure": 1, "slot": 1, "drive": {"serial": "S1"}},
      {"handle": 33, "sasAddress": "0x5000c500d1000002", "enclosure": 1, "slot": 2, "drive": {"serial": "S2"}}
    ])");
    return m;
}

class SesDevices : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("machine.json", sesMachine().dump());
        ::setenv("QUOVARN_SIM_MACHINE", dir.file("machine.json").c_str(), 1);
        ::setenv("QUOVARN_SIM_STATE", dir.file("state.json").c_str(), 1);
        std::string err;
        ASSERT_TRUE(sim.load(err)) << err;
        sim.traceTo(dir.file("trace"));
    }
    void TearDown() override { sim.traceTo(""); }

    Command receive(Simulator& s, uint8_t page, uint16_t length)
    {
        Command c(0, sesFrame(30, {0x1C, 0x01, page, static_cast<uint8_t>(length >> 8),
                                   static_cast<uint8_t>(length), 0},
                              length, false));
        c.dataIn.assign(length, 0);
        c.sense.assign(32, 0);
        EXPECT_EQ(mptIoctl(s, kCommand, c.packet()), 0);
        return c;
    }
    Command send(const std::vector<uint8_t>& page)
    {
        const uint16_t length = static_cast<uint16_t>(page.size());
        Command c(0, sesFrame(30, {0x1D, 0x10, 0, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0},
                              length, true));
        c.dataOut = page;
        c.sense.assign(32, 0);
        EXPECT_EQ(mptIoctl(sim, kCommand, c.packet()), 0);
        return c;
    }
    uint32_t transfer(const Command& c) const { return static_cast<uint32_t>(c.r(20, 4)); }

    quovarn::test::ScopedEnvironment keptMachine{"QUOVARN_SIM_MACHINE"}, keptState{"QUOVARN_SIM_STATE"};
    quovarn::test::TempDir dir;
    Simulator sim;
};

TEST_F(SesDevices, PagesComeFromTheSesContent)
{
    Command p0 = receive(sim, 0x00, 64);
    EXPECT_EQ(p0.iocStatus(), 0x0045u); // underrun: the page is shorter
    EXPECT_EQ(transfer(p0), 10u);
    EXPECT_EQ(std::vector<uint8_t>(p0.dataIn.begin(), p0.dataIn.begin() + 10),
              (std::vector<uint8_t>{0x00, 0, 0, 6, 0x00, 0x01, 0x02, 0x05, 0x07, 0x0A}));

    Command p1 = receive(sim, 0x01, 1024);
    const std::vector<uint8_t>& c = p1.dataIn;
    EXPECT_EQ(c[0], 0x01);
    EXPECT_EQ(c[1], 1);                   // one secondary sub-enclosure
    EXPECT_EQ(sesBe(c, 4, 4), 5u);        // generation
    EXPECT_EQ(c[10], 3);                  // the primary's type headers
    EXPECT_EQ(c[11], 36);
    EXPECT_EQ(c[48 + 1], 1);              // the secondary's id
    EXPECT_EQ(std::string(c.begin() + 48 + 20, c.begin() + 48 + 30), "SimBay Sub");
    const std::vector<uint8_t> headers(c.begin() + 88, c.begin() + 104);
    EXPECT_EQ(headers, (std::vector<uint8_t>{23, 4, 0, 3, 2, 2, 0, 0, 4, 1, 0, 0, 3, 1, 1, 0}));
    EXPECT_EQ(std::string(c.begin() + 104, c.begin() + 107), "Bay");
    EXPECT_EQ(sesBe(c, 2, 2), 107u - 4);
    EXPECT_EQ(transfer(p1), 107u);

    // Status: every header's overall and individual elements.
    Command p2 = receive(sim, 0x02, 1024);
    EXPECT_EQ(transfer(p2), 8u + 4 * (5 + 3 + 2 + 2));
    EXPECT_EQ(sesBe(p2.dataIn, 8 + 4 * 3, 4), 0x05000000u);
    // Threshold in: the temperature sensor's defaults.
    Command p5 = receive(sim, 0x05, 1024);
    EXPECT_EQ(sesBe(p5.dataIn, 8 + 4 * 9, 4), 0x50461914u);
    EXPECT_EQ(sesBe(p5.dataIn, 8 + 4 * 1, 4), 0u);

    // Additional element status: one descriptor per slot, the drive's address.
    Command pa = receive(sim, 0x0A, 1024);
    const std::vector<uint8_t>& a = pa.dataIn;
    EXPECT_EQ(transfer(pa), 8u + 4 * 36);
    EXPECT_EQ(a[8], 0x16);
    EXPECT_EQ(a[9], 34);
    EXPECT_EQ(a[8 + 7], 1); // slot number
    EXPECT_EQ(sesBe(a, 8 + 20, 8), 0x5000c500d1000001u);
    EXPECT_EQ(a[44 + 3], 1); // element index
    EXPECT_EQ(a[44 + 7], 2);
    EXPECT_EQ(sesBe(a, 44 + 20, 8), 0x5000c500d1000002u);
    EXPECT_EQ(sesBe(a, 80 + 20, 8), 0u); // slot 3 is empty

    // A cut at the allocation length, the residual reported.
    Command cut = receive(sim, 0x02, 12);
    EXPECT_EQ(transfer(cut), 12u);
    EXPECT_EQ(cut.iocStatus(), 0u);
    const std::string trace = dir.read("trace");
    EXPECT_NE(trace.find("cdb=1c0102000c00 length=12 dir=read iocstatus=0x0000 scsistatus=0x00 scsistate=0x00 "
                         "transfer=12"),
              std::string::npos);
    // An unknown page is refused with ILLEGAL REQUEST.
    Command bad = receive(sim, 0x11, 64);
    EXPECT_EQ(bad.r(12, 1), 0x02u);
}

TEST_F(SesDevices, SendDiagnosticChangesTheModelAndTheStateKeepsIt)
{
    // Control page: SELECT on the power supplies' overall element.
    std::vector<uint8_t> control(8 + 4 * 12, 0);
    control[0] = 0x02;
    control[3] = static_cast<uint8_t>(control.size() - 4);
    control[8 + 4 * 5] = 0x80;
    EXPECT_EQ(send(control).iocStatus(), 0u);
    // Threshold out: new warnings for the temperature sensors' overall element.
    std::vector<uint8_t> out(8 + 4 * 12, 0);
    out[0] = 0x05;
    out[3] = static_cast<uint8_t>(out.size() - 4);
    const std::vector<uint8_t> t = {0x50, 0x44, 0x1C, 0x14};
    std::copy(t.begin(), t.end(), out.begin() + 8 + 4 * 8);
    EXPECT_EQ(send(out).iocStatus(), 0u);
    sim.save();

    Simulator next;
    std::string err;
    ASSERT_TRUE(next.load(err)) << err;
    Command p2 = receive(next, 0x02, 1024);
    EXPECT_EQ(sesBe(p2.dataIn, 8 + 4 * 6, 4), 0x01000030u); // OFF
    EXPECT_EQ(sesBe(p2.dataIn, 8 + 4 * 7, 4), 0x01000030u);
    Command p5 = receive(next, 0x05, 1024);
    EXPECT_EQ(sesBe(p5.dataIn, 8 + 4 * 8, 4), 0x5044'1C14u);
    EXPECT_EQ(sesBe(p5.dataIn, 8 + 4 * 9, 4), 0x50461914u); // the sensor itself unchanged
    // RQST ON switches them on again.
    control[8 + 4 * 5 + 3] = 0x20;
    send(control);
    EXPECT_EQ(sesBe(receive(sim, 0x02, 1024).dataIn, 8 + 4 * 6, 4), 0x01000020u);
}

// The pages are built once per content: a SEND DIAGNOSTIC of the same run
// shows in the next read of every page it changed, and the additional
// element status follows a drive that leaves in the middle of the run.
TEST_F(SesDevices, PagesReadBeforeAChangeShowTheChangeInTheSameRun)
{
    EXPECT_EQ(sesBe(receive(sim, 0x02, 1024).dataIn, 8 + 4 * 6, 4), 0x01000020u);
    EXPECT_EQ(sesBe(receive(sim, 0x05, 1024).dataIn, 8 + 4 * 8, 4), 0x50461914u);
    EXPECT_EQ(sesBe(receive(sim, 0x0A, 1024).dataIn, 8 + 20, 8), 0x5000c500d1000001u);

    std::vector<uint8_t> control(8 + 4 * 12, 0);
    control[0] = 0x02;
    control[3] = static_cast<uint8_t>(control.size() - 4);
    control[8 + 4 * 5] = 0x80;
    EXPECT_EQ(send(control).iocStatus(), 0u);
    EXPECT_EQ(sesBe(receive(sim, 0x02, 1024).dataIn, 8 + 4 * 6, 4), 0x01000030u);
    std::vector<uint8_t> out(8 + 4 * 12, 0);
    out[0] = 0x05;
    out[3] = static_cast<uint8_t>(out.size() - 4);
    const std::vector<uint8_t> t = {0x50, 0x44, 0x1C, 0x14};
    std::copy(t.begin(), t.end(), out.begin() + 8 + 4 * 8);
    EXPECT_EQ(send(out).iocStatus(), 0u);
    EXPECT_EQ(sesBe(receive(sim, 0x05, 1024).dataIn, 8 + 4 * 8, 4), 0x50441C14u);
    EXPECT_EQ(sesBe(receive(sim, 0x02, 1024).dataIn, 8 + 4 * 6, 4), 0x01000030u);
}

TEST(SesDevicePages, TheAdditionalStatusFollowsADriveThatLeaves)
{
    const quovarn::test::ScopedEnvironment keptMachine("QUOVARN_SIM_MACHINE"), keptState("QUOVARN_SIM_STATE");
    Json m = sesMachine();
    m["hbas"][0]["sasDevices"][1]["drive"]["faults"] = Json::parse(R"([{"cdb": 0, "gone": true}])");
    quovarn::test::TempDir dir;
    dir.write("machine.json", m.dump());
    ::setenv("QUOVARN_SIM_MACHINE", dir.file("machine.json").c_str(), 1);
    ::setenv("QUOVARN_SIM_STATE", dir.file("state.json").c_str(), 1);
    Simulator sim;
    std::string err;
    ASSERT_TRUE(sim.load(err)) << err;
    auto additional = [&sim]() {
        Command c(0, sesFrame(30, {0x1C, 0x01, 0x0A, 0x04, 0x00, 0}, 1024, false));
        c.dataIn.assign(1024, 0);
        c.sense.assign(32, 0);
        EXPECT_EQ(mptIoctl(sim, kCommand, c.packet()), 0);
        return c.dataIn;
    };
    EXPECT_EQ(sesBe(additional(), 8 + 20, 8), 0x5000c500d1000001u);
    // TEST UNIT READY to the drive of slot 1: it leaves.
    Command tur(0, sesFrame(32, {0x00, 0, 0, 0, 0, 0}, 0, false));
    tur.sense.assign(32, 0);
    EXPECT_EQ(mptIoctl(sim, kCommand, tur.packet()), 0);
    EXPECT_EQ(tur.iocStatus(), 0x0043u);
    const std::vector<uint8_t> after = additional();
    EXPECT_EQ(sesBe(after, 8 + 20, 8), 0u);
    EXPECT_EQ(sesBe(after, 44 + 20, 8), 0x5000c500d1000002u);
}

} // namespace
} // namespace quovarn::sim::testing
