// The system and controller objects of either flavour: ids, lookups, the
// controller list, clean-up, the parameter record, and the recursive
// mutexes every lock of the library is made of.

#include <cstring>
#include <thread>

#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxMpiIoctl.h"
#include "hadrix/core/HxRequestCodes.h"
#include "tests/hadrix_core/HadrixFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// The flavour's tag in the top byte of its controller ids.
const std::uint32_t kFirstId = kIsIT ? 0x05000000u : 0x04000000u;

using ObjectsTest = HadrixCoreTest;

// Takes and releases a mutex on a thread of its own.
std::uint32_t takenElsewhere(HX_MUTEX* mutex)
{
    // The thread overwrites this start value with what the acquire returned. The mutex must not be
    // held by the caller, or the thread may wait for it while the caller waits in join.
    std::uint32_t rv = 1;
    std::thread other([&] {
        rv = HXAcquireMutex(mutex);
        if (rv == HX_SUCCESS)
            HXReleaseMutex(mutex);
    });
    other.join();
    return rv;
}

// Every request the flavour's table lists reaches a handler of its own,
// but those the entry answers itself (8/3; IT's 1/46, 1/47 and 1/51).
TEST(DispatchTable, EveryListedRequestHasItsHandler)
{
    const HXDispatchTable& table = HXDispatch();
    // Counts the pairs that were really checked. If the flavour bit matched nothing, the loop
    // would pass without a single check, and the lower bound after it catches that.
    std::size_t listed = 0;
    for (const HxRequestInfo& r : kHxRequests) {
        if ((r.flavours & kFlavourBit) == 0)
            continue;
        EXPECT_TRUE(table.listed(r.cmdType, r.cmd)) << r.name;
        // These pairs are listed, so they count as known requests, but the entry returns their
        // code without calling a handler.
        const bool byEntry = (r.cmdType == HX_ENCL_CMD_TYPE && r.cmd == HX_LOCATE_ENCL) ||
                             (kIsIT && r.cmdType == HX_CTRL_CMD_TYPE &&
                              (r.cmd == HX_CTRL_RESERVED_46 || r.cmd == HX_CTRL_RESERVED_47 ||
                               r.cmd == HX_CTRL_RESERVED_51));
        // Compares in both directions: a pair answered by the entry must have no handler, and
        // every other listed pair must have one.
        EXPECT_EQ(table.handler(r.cmdType, r.cmd) != nullptr, !byEntry) << r.name;
        ++listed;
    }
    EXPECT_GT(listed, 50u);
    // A pair the flavour does not list has no slot.
    EXPECT_FALSE(table.listed(HX_CTRL_CMD_TYPE, 255));
    // A null handler can thus mean an unlisted pair or one the entry answers. Only listed() tells
    // the two apart.
    EXPECT_EQ(table.handler(HX_CTRL_CMD_TYPE, 255), nullptr);
}

