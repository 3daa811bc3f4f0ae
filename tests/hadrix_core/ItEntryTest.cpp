// Flavour IT's request entry: the gate before initialisation, validation,
// the controller's mutex around the handler, dispatch and the log line of
// every path.

#include <stdexcept>
#include <thread>

#include "hadrix/core/HxDispatch.h"
#include "tests/hadrix_core/HadrixFixture.h"

namespace quovarn::hadrix::it::testing {
namespace {

using Lines = std::vector<std::string>;
using ItEntryTest = HadrixCoreTest;

TEST_F(ItEntryTest, BeforeInitialisationOnlyTheAdmittedRequestsPassTheGate)
{
    // No configuration file: level 0, so the error and warning lines show.
    readConfig();
    // Each row holds type, command, controller id, the expected code and the expected log lines.
    // The gate comes before validation: 1/4 is stopped with 0x801A although its controller id is
    // unknown too, while 1/5 is admitted and fails only at that id with 0x800A. 9/1 gets as far as
    // dispatch, which does not know it.
    runCases({
        {1, 4, 0x05000000, 0x801A, {"ProcessLibCommandIT: Library Init has not been done yet"}},
        {1, 5, 0x05000000, 0x800A,
         {"ValidateInput: Error: Invalid ctrlId 0x5000000", "ProcessLibCommandIT: Input not validated: retVal 0x800a"}},
        {9, 0, 0x05000000, 0x800A,
         {"ValidateInput: Error: Invalid ctrlId 0x5000000", "ProcessLibCommandIT: Input not validated: retVal 0x800a"}},
        {9, 1, 0, 0x800E, {"ProcessLibCommandIT: cmdType = 0x9, cmd = 0x1, retVal = 0x800e"}},
        // 0/5 runs its handler, which finds no room for the system health.
        {0, 5, 0, 0x800C, {}},
        {0, 3, 0, 0x801A, {"ProcessLibCommandIT: Library Init has not been done yet"}},
    });
    // A null request has no type to look at and is answered with 0x800B even before
    // initialisation.
    EXPECT_EQ(ProcessLibCommandIT(nullptr), 0x800Bu);
}

TEST_F(ItEntryTest, EveryPathAnswersWithItsCodeAndItsLines)
{
    // Level 2 is needed for the entry, mutex and exit lines. At level 0 only warnings and errors
    // would be there to compare.
    configure("DEBUGLEVEL=2\n");
    addControllers({HX_PERSONALITY_IT, HX_PERSONALITY_IT});
    // These two lines appear on each path that takes the controller's mutex. A row without them
    // therefore states that its request runs without that lock.
    const Lines locked = {"ProcessLibCommandIT: pCtrl->iocState 0x2000000 ", "ProcessLibCommandIT: Ctrl mutex acquire"};
    // Puts the expected lines in the order they are logged: entry, the two lock lines, then what
    // the path itself adds.
    auto with = [&locked](const std::string& entry, Lines tail) {
        Lines all{entry};
        all.insert(all.end(), locked.begin(), locked.end());
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // The log prints numbers in hexadecimal, so command 46 shows as 0x2e and 51 as 0x33. System
    // requests (type 0) and type 9 have no lock lines. The unknown id 0x05000007 is refused after
    // the entry line but before the lock. Types 3 and 6 to 8 are refused only after the mutex was
    // taken, so those paths must also release it.
    runCases({
        {3, 0, 0x05000001, 0x800E,
         with("ProcessLibCommandIT: Entry: ctrlId = 0x5000001, cmdType = 0x3, cmd = 0x0",
              {"ProcessLibCommandIT: cmdType = 0x3, cmd = 0x0, retVal = 0x800e"})},
        {0, 10, 0, 0x800E,
         {"ProcessLibCommandIT: Entry: ctrlId = 0x0, cmdType = 0x0, cmd = 0xa",
          "ProcessLibCommandIT: HX_SYSTEM_CMD_TYPE: default case cmd 0xa"}},
        {1, 2, 0x05000000, 0x800E,
         with("ProcessLibCommandIT: Entry: ctrlId = 0x5000000, cmdType = 0x1, cmd = 0x2",
              {"ProcessLibCommandIT: default case cmd 0x2"})},
        // A drive request only flavour IR3 serves is a default case here.
        {2, 1, 0x05000000, 0x800E,
         with("ProcessLibCommandIT: Entry: ctrlId = 0x5000000, cmdType = 0x2, cmd = 0x1",
              {"ProcessLibCommandIT: default case cmd 0x1"})},
        {6, 9, 0x05000000, 0x800E,
         with("ProcessLibCommandIT: Entry: ctrlId = 0x5000000, cmdType = 0x6, cmd = 0x9",
              {"ProcessLibCommandIT: HX_PASSTHRU_CMD_TYPE: default case cmd 0x9"})},
        {7, 3, 0x05000000, 0x800E,
         with("ProcessLibCommandIT: Entry: ctrlId = 0x5000000, cmdType = 0x7, cmd = 0x3",
              {"ProcessLibCommandIT: HX_EVENT_CMD_TYPE: default case cmd 0x3"})},
        {8, 6, 0x05000000, 0x800E,
         with("ProcessLibCommandIT: Entry: ctrlId = 0x5000000, cmdType = 0x8, cmd = 0x6",
              {"ProcessLibCommandIT: HX_ENCL_CMD_TYPE: default case ctrlId 0x5000000 cmdType 0x8, cmd 0x6"})},
        {8, 3, 0x05000000, 0x800E,
         with("ProcessLibCommandIT: Entry: ctrlId = 0x5000000, cmdType = 0x8, cmd = 0x3",
              {"ProcessLibCommandIT: HX_LOCATE_ENCL: Command not supported"})},
        {1, 46, 0x05000000, 0x800D,
         with("ProcessLibCommandIT: Entry: ctrlId = 0x5000000, cmdType = 0x1, cmd = 0x2e",
              {"ProcessLibCommandIT: Exit cmdType = 0x1, cmd = 0x2e, retVal = 0x800d"})},
        {1, 51, 0x05000000, 0x800E,
         with("ProcessLibCommandIT: Entry: ctrlId = 0x5000000, cmdType = 0x1, cmd = 0x33",
              {"ProcessLibCommandIT: Exit cmdType = 0x1, cmd = 0x33, retVal = 0x800e"})},
        // 1/0 is served: without a buffer it answers 0x800B.
        {1, 0, 0x05000000, 0x800B,
         with("ProcessLibCommandIT: Entry: ctrlId = 0x5000000, cmdType = 0x1, cmd = 0x0",
              {"ProcessLibCommandIT: Exit cmdType = 0x1, cmd = 0x0, retVal = 0x800b"})},
        {0, 12, 0, 0x800C,
         {"ProcessLibCommandIT: Entry: ctrlId = 0x0, cmdType = 0x0, cmd = 0xc",
          "ProcessLibCommandIT: Exit cmdType = 0x0, cmd = 0xC, retVal = 0x800C"}},
        // Type 9 takes no controller lock.
        {9, 0, 0x05000000, 0x800E,
         {"ProcessLibCommandIT: Entry: ctrlId = 0x5000000, cmdType = 0x9, cmd = 0x0",
          "ProcessLibCommandIT: cmdType = 0x9, cmd = 0x0, retVal = 0x800e"}},
        {1, 0, 0x05000007, 0x800A,
         {"ProcessLibCommandIT: Entry: ctrlId = 0x5000007, cmdType = 0x1, cmd = 0x0",
          "ValidateInput: Error: Invalid ctrlId 0x5000007", "ProcessLibCommandIT: Input not validated: retVal 0x800a"}},
        // The exit request writes no exit line; it stops the (absent) monitor (last: it frees
        // every controller slot).
        {0, 9, 0, 0,
         {"ProcessLibCommandIT: Entry: ctrlId = 0x0, cmdType = 0x0, cmd = 0x9", "CleanupAenHandler: Entry",
          "CleanupAenHandler: Exit"}},
    });
}

TEST_F(ItEntryTest, TheControllerMutexIsFreeAfterARefusedType)
{
    addControllers({HX_PERSONALITY_IT});
    EXPECT_EQ(send(3, 0, 0x05000000), 0x800Eu);
    HX_MUTEX* mutex = GetCtrlMutex(GetCtrl(0x05000000));
    // Checked before the thread starts, so that a mutex left held ends the test here and cannot
    // leave the thread waiting for it.
    ASSERT_FALSE(mutex->held());
    std::uint32_t taken = 1;
    // Another thread has to try. The mutex is recursive, so the thread that sent the request could
    // take it again even if the entry had failed to release it.
    std::thread other([&] {
        taken = HXAcquireMutex(mutex);
        if (taken == HX_SUCCESS)
            HXReleaseMutex(mutex);
    });
    // The join must come before "taken" is read, as the thread writes it without any other
    // synchronisation.
    other.join();
    EXPECT_EQ(taken, HX_SUCCESS);
}

// Handlers for the dispatch checks: what they saw of the locks.
bool g_ctrlHeldInHandler = false;
// Finds the controller through the request, as a real handler would, and returns 0x1234, a value
// recognisable as the handler's own when it comes back from the entry.
std::uint32_t itNeedsLock(HX_LIB_REQUEST* r)
{
    g_ctrlHeldInHandler = GetCtrlMutex(GetCtrl(r->ctrlId))->held();
    return 0x1234;
}
// A system request names no controller, so this one looks at the first controller directly. A test
// that installs it must have added that controller first.
std::uint32_t itSystemRequest(HX_LIB_REQUEST*)
{
    g_ctrlHeldInHandler = GetCtrlMutex(GetCtrl(0x05000000))->held();
    return 0;
}

TEST_F(ItEntryTest, HandlersRunUnderTheControllerMutexAndTheirResultPassesThrough)
{
    addControllers({HX_PERSONALITY_IT});
    HXDispatchTable& table = HXDispatch();
    // install returns the handler it replaces. Both are kept because the table is shared, and
    // later requests would otherwise still reach the handlers of this test.
    const HXRequestHandler oldCtrl = table.install(HX_CTRL_CMD_TYPE, HX_GET_CTRL_INFO, itNeedsLock);
    const HXRequestHandler oldSystem = table.install(HX_SYSTEM_CMD_TYPE, HX_GET_CTRL_LIST, itSystemRequest);
    EXPECT_EQ(send(1, 0, 0x05000000), 0x1234u);
    EXPECT_TRUE(g_ctrlHeldInHandler);
    EXPECT_FALSE(GetCtrlMutex(GetCtrl(0x05000000))->held());
    EXPECT_EQ(send(0, 3), 0u);
    // The flag was left true by the controller request, so false here also proves that the system
    // handler ran and that no controller lock was held around it.
    EXPECT_FALSE(g_ctrlHeldInHandler);
    // The checks above are EXPECT and not ASSERT, so a failing one does not leave the test before
    // the old handlers are back.
    table.install(HX_CTRL_CMD_TYPE, HX_GET_CTRL_INFO, oldCtrl);
    table.install(HX_SYSTEM_CMD_TYPE, HX_GET_CTRL_LIST, oldSystem);
    // Only a pair the flavour lists can get a handler.
    EXPECT_THROW(table.install(HX_LD_CMD_TYPE, HX_GET_LD_INFO, itNeedsLock), std::logic_error);
    // The type alone is not enough: type 1 is served, but its command 2 is not in the list, and
    // install throws instead of making a slot for it.
    EXPECT_THROW(table.install(HX_CTRL_CMD_TYPE, 2, itNeedsLock), std::logic_error);
}

TEST_F(ItEntryTest, AControllerMutexThatCannotBeTakenIsTheAnswer)
{
    addControllers({HX_PERSONALITY_IT});
    CHXCtrl* c = GetCtrl(0x05000000);
    // A destroyed mutex makes the next acquire fail, which stands in for any failure to lock.
    ASSERT_EQ(HXDestroyMutex(GetCtrlMutex(c)), HX_SUCCESS);
    // The handler must not run without the lock. Had it run, this request without a buffer would
    // have answered 0x800B.
    EXPECT_EQ(send(1, 0, 0x05000000), 0x8027u);
    EXPECT_EQ(messages(), Lines({"ProcessLibCommandIT: Ctrl mutex acquire failed 0x8027"}));
}

TEST_F(ItEntryTest, TheFlavoursKeepTheirOwnState)
{
    // Adding a controller also opens the gate of flavour IT, as the last check of this test shows:
    // the request gets through to the handler there.
    addControllers({HX_PERSONALITY_IT});
    // Flavour IR3 has not been initialised, whatever flavour IT has.
    HX_LIB_REQUEST r{};
    r.cmdType = 1;
    r.ctrlId = 0x05000000;
    // The gate of IR3 answers first, so it does not matter that the id carries the tag of flavour
    // IT.
    EXPECT_EQ(ProcessLibCommandIR3(&r), 0x801Au);
    EXPECT_EQ(send(1, 0, 0x05000000), 0x800Bu); // served by IT: no buffer
}

} // namespace
} // namespace quovarn::hadrix::it::testing
