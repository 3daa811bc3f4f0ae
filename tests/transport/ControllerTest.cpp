// The controller hierarchy, dispatch to data providers, detection and the
// controller factory.

#include <gtest/gtest.h>

#include <vector>

#include "transport/controller/Controller.h"
#include "transport/controller/ControllerMgmt.h"
#include "transport/hadrix/HxItDiscovery.h"
#include "transport/linux/LinuxCtrlId.h"
#include "transport/provider/CvfDataProvider.h"
#include "transport/provider/LinuxCvfDataProvider.h"
#include "transport/request/DcmdCvfDpParams.h"
#include "transport/request/PassThroughParams.h"

namespace {

// Accepts the request kinds it was given and answers each request with one fixed number. The
// number tells a test which provider answered, and calls counts execute only, not the canHandle
// questions.
class FakeProvider : public DataProvider {
public:
    FakeProvider(std::vector<uint8_t> kinds, int answer) : kinds_(std::move(kinds)), answer_(answer) {}
    int execute(DpParams* r) override
    {
        ++calls;
        // Read during the call, so it shows that the controller had put its id into the request
        // before passing it on.
        lastId = r->getCtrlId();
        return answer_;
    }
    bool canHandle(uint8_t kind) override
    {
        for (uint8_t k : kinds_)
            if (k == kind)
                return true;
        return false;
    }
    int calls = 0;
    ControllerId* lastId = nullptr;

private:
    std::vector<uint8_t> kinds_;
    int answer_;
};

std::vector<uint16_t> typeList(const Controller& c)
{
    std::vector<uint16_t> v;
    for (uint16_t i = 0; i < c.getTypeList().getCount(); ++i)
        v.push_back(c.getTypeList().get(i));
    return v;
}

// Each list holds the type codes in the order they were added, base types first, and ends with the
// type code of the class itself.
TEST(ControllerHierarchy, TypeListsFollowConstructionOrder)
{
    LinuxCtrlId id(0, 3, 0, 0, 0, 0, 0);
    QtxSasHwrController qtx(&id);
    EXPECT_EQ(typeList(qtx), (std::vector<uint16_t>{0, 1, 4, 2, 5, 10, 11, 7}));
    // The list has eight entries, so index 8 is one past the end and reads as 255.
    EXPECT_EQ(qtx.getTypeList().get(8), 255);
    EXPECT_EQ(qtx.getTypeCode(), 7);
    EXPECT_STREQ(qtx.getName(), "QTX Sas Controller");
    // EXPECT_EQ compares the two pointers here, not the characters: both objects must hand out the
    // very same string.
    EXPECT_EQ(qtx.getName(), QtxSasHwrController(&id).getName());
    EXPECT_EQ(qtx.getVendor(), "QTX");
    EXPECT_EQ(qtx.getCtrlNumOffset(), 0);

    HxItController hx(&id);
    EXPECT_EQ(typeList(hx), (std::vector<uint16_t>{0, 1, 15}));
    ITSasHwrController it(&id);
    // 15 stands in the list twice, so adding a code does not look for duplicates.
    EXPECT_EQ(typeList(it), (std::vector<uint16_t>{0, 1, 15, 2, 5, 10, 11, 15}));
}

// The third add is dropped without an error: the count stays 2, the stored entries stay as they
// were, and index 2 reads as 255.
TEST(ControllerHierarchy, TypeListOfCapacityTwoDropsTheThird)
{
    ControllerTypeList list(2);
    list.add(3);
    list.add(4);
    list.add(5);
    EXPECT_EQ(list.getCount(), 2);
    EXPECT_EQ(list.get(1), 4);
    EXPECT_EQ(list.get(2), 255);
}

TEST(ControllerHierarchy, NewIdIsNotNumbered)
{
    // The first three arguments come back as type 1, handle 5 and host 7. The controller number is
    // no argument and reads 255 on a new id.
    LinuxCtrlId id(1, 5, 7, 0x81, 2, 1, 3);
    EXPECT_EQ(id.getCtrlNum(), 255);
    EXPECT_EQ(id.getType(), 1u);
    EXPECT_EQ(id.getHostNo(), 7u);
    EXPECT_EQ(id.getHandle(), 5);
}

TEST(ControllerExecute, FirstAcceptingProviderAnswersWithTheIdStamped)
{
    LinuxCtrlId id(0, 3, 0, 0, 0, 0, 0);
    QtxSasHwrController c(&id);
    uint8_t buf[24];
    DcmdCvfDpParams r(KR_DCMD_CTRL_OEM_INFO_GET, 0, 0, 0, buf, 0, 0, 0);
    EXPECT_EQ(c.execute(&r), -1);  // no provider

    // The request is of kind 0. scsiOnly takes kind 1 alone and is passed over, first accepts and
    // answers 11, and second, which would accept too, is not run: order of adding decides.
    FakeProvider scsiOnly({1}, 7), first({0, 1}, 11), second({0}, 12);
    c.addDataProvider(&scsiOnly);
    c.addDataProvider(&first);
    c.addDataProvider(&second);
    EXPECT_EQ(c.execute(&r), 11);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(scsiOnly.calls, 0);
    EXPECT_EQ(first.lastId, &id);
    // The id stays in the request after the call.
    EXPECT_EQ(r.getCtrlId(), &id);
}

TEST(ControllerExecute, SoftwareRaidRefusesFourDcmds)
{
    struct Case {
        uint32_t idType;
        uint32_t opcode;
        int answer;
        int calls;
    };
    // With id type 1, four opcodes are answered 2 without the provider being called. The last
    // three rows bound the rule: another opcode on type 1, and two of the refused ones on type 0,
    // reach the provider and bring back its 5.
    const Case cases[] = {
        {1, 0x01090100, 2, 0}, {1, 0x01090200, 2, 0}, {1, 0x01140100, 2, 0}, {1, 0x01140200, 2, 0},
        {1, 0x01140300, 5, 1}, {0, 0x01090200, 5, 1}, {0, 0x01140100, 5, 1},
    };
    for (const Case& k : cases) {
        LinuxCtrlId id(k.idType, 3, 0, 0, 0, 0, 0);
        QtxSasHwrController c(&id);
        FakeProvider p({0, 2}, 5);
        c.addDataProvider(&p);
        uint8_t buf[1024];
        DcmdCvfDpParams r(k.opcode, 0, 0, 0, buf, 0, 0, 0);
        // The hex manipulator prints the failing opcode in the notation of the table above.
        EXPECT_EQ(c.execute(&r), k.answer) << std::hex << k.opcode;
        EXPECT_EQ(p.calls, k.calls);
    }
    // A driver command with one of these opcodes is not a DCMD and goes through.
    LinuxCtrlId swr(1, 3, 0, 0, 0, 0, 0);
    QtxSasHwrController c(&swr);
    FakeProvider p({2}, 0);
    c.addDataProvider(&p);
    uint8_t buf[64];
    DriverCvfDPParams drv(0x01090200, 0, 0, 0, buf, 0, 0, 0);
    // The provider's 0, unlike the refusal's 2, shows that the request kind is looked at and not
    // the opcode alone.
    EXPECT_EQ(c.execute(&drv), 0);
    EXPECT_EQ(p.calls, 1);
}

// A CVF provider whose handlers answer fixed values, to check the table.
class TableProvider : public CvfDataProvider {
public:
    int executeDcmd(DpParams*) override { return -1; }
    int executeDcdb(DpParams*) override { return 250; }
    int executeDrvCmd(DpParams*) override { return 2; }
    int executeStp(DpParams*) override { return 3; }
    int executeSmp(DpParams*) override { return 5; }
    int executeNvme(DpParams*) override { return 6; }
    // Opens the table to the tests, which insert entries of their own.
    KindHandlerTable& table() { return handlers(); }
};

// Carries nothing but its kind, one for which TableProvider has no handler.
class LibraryRequest : public DpParams {
public:
    LibraryRequest() : DpParams(nullptr) {}
    uint8_t getKind() const override { return REQ_HADRIX; }
};

TEST(CvfDispatch, KindsReachTheirHandlersAsSixteenBitResults)
{
    TableProvider p;
    for (uint8_t kind : {0, 1, 2, 3, 5, 6})
        EXPECT_TRUE(p.canHandle(kind)) << int(kind);
    // Kind 4 is a gap inside the handled range and 7 lies just past it.
    EXPECT_FALSE(p.canHandle(4));
    EXPECT_FALSE(p.canHandle(7));

    uint8_t buf[8];
    DcmdCvfDpParams dcmd(0x01040400, 0, 0, 0, buf, 0, 0, 0);
    // The handler's -1 is cut to an unsigned 16-bit value, 0xFFFF, and comes back as 65535.
    EXPECT_EQ(p.execute(&dcmd), 65535);
    DcdbCvfDpParams scsi(4, 0, 0, 6, buf, 0, nullptr, 0, 0, 0, 0, 0);
    EXPECT_EQ(p.execute(&scsi), 250);
    SMPCvfDpParams smp(7, 0, 3, buf, buf, 4, 4, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(p.execute(&smp), 5);
    LibraryRequest lib;
    // With no handler the -1 comes back whole, so a caller can tell it from a handler's own -1,
    // which arrives as 65535.
    EXPECT_EQ(p.execute(&lib), -1);
}

TEST(CvfDispatch, TableKeepsThirtyTwoEntriesAndTheLatestWins)
{
    TableProvider p;
    KindHandlerTable& t = p.table();
    EXPECT_EQ(t.getCount(), 6);
    // A second entry for kind 1. Bound through the base class, the virtual call still lands in
    // TableProvider, so the SCSI request below gets 3 from executeStp where executeDcdb gave 250.
    t.insert(1, KindHandler::bindMember(static_cast<CvfDataProvider*>(&p), &CvfDataProvider::executeStp));
    uint8_t buf[8];
    DcdbCvfDpParams scsi(4, 0, 0, 6, buf, 0, nullptr, 0, 0, 0, 0, 0);
    EXPECT_EQ(p.execute(&scsi), 3);
    // The loop ends only because inserting kind 20 again adds an entry each time and does not
    // replace the earlier one.
    while (t.getCount() < 32)
        t.insert(20, KindHandler());
    // The table is full at 32, so this entry is dropped and kind 9 stays unhandled.
    t.insert(9, KindHandler::bindMember(static_cast<CvfDataProvider*>(&p), &CvfDataProvider::executeStp));
    EXPECT_EQ(t.getCount(), 32);
    EXPECT_FALSE(p.canHandle(9));
}

uint16_t answer255(CddpData*) { return 255; }
uint16_t answer9(CddpData*) { return 9; }

// 255 is a detector's way of saying it does not know the controller, and also the list's answer
// when empty or when every detector says so. Here two such answers are skipped before the third
// gives 9.
TEST(Detection, ListAnswersTheFirstCodeOtherThan255)
{
    CddpData data(0, 0, 0, 0);
    ControllerDetectMethodList list;
    EXPECT_EQ(list.detect(&data), 255);
    list.add(Detector::bindFunction(&answer255));
    list.add(Detector::bindFunction(&answer255));
    EXPECT_EQ(list.detect(&data), 255);
    list.add(Detector::bindFunction(&answer9));
    EXPECT_EQ(list.detect(&data), 9);
    while (list.getCount() < 32)
        list.add(Detector::bindFunction(&answer255));
    // A 33rd detector is dropped without an error, as in the handler table.
    list.add(Detector::bindFunction(&answer9));
    EXPECT_EQ(list.getCount(), 32);
}

TEST(Detection, StartUpRegistrationsServeEveryCorvaneControllerAsType7)
{
    // The result is not used: the call makes sure the manager exists before the static lookups
    // that follow.
    ControllerMgmt::getInstance();
    CddpData zeros(0, 0, 0, 0);
    EXPECT_EQ(Controller::detectType(&zeros), 7);
    EXPECT_EQ(HxItController::detectType(&zeros), 15);
    EXPECT_EQ(ControllerMgmt::getVendorDeviceIds()->getCount(), 17);

    LinuxCtrlId id(0, 3, 0, 0, 0, 0, 0);
    ControllerFactory* f = ControllerFactory::getInstance();
    Controller* c = f->create(7, &id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getTypeCode(), 7);
    // The caller gives the created controller back through release, not delete.
    c->release();
    // A type code the factory cannot build, such as 3 or 40, gives null, so callers must check
    // before use.
    EXPECT_EQ(f->create(3, &id), nullptr);
    EXPECT_EQ(f->create(40, &id), nullptr);
}

TEST(ControllerMgmtTest, CreateControllersKeepsAnEmptyListApartFromNone)
{
    ControllerMgmt* mgmt = ControllerMgmt::getInstance();
    ArrayList<ControllerId*> empty(0);
    // An empty list of ids gives null, not an empty result.
    EXPECT_EQ(mgmt->createControllers(&empty), nullptr);
    // Ids of the library flavours go to the library's manager.
    EXPECT_EQ(ControllerMgmt::getControllerMgmtFor(15), HxItControllerMgmt::getInstance(0));
    // 15 and 16 lead to the library's manager, while 0 and even the unlisted 200 fall to the Linux
    // one. Comparing addresses also requires getInstance to return the same object each time.
    EXPECT_EQ(ControllerMgmt::getControllerMgmtFor(16), HxItControllerMgmt::getInstance(0));
    EXPECT_EQ(ControllerMgmt::getControllerMgmtFor(0), LinuxControllerMgmt::getInstance());
    EXPECT_EQ(ControllerMgmt::getControllerMgmtFor(200), LinuxControllerMgmt::getInstance());
}

} // namespace