TEST_F(ObjectsTest, ControllersAreNumberedAndFoundBySlotAndId)
{
    EXPECT_EQ(MakeCtrlId(0), kFirstId);
    EXPECT_EQ(MakeCtrlId(1), kFirstId + 1);
    addControllers({HX_PERSONALITY_IT, HX_PERSONALITY_IT, HX_PERSONALITY_IR});
    EXPECT_EQ(GetCtrlCount(), 3);
    ASSERT_NE(GetCtrlByIndex(2), nullptr);
    EXPECT_EQ(GetCtrlId(GetCtrlByIndex(2)), kFirstId + 2);
    EXPECT_EQ(GetCtrlByIndex(3), nullptr);
    EXPECT_EQ(GetCtrlIndex(kFirstId + 1), 1);
    // 255 is the answer for "no such controller". It cannot be mistaken for a slot, since the
    // table holds 64.
    EXPECT_EQ(GetCtrlIndex(kFirstId + 7), 255);
    EXPECT_EQ(GetCtrl(kFirstId + 1), GetCtrlByIndex(1));
    EXPECT_EQ(GetCtrl(kFirstId + 7), nullptr);
    // Handle 11, bus 0x31, device 2 and function 1 are the values the fixture gives its second
    // controller, so each getter is seen to read the right slot.
    EXPECT_EQ(GetCtrlHandle(kFirstId + 1), 11u);
    EXPECT_EQ(GetCtrlBus(kFirstId + 1), 0x31);
    EXPECT_EQ(GetCtrlDevice(kFirstId + 1), 2);
    EXPECT_EQ(GetCtrlFunction(kFirstId + 1), 1);
    // Three kinds of unknown id: the right tag with an unused number, 0xFF, which marks a free
    // slot and must not match one, and a tag of neither flavour. All getters answer 0 for them.
    for (std::uint32_t unknown : {kFirstId + 7, 0xFFu, 0x06000000u}) {
        EXPECT_EQ(GetCtrlHandle(unknown), 0u);
        EXPECT_EQ(GetCtrlBus(unknown), 0);
        EXPECT_EQ(GetCtrlDevice(unknown), 0);
        EXPECT_EQ(GetCtrlFunction(unknown), 0);
    }

    HX_CTRL_LIST list;
    // The list is filled with 0xAB first, so the zeros below must have been written by
    // FillCtrlList. It has to clear the reserved field and the unused entries up to the last,
    // index 63.
    std::memset(&list, 0xAB, sizeof list);
    FillCtrlList(&list);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.reserved2, 0);
    EXPECT_EQ(list.ctrlId[0], kFirstId);
    EXPECT_EQ(list.ctrlId[2], kFirstId + 2);
    EXPECT_EQ(list.ctrlId[3], 0u);
    EXPECT_EQ(list.ctrlId[63], 0u);
}

TEST_F(ObjectsTest, IsCtrlItReadsThePersonalityByte)
{
    addControllers({HX_PERSONALITY_IT, HX_PERSONALITY_IR, HX_PERSONALITY_NONE});
    EXPECT_EQ(IsCtrlIT(kFirstId), 1);
    EXPECT_EQ(IsCtrlIT(kFirstId + 1), 0);
    // A controller discovery did not accept, and an unknown id: IT counts
    // both as IT controllers; IR3 counts the controller without IOC page 6
    // limits as IT, the unknown id not.
    EXPECT_EQ(IsCtrlIT(kFirstId + 2), 1);
    EXPECT_EQ(IsCtrlIT(kFirstId + 9), kIsIT ? 1 : 0);
    if (kIsIT) {
        // Only the two doubtful cases leave a line. The accepted controllers are answered
        // silently.
        EXPECT_EQ(messages(), std::vector<std::string>({"IsCtrlIT: Protocol not setup for ctrlID:0x5000002",
                                                        "IsCtrlIT: cannot find controller ID 0x5000009"}));
    }
}

TEST_F(ObjectsTest, AfterCleanUpEverySlotIsFreeAndEveryRequestInvalid)
{
    addControllers({HX_PERSONALITY_IT, HX_PERSONALITY_IT, HX_PERSONALITY_IT});
    // The pointer is taken before the clean-up, because GetCtrl finds nothing afterwards. It
    // points into the fixed table, so the slot can still be looked at.
    CHXCtrl* first = GetCtrl(kFirstId);
    // The first and the last enclosure entry are filled, one in "current" and one in "previous",
    // so a clean-up that stops early or forgets one of the two buffers is noticed.
    first->m_enclStatus[0].current.assign(64, 1);
    first->m_enclStatus[31].previous.assign(64, 2);
    CleanAllCtrls();
    // A free slot is recognised by the id 0xFF, so each slot of the table must carry it, not just
    // the three that were in use.
    for (const CHXCtrl& c : HXSystem().ctrls) {
        EXPECT_EQ(c.ctrlId, 0xFFu);
        EXPECT_EQ(c.personality, 0);
    }
    EXPECT_TRUE(first->m_enclStatus[0].current.empty());
    EXPECT_TRUE(first->m_enclStatus[31].previous.empty());
    for (std::uint32_t id : {kFirstId, kFirstId + 1, kFirstId + 2}) {
        EXPECT_EQ(GetCtrl(id), nullptr);
        EXPECT_EQ(GetCtrlIndex(id), 255);
        EXPECT_EQ(GetCtrlHandle(id), 0u);
        EXPECT_EQ(send(HX_CTRL_CMD_TYPE, HX_GET_CTRL_INFO, id), 0x800Au);
    }
    EXPECT_EQ(GetCtrlByIndex(0), nullptr);
    // The count stays, the list names the slots in use.
    EXPECT_EQ(GetCtrlCount(), 3);
    HX_CTRL_LIST list;
    FillCtrlList(&list);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.ctrlId[0], 0u);
    // The table's mutexes stay usable for the life of the process.
    EXPECT_EQ(takenElsewhere(&HXSystem().m_mutex), HX_SUCCESS);
    EXPECT_EQ(takenElsewhere(&HXSystem().m_CacheUpdateMutex), HX_SUCCESS);
    // A second clean-up meets only free slots and has to leave them as they are.
    CleanAllCtrls();
    EXPECT_EQ(GetCtrl(kFirstId), nullptr);
}

