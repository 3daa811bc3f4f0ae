// Flavour IR3's request entry: its gate, the refusal of RAID requests on
// controllers with IT firmware, the drive filter of the IT path, its lines
// and its catch-all.

#include <stdexcept>

#include "hadrix/core/HxDispatch.h"
#include "tests/hadrix_core/HadrixFixture.h"

namespace quovarn::hadrix::ir3::testing {
namespace {

using Lines = std::vector<std::string>;

class Ir3EntryTest : public HadrixCoreTest {
protected:
    void SetUp() override
    {
        HadrixCoreTest::SetUp();
        configure("DEBUGLEVEL=2\nDEBUGDIR=/var/log\n");
    }

    // The lines of a request that took the controller's mutex.
    static Lines locked(const std::string& entry, const Lines& tail)
    {
        Lines all{entry, "ProcessLibCommandIR3: pCtrl->iocState 0x2000000",
                  "ProcessLibCommandIR3: Trying to get ctrl Mutex", "ProcessLibCommandIR3: Ctrl Mutex Acquired"};
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    }
};

TEST_F(Ir3EntryTest, BeforeInitialisationOnlyInitAndTheVersionPass)
{
    runCases({
        {1, 4, 0x04000000, 0x801A, {}},
        {1, 5, 0x04000000, 0x801A, {}},
        {9, 1, 0, 0x801A, {}},
        {0, 3, 0, 0x801A, {}},
        {0, 4, 0, 0x800C, {"ProcessLibCommandIR3 Exit: cmdType = 0x0, cmd = 0x4, retVal = 0x800C"}},
    });
    EXPECT_EQ(ProcessLibCommandIR3(nullptr), 0x800Bu);
}

TEST_F(Ir3EntryTest, EveryPathAnswersWithItsCodeAndItsLines)
{
    // Slot 0 runs IT firmware, slot 1 integrated RAID.
    addControllers({HX_PERSONALITY_IT, HX_PERSONALITY_IR});
    runCases({
        // RAID requests to IT firmware: refused before any lookup or lock.
        {3, 0, 0x04000000, 0x800D, {"ProcessLibCommandIR3 Entry: cmdType = 0x3, cmd = 0x0"}},
        {4, 1, 0x04000000, 0x800D, {"ProcessLibCommandIR3 Entry: cmdType = 0x4, cmd = 0x1"}},
        // Integrated RAID serves it; a request without a buffer is refused.
        {3, 0, 0x04000001, 0x800B,
         locked("ProcessLibCommandIR3 Entry: cmdType = 0x3, cmd = 0x0",
                {"ProcessLibCommandIR3 Exit: cmdType = 0x3, cmd = 0x0, retVal = 0x800B"})},
        // On IT firmware only 2/0, 2/8, 2/9 and 2/20 are drive requests.
        {2, 1, 0x04000000, 0x800E,
         locked("ProcessLibCommandIR3 Entry: cmdType = 0x2, cmd = 0x1",
                {"ProcessLibCommandIR3->HX_PD_CMD_TYPE: default hit (IT path)!! cmd 0x1",
                 "ProcessLibCommandIR3 Exit: cmdType = 0x2, cmd = 0x1, retVal = 0x800E"})},
        // Served there: a request without its record is refused.
        {2, 20, 0x04000000, 0x800C,
         locked("ProcessLibCommandIR3 Entry: cmdType = 0x2, cmd = 0x14",
                {"ProcessLibCommandIR3 Exit: cmdType = 0x2, cmd = 0x14, retVal = 0x800C"})},
        // A rebuild first looks for the drive's volume in the device cache
        // (here: not there), then takes the member offline, then online
        // whatever the first step answered (here: no driver to read the
        // configuration through); the online step's answer.
        {2, 1, 0x04000001, 0x8017,
         locked("ProcessLibCommandIR3 Entry: cmdType = 0x2, cmd = 0x1",
                {"Got Access, no of threads reading m_pdinfo : 1",
                 "Accessing stopped, no of threads reading m_pdinfo : 0", "GetConfigPage: Entry", "GetConfigPage: dataLen = 0x38",
                 "SendMpiIoctl: Linux IOCTL Failed, rval = 0xffffffff, errno = 0x9",
                 "MakePDOffline: GetLDofPD Failed with rval = 32791",
                 "StartRebuild: MakePDOffline Failed with rval = 32791", "GetConfigPage: Entry",
                 "GetConfigPage: dataLen = 0x38", "SendMpiIoctl: Linux IOCTL Failed, rval = 0xffffffff, errno = 0x9",
                 "MakePDOnline: GetLDofPD Failed with rval = 32791",
                 "StartRebuild: MakePDOnline Failed with rval = 32791",
                 "ProcessLibCommandIR3 Exit: cmdType = 0x2, cmd = 0x1, retVal = 0x8017"})},
        {2, 3, 0x04000001, 0x800E,
         locked("ProcessLibCommandIR3 Entry: cmdType = 0x2, cmd = 0x3",
                {"ProcessLibCommandIR3->HX_PD_CMD_TYPE: default hit!! cmd 0x3"})},
        {0, 10, 0, 0x800E,
         {"ProcessLibCommandIR3 Entry: cmdType = 0x0, cmd = 0xA",
          "ProcessLibCommandIR3->HX_SYSTEM_CMD_TYPE: default hit!! cmd 0xA"}},
        // A pair only flavour IT serves.
        {1, 45, 0x04000001, 0x800E,
         locked("ProcessLibCommandIR3 Entry: cmdType = 0x1, cmd = 0x2D",
                {"ProcessLibCommandIR3->HX_CTRL_CMD_TYPE: default hit!! cmd 0x2D"})},
        {4, 10, 0x04000001, 0x800E,
         locked("ProcessLibCommandIR3 Entry: cmdType = 0x4, cmd = 0xA",
                {"ProcessLibCommandIR3->HX_CONFIG_CMD_TYPE: default hit!! cmd 0xA"})},
        {8, 6, 0x04000001, 0x800E,
         locked("ProcessLibCommandIR3 Entry: cmdType = 0x8, cmd = 0x6",
                {"ProcessLibCommandIR3->HX_ENCL_CMD_TYPE: default hit!! cmdType 0x8, cmd 0x6"})},
        {8, 3, 0x04000001, 0x800E,
         locked("ProcessLibCommandIR3 Entry: cmdType = 0x8, cmd = 0x3", {"Locate Encl: Command not supported"})},
        // Types without a table go through lookup and lock, then answer 0x800E.
        {5, 0, 0x04000001, 0x800E,
         locked("ProcessLibCommandIR3 Entry: cmdType = 0x5, cmd = 0x0",
                {"ProcessLibCommandIR3 Exit: cmdType = 0x5, cmd = 0x0, retVal = 0x800E"})},
        {9, 0, 0x04000001, 0x800E,
         locked("ProcessLibCommandIR3 Entry: cmdType = 0x9, cmd = 0x0",
                {"ProcessLibCommandIR3 Exit: cmdType = 0x9, cmd = 0x0, retVal = 0x800E"})},
        // The exit request writes no exit line; it stops the (absent) monitor.
        {0, 9, 0, 0, {"ProcessLibCommandIR3 Entry: cmdType = 0x0, cmd = 0x9", "CleanupAenHandler: Entry",
                      "CleanupAenHandler: Exit"}},
        {1, 0, 0x05000000, 0x800A, {"ProcessLibCommandIR3 Entry: cmdType = 0x1, cmd = 0x0"}},
    });
}

std::uint32_t throwingHandler(HX_LIB_REQUEST*) { throw std::runtime_error("handler failed"); }

TEST_F(Ir3EntryTest, AThrowingHandlerIsCaughtAndTheMutexReleased)
{
    addControllers({HX_PERSONALITY_IR});
    HXDispatchTable& table = HXDispatch();
    const HXRequestHandler old = table.install(HX_CTRL_CMD_TYPE, HX_GET_CTRL_INFO, throwingHandler);
    clearLog();
    EXPECT_EQ(send(1, 0, 0x04000000), 0x800Eu);
    table.install(HX_CTRL_CMD_TYPE, HX_GET_CTRL_INFO, old);
    EXPECT_EQ(messages(), locked("ProcessLibCommandIR3 Entry: cmdType = 0x1, cmd = 0x0",
                                 {"ProcessLibCommandIR3: Global Catch Hit!!! ctrlId 0x4000000, cmdType 0x1, cmd 0x0 "}));
    EXPECT_FALSE(GetCtrlMutex(GetCtrl(0x04000000))->held());
}

TEST_F(Ir3EntryTest, AMutexThatCannotBeTakenIsTheAnswer)
{
    addControllers({HX_PERSONALITY_IR});
    ASSERT_EQ(HXDestroyMutex(GetCtrlMutex(GetCtrl(0x04000000))), HX_SUCCESS);
    clearLog();
    EXPECT_EQ(send(1, 0, 0x04000000), 0x8027u);
    EXPECT_EQ(messages(), Lines({"ProcessLibCommandIR3 Entry: cmdType = 0x1, cmd = 0x0",
                                 "ProcessLibCommandIR3: pCtrl->iocState 0x2000000",
                                 "ProcessLibCommandIR3: Trying to get ctrl Mutex",
                                 "ProcessLibCommandIR3: HXAcquireMutex Failed 32807"}));
}

} // namespace
} // namespace quovarn::hadrix::ir3::testing
