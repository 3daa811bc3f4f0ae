// The simulated IOC's SCSI ENCLOSURE PROCESSOR requests: slot status read
// and written by enclosure handle and slot (or by a device's handle), the
// refusals, the trace, and the status kept by the state file.

#include <cstdlib>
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

// The IT HBA with an SES enclosure (handle 1, slots 0-3, slot 2 described
// as 0x00000041) holding a drive in slot 1, and an SGPIO enclosure
// (handle 2) without a drive.
Json sepMachine()
{
    // The common machine is copied and then edited through h, a reference into m, so each
    // assignment to h changes the machine that is returned.
    Json m = hbaMachine();
    Json& h = m["hbas"][0];
    // The two attached addresses are those of the two devices listed below: the drive in slot 1
    // and the device that enclosure 1 names as its sep.
    h["sasPhys"] = Json::parse(R"([{"attached": "0x5000c500000e0001"}, {"attached": "0x5000c500000e00fe"}])");
    h["enclosures"] = Json::parse(R"([
      {"handle": 1, "logicalId": "0x5000c500000e0100", "managementType": 1, "sep": "0x5000c500000e00fe",
       "numSlots": 4, "slotStatus": {"2": "0x00000041"}},
      {"handle": 2, "logicalId": "0x5000c500000e0200", "managementType": 2, "numSlots": 2}])");
    h["sasDevices"] = Json::parse(R"([
      {"sasAddress": "0x5000c500000e0001", "handle": "0x20", "enclosure": 1, "slot": 1},
      {"sasAddress": "0x5000c500000e00fe", "handle": "0x21", "deviceInfo": "0x4401", "enclosure": 1, "slot": 3}])");
    return m;
}

// The 32-byte request at the offsets of its layout: DevHandle 0, Function
// 3, Action 4, Flags 5, SlotStatus 12, Slot 28, EnclosureHandle 30.
std::vector<uint8_t> sepFrame(uint8_t action, uint16_t enclosure, uint16_t slot, uint32_t status = 0,
                              uint8_t flags = 1, uint16_t handle = 0)
{
    // Fields that no argument sets stay zero, so a read carries a zero SlotStatus unless the
    // caller passes one.
    std::vector<uint8_t> f(32, 0);
    put(f.data(), 0, handle, 2);
    // The same function number selects these requests in the fault rule of the second test.
    f[3] = 0x18;
    f[4] = action;
    f[5] = flags;
    put(f.data(), 12, status, 4);
    put(f.data(), 28, slot, 2);
    put(f.data(), 30, enclosure, 2);
    return f;
}

// The two reply fields the tests compare. A refused request answers slotStatus 0 in the cases
// below, so iocStatus has to be looked at to tell a refusal from an empty slot.
struct SepAnswer {
    uint16_t iocStatus;
    uint32_t slotStatus;
};

// Sends one frame through the driver's ioctl. The ioctl itself must return 0 even for a request
// the IOC refuses; the refusal is found only in the IOC status of the reply, and the slot status
// is the four bytes at reply offset 20.
SepAnswer sep(Simulator& s, const std::vector<uint8_t>& frame)
{
    Command c(0, frame, 30, 32);
    c.sense.assign(256, 0);
    EXPECT_EQ(mptIoctl(s, kCommand, c.packet()), 0);
    return {c.iocStatus(), static_cast<uint32_t>(c.r(20, 4))};
}

