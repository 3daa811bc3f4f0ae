// Requests 2/8 and 2/9 (drive locate): the slot status read and written
// back through the enclosure processor request.

#include "tests/hadrix_devices_pdinfo/PdInfoFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Each test sends one locate request at a time and compares the enclosure processor messages that
// request left in the trace. The simulated slot keeps its status from one request to the next
// within a test, so the expected read values depend on the writes before them.
class LocateTest : public PdInfoTest {
protected:
    std::uint32_t locate(std::uint8_t cmd, std::uint64_t address)
    {
        // The id lookup sends a drive list request of its own, so it has to come before
        // clearTrace(); the trace then holds this locate alone. An address missing from the list
        // gives 0xFFFF, which is sent as it is.
        const std::uint16_t id = deviceIdOf(address);
        clearTrace();
        return pdRequest(cmd, id, nullptr, 0);
    }
    // Lines are cut to start at " action=", so the expected strings leave out whatever the trace
    // prints before it.
    std::vector<std::string> sepTraced() const
    {
        std::vector<std::string> out;
        for (const std::string& l : traced("mpi "))
            if (l.find("name=SCSI_ENCLOSURE_PROCESSOR") != std::string::npos)
                out.push_back(l.substr(l.find(" action=")));
        return out;
    }
};

// The machine starts slot 0 of enclosure 1 at 0x00000001 and the identify bit is 0x00020000. Start
// writes 0x1 | 0x20000 = 0x00020001; stop reads that back and writes 0x00000001.
TEST_F(LocateTest, StartSetsAndStopClearsTheIdentifyBitKeepingTheOthers)
{
    ASSERT_EQ(locate(HX_PD_LOCATE_START, kDiskA), HX_SUCCESS);
    EXPECT_EQ(sepTraced(), (std::vector<std::string>{
                               " action=read flags=0x01 encl=0x0001 slot=0 handle=0x0000 iocstatus=0x0000 slotstatus=0x00000001",
                               " action=write flags=0x01 encl=0x0001 slot=0 handle=0x0000 status=0x00020001 iocstatus=0x0000 slotstatus=0x00020001"}));
    ASSERT_EQ(locate(HX_PD_LOCATE_STOP, kDiskA), HX_SUCCESS);
    EXPECT_EQ(sepTraced(), (std::vector<std::string>{
                               " action=read flags=0x01 encl=0x0001 slot=0 handle=0x0000 iocstatus=0x0000 slotstatus=0x00020001",
                               " action=write flags=0x01 encl=0x0001 slot=0 handle=0x0000 status=0x00000001 iocstatus=0x0000 slotstatus=0x00000001"}));
    // Stopping again still writes, the bit already clear.
    ASSERT_EQ(locate(HX_PD_LOCATE_STOP, kDiskA), HX_SUCCESS);
    // Two lines and not six, because locate() clears the trace on each call.
    EXPECT_EQ(sepTraced().size(), 2u);
}

// Disk A also sits in a slot 0, so encl=0x0002 is what singles out this drive; the device handle
// stays 0 in the message.
TEST_F(LocateTest, AnSgpioSlotIsAddressedByItsEnclosureHandle)
{
    ASSERT_EQ(locate(HX_PD_LOCATE_START, kSataS), HX_SUCCESS);
    const auto lines = sepTraced();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], " action=write flags=0x01 encl=0x0002 slot=0 handle=0x0000 status=0x00020001 iocstatus=0x0000 "
                        "slotstatus=0x00020001");
}

// Disk D does have a slot number, but its enclosure 4 has no management and no SEP. The refusal
// comes before any message reaches the controller.
TEST_F(LocateTest, ADriveOutsideAnyEnclosureCannotBeLocated)
{
    EXPECT_EQ(locate(HX_PD_LOCATE_START, kDiskD), HX_ERR_NOT_IN_ENCLOSURE);
    EXPECT_TRUE(traced("mpi ").empty());
    EXPECT_TRUE(logged(kIsIT ? "LocatePD: Device Not Within Enclosure" : "LocatePD: Device Not Within Enclosure"));
    // pdRequest() is called directly here and, unlike locate(), leaves the trace as it was.
    clearTrace();
    EXPECT_EQ(pdRequest(HX_PD_LOCATE_START, 0x00FE, nullptr, 0), HX_ERR_DEVICE_NOT_FOUND);
    EXPECT_TRUE(traced("mpi ").empty());
}

// The enclosure processor refuses the first two status reads.
class LocateReadFailsTest : public LocateTest {
protected:
    Json machine() const override
    {
        Json m = pdInfoMachine();
        // The fault matches action 1, the status read, so the writes between the reads pass and
        // use up none of the two times.
        for (Json& h : m["hbas"])
            h["faults"] = Json::parse(R"([{"function": "0x18", "action": 1, "iocStatus": "0x0004", "times": 2}])");
        return m;
    }
};

// A failed read is not fatal: the write goes out on status 0 (IR3: on the
// status of the drive's RAID data, 0 for a drive in no volume), so it
// carries the identify bit alone, or nothing.
TEST_F(LocateReadFailsTest, AFailedReadStillWritesOnStatusZero)
{
    // The caller sees success although the read was refused. Bit 0 of the slot's status is lost:
    // the write carries 0 | 0x20000 = 0x00020000.
    EXPECT_EQ(locate(HX_PD_LOCATE_START, kDiskA), HX_SUCCESS);
    EXPECT_EQ(sepTraced(), (std::vector<std::string>{
                               " action=read flags=0x01 encl=0x0001 slot=0 handle=0x0000 iocstatus=0x0004 fault",
                               " action=write flags=0x01 encl=0x0001 slot=0 handle=0x0000 status=0x00020000 iocstatus=0x0000 slotstatus=0x00020000"}));
    EXPECT_TRUE(logged(kIsIT ? "LocatePD: Read FireSEPRequest Failed rval = 0x4004"
                             : "LocatePD: Read FireSEPRequest Failed rval = 0x4004"));
    if (!kIsIT) {
        EXPECT_TRUE(logged("LocatePD: Calling GetSlotStatus for deviceId = " + std::to_string(deviceIdOf(kDiskA))));
    }
    EXPECT_EQ(locate(HX_PD_LOCATE_STOP, kDiskA), HX_SUCCESS);
    EXPECT_EQ(sepTraced(), (std::vector<std::string>{
                               " action=read flags=0x01 encl=0x0001 slot=0 handle=0x0000 iocstatus=0x0004 fault",
                               " action=write flags=0x01 encl=0x0001 slot=0 handle=0x0000 status=0x00000000 iocstatus=0x0000 slotstatus=0x00000000"}));
    // The next request reads and writes as usual.
    EXPECT_EQ(locate(HX_PD_LOCATE_START, kDiskA), HX_SUCCESS);
    // Both refusals are used up. The read returns 0, the value the stop before it wrote, and no
    // longer the machine's initial 0x00000001.
    EXPECT_EQ(sepTraced(), (std::vector<std::string>{
                               " action=read flags=0x01 encl=0x0001 slot=0 handle=0x0000 iocstatus=0x0000 slotstatus=0x00000000",
                               " action=write flags=0x01 encl=0x0001 slot=0 handle=0x0000 status=0x00020000 iocstatus=0x0000 slotstatus=0x00020000"}));
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