TEST_F(ObjectsTest, RemoveCtrlFreesTheSlotJustAdded)
{
    addControllers({HX_PERSONALITY_IT, HX_PERSONALITY_IT});
    EXPECT_EQ(RemoveCtrl(kFirstId + 1), HX_SUCCESS);
    // Unlike CleanAllCtrls, RemoveCtrl lowers the count, which is why the next controller gets
    // index 1 and the same id again.
    EXPECT_EQ(GetCtrlCount(), 1);
    EXPECT_EQ(GetCtrl(kFirstId + 1), nullptr);
    EXPECT_NE(GetCtrl(kFirstId), nullptr);
    EXPECT_EQ(RemoveCtrl(kFirstId + 1), HX_ERR_INVALID_CTRL);
    // The next controller found takes the freed index.
    addControllers({HX_PERSONALITY_IT});
    EXPECT_NE(GetCtrl(kFirstId + 1), nullptr);
}

TEST_F(ObjectsTest, TheTableHoldsSixtyFourControllers)
{
    for (int i = 0; i < 64; ++i)
        addControllers({HX_PERSONALITY_IT});
    EXPECT_NE(GetCtrl(kFirstId + 63), nullptr);
    // The 65th controller is offered to AddCtrl directly, so that its answer can be read. A
    // refusal must not raise the count.
    CHXCtrl extra;
    extra.ctrlId = MakeCtrlId(64);
    EXPECT_EQ(AddCtrl(extra), HX_ERR_INVALID_PARAMETER);
    EXPECT_EQ(GetCtrlCount(), 64);
}

TEST_F(ObjectsTest, ALookupGoesOnWhenTheTableMutexCannotBeTaken)
{
    addControllers({HX_PERSONALITY_IT});
    // With the mutex destroyed the acquire fails. GetCtrl then logs this and searches without the
    // lock, so the caller still gets its controller.
    ASSERT_EQ(HXDestroyMutex(&HXSystem().m_mutex), HX_SUCCESS);
    EXPECT_NE(GetCtrl(kFirstId), nullptr);
    // The system object outlives this test, so its mutex has to be made usable again before
    // anything else locks the table.
    ASSERT_EQ(HXInitMutex(&HXSystem().m_mutex), HX_SUCCESS);
    if (kIsIT) {
        EXPECT_EQ(messages(), std::vector<std::string>({"GetCtrl: HXAcquireMutex Failed"}));
    }
}

TEST_F(ObjectsTest, ParametersAndSasAddressesAndMpiBuffers)
{
    HX_LIB_PARAMETERS in{};
    in.debugLevel = 2;
    in.enclosurePollInterval = 30;
    std::strcpy(in.debugDir, "/var/log");
    SaveLibParameters(in);
    HX_LIB_PARAMETERS out;
    // The target starts as 0xEE and is compared byte by byte, so the fields not set here must also
    // arrive, as zeros.
    std::memset(&out, 0xEE, sizeof out);
    CopyLibParameters(&out);
    EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);

    // Sixteen hexadecimal digits and the terminator. Short addresses are padded with zeros on the
    // left, and letters are in lower case.
    char text[17];
    SasAddressToText(0x5000C50012AB34CDull, text, sizeof text);
    EXPECT_STREQ(text, "5000c50012ab34cd");
    SasAddressToText(0x1, text, sizeof text);
    EXPECT_STREQ(text, "0000000000000001");

    HX_MPI_IOCTL mpi;
    mpi.pMessageFrame = AllocMpiBuffer(16);
    mpi.pReplyFrame = AllocMpiBuffer(64);
    mpi.pDataRead = AllocMpiBuffer(512);
    mpi.pSenseData = AllocMpiBuffer(32);
    // The last byte stands for the whole buffer, which has to come zeroed.
    EXPECT_EQ(mpi.pDataRead[511], 0);
    FreeMpiIoctlBuffers(&mpi);
    // The pointers must be cleared along with the memory. The second call below would otherwise
    // free the same buffers again. pDataWrite was never allocated, so null members have to be
    // accepted as well.
    EXPECT_EQ(mpi.pMessageFrame, nullptr);
    EXPECT_EQ(mpi.pReplyFrame, nullptr);
    EXPECT_EQ(mpi.pDataRead, nullptr);
    EXPECT_EQ(mpi.pSenseData, nullptr);
    EXPECT_EQ(mpi.pDataWrite, nullptr);
    FreeMpiIoctlBuffers(&mpi); // nothing left to free
}