TEST(HbaSep, SlotsAreReadAndWrittenAndTheStatusIsKeptByTheState)
{
    // These guards come before the setenv calls and before the directory, so they are destroyed
    // last, when no Simulator of this test is left.
    const quovarn::test::ScopedEnvironment keptMachine("QUOVARN_SIM_MACHINE"), keptState("QUOVARN_SIM_STATE");
    quovarn::test::TempDir dir;
    dir.write("machine.json", sepMachine().dump());
    ::setenv("QUOVARN_SIM_MACHINE", dir.file("machine.json").c_str(), 1);
    ::setenv("QUOVARN_SIM_STATE", dir.file("state.json").c_str(), 1);
    {
        // This simulator lives in its own block. The second one is loaded after it is gone, so
        // what it knows of the writes can only come from the state file.
        Simulator s;
        std::string err;
        ASSERT_TRUE(s.load(err)) << err;
        s.traceTo(dir.file("trace"));
        struct Case {
            const char* what;
            std::vector<uint8_t> frame;
            uint16_t iocStatus;
            uint32_t slotStatus;
        };
        // The rows depend on their order, as they all run against one simulator. The fourth writes
        // 0x00020001 to slot 1 of enclosure 1, which the fifth reads back. The seventh gives no
        // enclosure or slot but handle 0x20, the drive in that same slot, and so gets the same
        // value.
        const Case cases[] = {
            {"an occupied slot never written", sepFrame(1, 1, 1), 0, 0x00000001},
            {"an empty slot never written", sepFrame(1, 1, 0), 0, 0},
            {"the described status", sepFrame(1, 1, 2), 0, 0x00000041},
            {"a write answers the new status", sepFrame(0, 1, 1, 0x00020001), 0, 0x00020001},
            {"and the next read has it", sepFrame(1, 1, 1), 0, 0x00020001},
            {"an SGPIO enclosure's slot", sepFrame(0, 2, 1, 0x00020000), 0, 0x00020000},
            {"by the device's handle", sepFrame(1, 0, 0, 0, 0, 0x20), 0, 0x00020001},
            {"a slot beyond the enclosure", sepFrame(1, 1, 4), 0x0007, 0},
            {"an unknown enclosure", sepFrame(1, 3, 0), 0x0007, 0},
            {"an unknown action", sepFrame(2, 1, 1), 0x0007, 0},
        };
        // The EXPECT checks let the later rows run after a mismatch, and the text of the row tells
        // which one failed.
        for (const Case& c : cases) {
            const SepAnswer a = sep(s, c.frame);
            EXPECT_EQ(a.iocStatus, c.iocStatus) << c.what;
            EXPECT_EQ(a.slotStatus, c.slotStatus) << c.what;
        }
        s.traceTo("");
        const std::string trace = dir.read("trace");
        EXPECT_NE(trace.find("name=SCSI_ENCLOSURE_PROCESSOR frame=32"), std::string::npos);
        // A write is traced with both the status asked for and the one answered.
        EXPECT_NE(trace.find(" action=write flags=0x01 encl=0x0001 slot=1 handle=0x0000 status=0x00020001 "
                             "iocstatus=0x0000 slotstatus=0x00020001"),
                  std::string::npos);
        // Slots run from 0 to 3 here, so slot 4 is the first one out of range. The refused read is
        // traced with its reason and without a slot status.
        EXPECT_NE(trace.find(" action=read flags=0x01 encl=0x0001 slot=4 handle=0x0000 iocstatus=0x0007 refused=slot"),
                  std::string::npos);
        s.save();
    }
    {
        Simulator s;
        std::string err;
        ASSERT_TRUE(s.load(err)) << err;
        // Without the kept write this occupied slot would read 0x00000001, as in the first row
        // above.
        EXPECT_EQ(sep(s, sepFrame(1, 1, 1)).slotStatus, 0x00020001u);
        EXPECT_EQ(sep(s, sepFrame(1, 2, 1)).slotStatus, 0x00020000u);
        // No run wrote this slot, so its value still comes from the machine description.
        EXPECT_EQ(sep(s, sepFrame(1, 1, 2)).slotStatus, 0x00000041u);
    }
}

TEST(HbaSep, AFaultMatchesTheReadAloneAndLeavesTheSlot)
{
    Json m = sepMachine();
    // Action 1 is the read, so the rule must leave a write (action 0) to the same slot alone.
    m["hbas"][0]["faults"] = Json::parse(R"([{"function": "0x18", "action": 1, "iocStatus": "0x0004"}])");
    useMachine(m);
    Simulator& s = Simulator::instance();
    EXPECT_EQ(sep(s, sepFrame(1, 1, 1)).iocStatus, 0x0004u);
    EXPECT_EQ(sep(s, sepFrame(0, 1, 1, 0x00000003)).iocStatus, 0u);
    // An action given for a function other than CONFIG or 0x18 is refused at load.
    m["hbas"][0]["faults"] = Json::parse(R"([{"function": "0x00", "action": 1}])");
    // The assignment above replaced the earlier rule, so the function and action pair is the only
    // new thing in this machine that can cause the refusal.
    EXPECT_THROW(useMachine(m), std::invalid_argument);
}

} // namespace
} // namespace quovarn::sim::testing
