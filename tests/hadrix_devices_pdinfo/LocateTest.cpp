// Requests 2/8 and 2/9 (drive locate): the slot status read and written
// back through the enclosure processor request.

#include "tests/hadrix_devices_pdinfo/PdInfoFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

class LocateTest : public PdInfoTest {
protected:
    std::uint32_t locate(std::uint8_t cmd, std::uint64_t address)
    {
        const std::uint16_t id = deviceIdOf(address);
        clearTrace();
        return pdRequest(cmd, id, nullptr, 0);
    }
    std::vector<std::string> sepTraced() const
    {
        std::vector<std::string> out;
        for (const std::string& l : traced("mpi "))
            if (l.find("name=SCSI_ENCLOSURE_PROCESSOR") != std::string::npos)
                out.push_back(l.substr(l.find(" action=")));
        return out;
    }
};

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
    EXPECT_EQ(sepTraced().size(), 2u);
}

TEST_F(LocateTest, AnSgpioSlotIsAddressedByItsEnclosureHandle)
{
    ASSERT_EQ(locate(HX_PD_LOCATE_START, kSataS), HX_SUCCESS);
    const auto lines = sepTraced();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], " action=write flags=0x01 encl=0x0002 slot=0 handle=0x0000 status=0x00020001 iocstatus=0x0000 "
                        "slotstatus=0x00020001");
}

TEST_F(LocateTest, ADriveOutsideAnyEnclosureCannotBeLocated)
{
    EXPECT_EQ(locate(HX_PD_LOCATE_START, kDiskD), HX_ERR_NOT_IN_ENCLOSURE);
    EXPECT_TRUE(traced("mpi ").empty());
    EXPECT_TRUE(logged(kIsIT ? "LocatePD: Device Not Within Enclosure" : "LocatePD: Device Not Within Enclosure"));
    clearTrace();
    EXPECT_EQ(pdRequest(HX_PD_LOCATE_START, 0x00FE, nullptr, 0), HX_ERR_DEVICE_NOT_FOUND);
    EXPECT_TRUE(traced("mpi ").empty());
}

// The enclosure processor refuses the first status read.
class LocateReadFailsTest : public LocateTest {
protected:
    Json machine() const override
    {
        Json m = pdInfoMachine();
        for (Json& h : m["hbas"])
            h["faults"] = Json::parse(R"([{"function": "0x18", "action": 1, "iocStatus": "0x0004", "times": 1}])");
        return m;
    }
};

TEST_F(LocateReadFailsTest, AFailedReadWritesNothing)
{
    EXPECT_EQ(locate(HX_PD_LOCATE_START, kDiskA), 0x4004u);
    const auto lines = sepTraced();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" action=read"), std::string::npos);
    EXPECT_NE(lines[0].find("iocstatus=0x0004"), std::string::npos);
    // The next request reads and writes as usual.
    EXPECT_EQ(locate(HX_PD_LOCATE_START, kDiskA), HX_SUCCESS);
    EXPECT_EQ(sepTraced().size(), 2u);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