TEST_F(ObjectsTest, MutexWrappersAreRecursiveAndRefuseMisuse)
{
    // A new HX_MUTEX can be taken at once, without HXInitMutex.
    HX_MUTEX m;
    EXPECT_EQ(HXAcquireMutex(&m), HX_SUCCESS);
    EXPECT_EQ(HXAcquireMutex(&m), HX_SUCCESS);
    EXPECT_EQ(HXDestroyMutex(&m), HX_ERR_MUTEX_DESTROY); // held
    EXPECT_EQ(HXInitMutex(&m), HX_ERR_MUTEX_INIT);       // held
    EXPECT_EQ(HXReleaseMutex(&m), HX_SUCCESS);
    // Two acquires need two releases: after the first release the mutex is still held.
    EXPECT_TRUE(m.held());
    EXPECT_EQ(HXReleaseMutex(&m), HX_SUCCESS);
    EXPECT_FALSE(m.held());
    EXPECT_EQ(takenElsewhere(&m), HX_SUCCESS);
    EXPECT_EQ(HXReleaseMutex(&m), HX_ERR_MUTEX_RELEASE); // not held
    EXPECT_EQ(HXDestroyMutex(&m), HX_SUCCESS);
    // Once destroyed, the mutex refuses acquire and a second destroy with an error code, until
    // HXInitMutex makes it usable again.
    EXPECT_EQ(HXAcquireMutex(&m), HX_ERR_MUTEX_ACQUIRE);
    EXPECT_EQ(HXDestroyMutex(&m), HX_ERR_MUTEX_DESTROY);
    EXPECT_EQ(HXInitMutex(&m), HX_SUCCESS);
    EXPECT_EQ(takenElsewhere(&m), HX_SUCCESS);
    EXPECT_EQ(HXInitMutex(nullptr), HX_ERR_MUTEX_INIT);
    if (kIsIT) {
        // The numbers are Linux errno values: 0x10 is EBUSY, for the mutex that was held, and 0x16
        // is EINVAL, for the null pointer.
        EXPECT_EQ(messages(), std::vector<std::string>({"HXInitMutex: pthread_mutex_init failed!! err 0x10",
                                                        "HXInitMutex: pthread_mutex_init failed!! err 0x16"}));
    }
}

TEST_F(ObjectsTest, CleaningAControllerWhoseMutexIsHeldIsLogged)
{
    addControllers({HX_PERSONALITY_IT});
    CHXCtrl* c = GetCtrl(kFirstId);
    ASSERT_EQ(HXAcquireMutex(GetCtrlMutex(c)), HX_SUCCESS);
    // A held mutex cannot be destroyed. The clean-up logs that and still frees the slot, so a
    // failure there does not keep a dead controller in the table.
    CtrlCleanUp(c);
    EXPECT_EQ(c->ctrlId, 0xFFu);
    // The mutex was left intact by the refused destroy, so its holder can still release it.
    EXPECT_EQ(HXReleaseMutex(GetCtrlMutex(c)), HX_SUCCESS);
    if (kIsIT) {
        EXPECT_EQ(messages(), std::vector<std::string>({"CtrlCleanUp: Ctrl Mutex HXDestroyMutex Failed 0x8025"}));
    }
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
