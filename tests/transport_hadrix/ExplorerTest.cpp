// The HBA road of discovery: the explorer's two passes and their merge, the
// adapter states and the repair permission, the detector data and the
// manager's controllers, on the real library and with stand-in answers.

#include "tests/transport_hadrix/HbaFixture.h"

#include <cstring>
#include <functional>

#include "hadrix/core/HxRecords.h"
#include "transport/provider/DataProvider.h"
#include "transport/request/DcmdCvfDpParams.h"

namespace quovarn::hbatest {
namespace {

using Seens = std::vector<Seen>;
using Ids = std::vector<IdView>;

constexpr std::uint32_t kIt0 = 0x05000000, kIt1 = 0x05000001, kIr0 = 0x04000000;

ArrayList<ControllerId*>* explore() { return HxItControllerExplorer::getInstance()->explore(nullptr); }

class RealLibrary : public HbaTest {};

TEST_F(RealLibrary, BundledHbasComeOutItFirstWithTheirPciAddresses)
{
    ArrayList<ControllerId*>* ids = explore();
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(view(ids), (Ids{{kIt0, 15, 1, 0x41, 0, 0, 0}, {kIr0, 16, 1, 0x42, 0, 0, 0}}));
    // IR3 first (its ioc walk right after the initialisation, information
    // of every controller, then PCI), then IT (per controller PCI, then
    // information).
    EXPECT_EQ(seen(), (Seens{req("IR3", 0, 0), req("IR3", 0, 13), req("IR3", 0, 3), req("IR3", 1, 0),
                             req("IR3", 1, 11), req("IT", 0, 0), req("IT", 0, 13), req("IT", 0, 3), req("IT", 1, 11),
                             req("IT", 1, 0)}));
    // The initialisation record: byte 2 set, a 260-byte buffer; the ioc
    // walk's 4104 bytes.
    EXPECT_EQ(g_seen[0].byte2, 1);
    EXPECT_EQ(g_seen[0].dataSize, 260u);
    EXPECT_EQ(g_seen[1].dataSize, 4104u);
    EXPECT_EQ(g_seen[2].dataSize, 260u);
    EXPECT_EQ(g_seen[3].dataSize, 2488u);
    EXPECT_EQ(g_seen[3].ctrlId, kIr0);
    EXPECT_EQ(g_seen[4].dataSize, 112u);
    EXPECT_EQ(g_seen[8].ctrlId, kIt0);

    // A second pass initialises nothing again.
    g_seen.clear();
    release(explore());
    EXPECT_EQ(seen(), (Seens{req("IR3", 0, 3), req("IR3", 1, 0), req("IR3", 1, 11), req("IT", 0, 3),
                             req("IT", 1, 11), req("IT", 1, 0)}));
    release(ids);
}

TEST_F(RealLibrary, ManagerBuildsAnHbaControllerWithItsFlavoursProvider)
{
    ArrayList<ControllerId*>* ids = HxItControllerMgmt::getInstance(0)->detect();
    ASSERT_NE(ids, nullptr);
    ASSERT_EQ(ids->getCount(), 2);
    g_seen.clear();
    ArrayList<Controller*>* controllers = ControllerMgmt::getInstance()->createControllers(ids);
    ASSERT_NE(controllers, nullptr);
    ASSERT_EQ(controllers->getCount(), 2);
    // Each controller's identity came from its flavour's information.
    EXPECT_EQ(seen(), (Seens{req("IT", 1, 0), req("IR3", 1, 0)}));
    Controller* it = controllers->get(0);
    EXPECT_EQ(it->getTypeCode(), 15);
    EXPECT_STREQ(it->getName(), "Hadrix IT Controller");
    EXPECT_EQ(it->getTypeList().getCount(), 3);

    // The PCI block of an HBA stays zero.
    std::uint8_t pci[112];
    std::memset(pci, 0xEE, sizeof pci);
    EXPECT_EQ(it->getPciInfo(pci), 0);
    for (std::uint8_t b : pci)
        ASSERT_EQ(b, 0);

    // A library request through the controller reaches its flavour; a
    // Corvane request finds no provider.
    g_seen.clear();
    std::uint8_t info[2488] = {};
    HX_LIB_REQUEST r{};
    r.cmdType = 1;
    r.cmd = 0;
    r.ctrlId = kIr0;
    r.dataSize = sizeof info;
    r.pData = info;
    HadrixItDpParams params(&r);
    EXPECT_EQ(params.getKind(), 4);
    EXPECT_EQ(controllers->get(1)->execute(&params), 0);
    EXPECT_EQ(seen(), (Seens{req("IR3", 1, 0)}));
    EXPECT_EQ(info[0] | info[1] << 8, 0x1F5C); // vendor id from the IOC's identity
    std::uint8_t answer[24] = {};
    DcmdCvfDpParams dcmd(0x010E8481, 0, 0, 0, answer, sizeof answer, 0, 0);
    EXPECT_EQ(it->execute(&dcmd), -1);

    for (std::uint16_t i = 0; i < controllers->getCount(); ++i)
        controllers->get(i)->release();
    delete controllers;
    release(ids);
}

TEST_F(RealLibrary, DetectorDataReadsTheIdentityWordsOfHbaIdsOnly)
{
    ArrayList<ControllerId*>* ids = explore();
    ASSERT_NE(ids, nullptr);
    CddpData* data = HxItCddp::getInstance()->getCddpData(ids->get(0));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getVendorId(), 0x1F5C);
    EXPECT_EQ(data->getDeviceId(), 0x00E6);
    delete data;
    // An unknown library id.
    HxItCtrlId stranger(0x05000009, 0, 0, 0, 0, 1, 255);
    stranger.setType(15);
    EXPECT_EQ(HxItCddp::getInstance()->getCddpData(&stranger), nullptr);
    // An id of another type is not read as an HBA's.
    HxItCtrlId notHba(kIt0, 0, 0, 0, 0, 1, 255);
    g_seen.clear();
    EXPECT_EQ(HxItCddp::getInstance()->getCddpData(&notHba), nullptr);
    EXPECT_EQ(HxItCddp::getInstance()->getCddpData(nullptr), nullptr);
    EXPECT_TRUE(g_seen.empty());
    release(ids);
}

// Two IT HBAs and one IR3 HBA.
class ThreeHbas : public HbaTest {
protected:
    Json machine() const override
    {
        Json m = sim::testing::hbaMachine();
        Json second = m["hbas"][0];
        second["ioc"] = 2;
        second["hostNo"] = 4;
        second["pci"] = "0001:43:02.1";
        second["sasAddress"] = "0x5fffff1000e1f000";
        m["hbas"].push_back(second);
        return m;
    }
};

TEST_F(ThreeHbas, ItHbasInListOrderThenTheIr3One)
{
    ArrayList<ControllerId*>* ids = explore();
    EXPECT_EQ(view(ids), (Ids{{kIt0, 15, 1, 0x41, 0, 0, 0}, {kIt1, 15, 1, 0x43, 2, 1, 1}, {kIr0, 16, 1, 0x42, 0, 0, 0}}));
    release(ids);
}

// Answers of the test's own: the listed ids, and per (flavour, type/code)
// a result (requests not named go to the library, which knows no such ids).
class StandIns : public HbaTest {
protected:
    struct Rule {
        const char* flavour;
        int type, code;
        std::uint32_t result;
    };
    std::vector<std::uint32_t> itIds, ir3Ids;
    std::vector<Rule> rules;
    int listCountOverride = -1;
    // Set: the flavours answer their ioc walk (0/13) with a whole one of
    // the listed HBAs on iocs 0 (IT) and 1 (IR3), as changed by it.
    std::function<std::uint32_t(bool it, hadrix::HX_IOC_WALK& walk)> walk;

    void SetUp() override
    {
        HbaTest::SetUp();
        g_standIn = [this](const char* flavour, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
            const bool it = std::string(flavour) == "IT";
            if (r->pData == nullptr)
                return 0u;
            if (r->cmdType == 1 && r->cmd == 11) {
                // The answer's fields, whatever the result.
                r->pData[0] = it ? 0x51 : 0x52;
                r->pData[4] = 3;
                r->pData[5] = 1;
                r->pData[80] = 2;
            }
            for (const Rule& rule : rules)
                if (std::string(rule.flavour) == flavour && rule.type == r->cmdType && rule.code == r->cmd)
                    return rule.result;
            if (r->cmdType == 0 && r->cmd == 0)
                return 0u;
            if (r->cmdType == 0 && r->cmd == 13 && walk) {
                auto* w = reinterpret_cast<hadrix::HX_IOC_WALK*>(r->pData);
                w->walkedIocs = it ? 128 : 256;
                w->count = 2;
                w->entry[0] = {0, it ? hadrix::HX_IOC_LISTED : hadrix::HX_IOC_OTHER_TYPE, 7, 0, 0, it ? kIt0 : 0};
                w->entry[1] = {1, it ? hadrix::HX_IOC_OTHER_TYPE : hadrix::HX_IOC_LISTED, 6, 0, 0, it ? 0 : kIr0};
                return walk(it, *w);
            }
            if (r->cmdType == 0 && r->cmd == 3) {
                auto* list = reinterpret_cast<hadrix::HX_CTRL_LIST*>(r->pData);
                const auto& v = it ? itIds : ir3Ids;
                list->count = static_cast<std::uint16_t>(it && listCountOverride >= 0 ? listCountOverride : v.size());
                for (std::size_t i = 0; i < v.size() && i < hadrix::HX_MAX_CTRLS; ++i)
                    list->ctrlId[i] = v[i];
                return 0u;
            }
            if (r->cmdType == 1 && r->cmd == 11)
                return 0u;
            if (r->cmdType == 1 && r->cmd == 0) {
                r->pData[0] = 0x5C;
                r->pData[1] = 0x1F;
                r->pData[2] = 0xE6;
                return 0u;
            }
            return std::nullopt;
        };
    }
};

// Builds the manager's controller for the id and checks whether it stands
// for a failed HBA (the code it answers) or a usable one (0).
void expectController(ControllerId* id, std::uint32_t failure)
{
    Controller* controller = HxItControllerMgmt::getInstance(0)->create(id);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->getTypeCode(), 15);
    EXPECT_EQ(hxInitFailureOf(controller->getControllerId()), failure);
    controller->release();
}

TEST_F(StandIns, AdapterStatesOfTheItPass)
{
    itIds = {kIt0};
    rules = {{"IT", 1, 0, 0x8135}};
    ArrayList<ControllerId*>* ids = explore();
    EXPECT_EQ(view(ids), (Ids{{kIt0, 15, 0x8135, 0x51, 3, 1, 2, 0x8135}}));
    // Its identity cannot be had, but it keeps a controller (and so its
    // number), one that answers the invalid state; no identity is asked.
    EXPECT_EQ(HxItCddp::getInstance()->getCddpData(ids->get(0)), nullptr);
    g_seen.clear();
    expectController(ids->get(0), 0x8135);
    EXPECT_TRUE(g_seen.empty());
    release(ids);

    for (bool* flag : {&downloadFlag, &eraseFlag, &setGetFlag}) {
        *flag = true;
        ids = explore();
        EXPECT_EQ(view(ids), (Ids{{kIt0, 15, 1, 0x51, 3, 1, 2}}));
        expectController(ids->get(0), 0);
        release(ids);
        *flag = false;
    }

    rules = {{"IT", 1, 0, 0x8161}};
    ids = explore();
    EXPECT_EQ(view(ids), (Ids{{kIt0, 15, 0x8161, 0x51, 3, 1, 2, 0x8161}}));
    expectController(ids->get(0), 0x8161);
    release(ids);

    // Any other answer: the HBA keeps an id, failed with the answer.
    rules = {{"IT", 1, 0, 0x8017}};
    ids = explore();
    EXPECT_EQ(view(ids), (Ids{{kIt0, 15, 1, 0x51, 3, 1, 2, 0x8017}}));
    expectController(ids->get(0), 0x8017);
    release(ids);
}

TEST_F(StandIns, AFailedItHbaKeepsThePlaceOfTheHbasAfterIt)
{
    itIds = {kIt0, kIt1};
    ir3Ids = {kIr0};
    rules = {{"IT", 1, 0, 0x8017}}; // both IT HBAs fail; the IR3 one stays third
    ArrayList<ControllerId*>* ids = explore();
    EXPECT_EQ(view(ids), (Ids{{kIt0, 15, 1, 0x51, 3, 1, 2, 0x8017},
                              {kIt1, 15, 1, 0x51, 3, 1, 2, 0x8017},
                              {kIr0, 16, 1, 0x52, 3, 1, 2}}));
    release(ids);
}

TEST_F(StandIns, ItControllerWhoseTwoRequestsFailKeepsAFailedIdWithZeroPci)
{
    itIds = {kIt0};
    rules = {{"IT", 1, 11, 0x800D}, {"IT", 1, 0, 0x8002}};
    ArrayList<ControllerId*>* ids = explore();
    EXPECT_EQ(view(ids), (Ids{{kIt0, 15, 1, 0, 0, 0, 0, 0x8002}}));
    release(ids);
    // A failed PCI request alone leaves the PCI fields 0.
    rules = {{"IT", 1, 11, 0x800D}};
    ids = explore();
    EXPECT_EQ(view(ids), (Ids{{kIt0, 15, 1, 0, 0, 0, 0}}));
    release(ids);
}

TEST_F(StandIns, Ir3Cases)
{
    ir3Ids = {kIr0};
    // Information fails while PCI succeeds: failed with the information's
    // answer, PCI fields 0.
    rules = {{"IR3", 1, 0, 0x800A}};
    ArrayList<ControllerId*>* ids = explore();
    EXPECT_EQ(view(ids), (Ids{{kIr0, 16, 1, 0, 0, 0, 0, 0x800A}}));
    release(ids);
    // PCI fails otherwise: failed with the PCI answer.
    rules = {{"IR3", 1, 11, 0x8017}};
    ids = explore();
    EXPECT_EQ(view(ids), (Ids{{kIr0, 16, 1, 0, 0, 0, 0, 0x8017}}));
    release(ids);
    // PCI answers 0x8135: PCI fields 0 and that state, or with a repair flag
    // the answer's fields and state 1.
    rules = {{"IR3", 1, 11, 0x8135}};
    ids = explore();
    EXPECT_EQ(view(ids), (Ids{{kIr0, 16, 0x8135, 0, 0, 0, 0, 0x8135}}));
    release(ids);
    setGetFlag = true;
    ids = explore();
    EXPECT_EQ(view(ids), (Ids{{kIr0, 16, 1, 0x52, 3, 1, 2}}));
    release(ids);
}

TEST_F(StandIns, NothingListedIsNull)
{
    ArrayList<ControllerId*>* ids = explore();
    EXPECT_EQ(ids, nullptr);
    EXPECT_EQ(seen(), (Seens{req("IR3", 0, 0), req("IR3", 0, 13), req("IR3", 0, 3), req("IT", 0, 0), req("IT", 0, 13),
                             req("IT", 0, 3)}));
}

// Without a SCSI host of the driver no HBA can be known to be there.
Json withoutHbaHosts(Json m)
{
    for (Json& hba : m["hbas"])
        hba["scsiHost"] = false;
    return m;
}

TEST_F(StandIns, FailedIr3InitialisationListsNothingAndNeverAsksIt)
{
    useMachine(withoutHbaHosts(machine()));
    itIds = {kIt0};
    rules = {{"IR3", 0, 0, 0x8002}};
    EXPECT_EQ(explore(), nullptr);
    EXPECT_EQ(seen(), (Seens{req("IR3", 0, 0)}));
    // Tried again at the next demand; a good flavour initialises once.
    EXPECT_EQ(HadrixItDp::getInstance(16), nullptr);
    HadrixItDp* it = HadrixItDp::getInstance(15);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(HadrixItDp::getInstance(15), it);
    EXPECT_EQ(seen(), (Seens{req("IR3", 0, 0), req("IR3", 0, 0), req("IT", 0, 0), req("IT", 0, 13)}));
}

// A walk record that cannot be had leaves the numbers that depend on it in
// doubt: without the IT walk both HBAs', without the IR3 walk the IR3
// HBA's; with both walks whole neither is.
TEST_F(StandIns, AWalkThatCannotBeHadPutsTheNumbersDependingOnItInDoubt)
{
    itIds = {kIt0};
    ir3Ids = {kIr0};
    struct Row {
        const char* name;
        bool it; // the walk of the IT flavour is the one spoilt
        std::function<std::uint32_t(hadrix::HX_IOC_WALK&)> spoil;
        bool itDoubt, ir3Doubt;
        const char* why;
    };
    const Row rows[] = {
        {"whole", true, [](hadrix::HX_IOC_WALK&) { return 0u; }, false, false, ""},
        {"refused", true, [](hadrix::HX_IOC_WALK&) { return 0x800Eu; }, true, true,
         "the library answered the request for it with 0x800e"},
        {"no ioc walked", false, [](hadrix::HX_IOC_WALK& w) { w.walkedIocs = 0; return 0u; }, false, true,
         "it walked no ioc number"},
        {"more entries than the record", false, [](hadrix::HX_IOC_WALK& w) { w.count = 257; return 0u; }, false, true,
         "it holds 257 entries, more than the record's 256"},
        {"more entries than iocs walked", true, [](hadrix::HX_IOC_WALK& w) { w.walkedIocs = 1; return 0u; }, true, true,
         "it holds 2 entries for 1 ioc numbers walked"},
        {"entries out of order", true, [](hadrix::HX_IOC_WALK& w) { w.entry[1].ioc = 0; return 0u; }, true, true,
         "its entry 1 names ioc 0 out of order or beyond the walk"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HadrixItDp::forgetInstancesForTest();
        walk = [&row](bool it, hadrix::HX_IOC_WALK& w) { return it == row.it ? row.spoil(w) : 0u; };
        ArrayList<ControllerId*>* ids = explore();
        ASSERT_NE(ids, nullptr);
        ASSERT_EQ(ids->getCount(), 2);
        EXPECT_EQ(hxCtrlIdOf(ids->get(0)), kIt0);
        EXPECT_EQ(hxCtrlIdOf(ids->get(1)), kIr0);
        EXPECT_EQ(ids->get(0)->isNumberInDoubt(), row.itDoubt);
        EXPECT_EQ(ids->get(1)->isNumberInDoubt(), row.ir3Doubt);
        const std::string why = std::string("the ") + (row.it ? "IT" : "IR3") + " flavour's ioc walk is not known: " + row.why;
        if (row.ir3Doubt) {
            EXPECT_EQ(ids->get(1)->getDoubtReason(), why);
        }
        release(ids);
    }
}

// A flavour that cannot be started makes no HBA the other one lists
// vanish: without an IT instance the IR3 HBA keeps its id, its number in
// doubt, as the IT HBAs before it are not known.
TEST_F(StandIns, NoItInstanceKeepsTheIr3IdsInDoubt)
{
    useMachine(withoutHbaHosts(machine()));
    ir3Ids = {kIr0};
    rules = {{"IT", 0, 0, 0x8002}};
    ArrayList<ControllerId*>* ids = explore();
    ASSERT_NE(ids, nullptr);
    ASSERT_EQ(ids->getCount(), 1);
    EXPECT_EQ(hxCtrlIdOf(ids->get(0)), kIr0);
    EXPECT_TRUE(ids->get(0)->isNumberInDoubt());
    EXPECT_EQ(ids->get(0)->getDoubtSubject(), "the IR3 flavour's ioc walk");
    EXPECT_EQ(seen().back(), req("IT", 0, 0));
    release(ids);
}

// A flavour whose initialisation fails after writing its controller list
// (IT: its internal event registration): each listed HBA keeps a failed id
// with the initialisation's code in its place, the other flavour's HBAs
// keep theirs, the flavour is sent nothing more, and the HBA's controller
// has no provider. A list count beyond the record is bounded by it.
TEST_F(StandIns, AFlavourFailingAfterItsListKeepsItsHbasFailed)
{
    struct Row {
        const char* failing;
        std::uint16_t count;
        Ids expected;
    };
    const std::vector<Row> rows = {
        {"IT", 2, Ids{{kIt0, 15, 1, 0, 0, 0, 0, 0x8017}, {kIt1, 15, 1, 0, 0, 0, 0, 0x8017}, {kIr0, 16, 1, 0x52, 3, 1, 2}}},
        {"IR3", 1, Ids{{kIt0, 15, 1, 0x51, 3, 1, 2}, {kIr0, 16, 1, 0, 0, 0, 0, 0x8017}}},
        {"IT", 1000, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.failing) + " " + std::to_string(row.count));
        HadrixItDp::forgetInstancesForTest();
        g_seen.clear();
        const bool itFails = std::string(row.failing) == "IT";
        itIds = itFails ? std::vector<std::uint32_t>{kIt0, kIt1} : std::vector<std::uint32_t>{kIt0};
        ir3Ids = {kIr0};
        const StandIn others = g_standIn;
        g_standIn = [&row, others](const char* flavour, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
            if (std::string(flavour) != row.failing || r->cmdType != 0 || r->cmd != 0)
                return others(flavour, r);
            auto* list = reinterpret_cast<hadrix::HX_CTRL_LIST*>(r->pData);
            list->count = row.count;
            for (std::size_t i = 0; i < hadrix::HX_MAX_CTRLS; ++i)
                list->ctrlId[i] = (std::string(flavour) == "IT" ? kIt0 : kIr0) + static_cast<std::uint32_t>(i);
            return 0x8017u;
        };
        ArrayList<ControllerId*>* ids = explore();
        g_standIn = others;
        if (row.count > hadrix::HX_MAX_CTRLS) {
            ASSERT_NE(ids, nullptr);
            ASSERT_EQ(ids->getCount(), 64 + 1);
            EXPECT_EQ(view(ids)[63], (IdView{kIt0 + 63, 15, 1, 0, 0, 0, 0, 0x8017}));
            release(ids);
            continue;
        }
        EXPECT_EQ(view(ids), row.expected);
        // One initialisation of the failing flavour and the read of its ioc
        // walk (a system request, which reaches no IOC), and nothing after.
        EXPECT_EQ(seen(row.failing), (Seens{req(row.failing, 0, 0), req(row.failing, 0, 13)}));
        const std::uint8_t failedType = itFails ? 15 : 16;
        EXPECT_EQ(HadrixItDp::getInstance(failedType), nullptr);
        ASSERT_NE(HadrixItDp::getFailedInit(failedType), nullptr);
        EXPECT_EQ(HadrixItDp::getFailedInit(failedType)->code, 0x8017u);
        EXPECT_EQ(HadrixItDp::getFailedInit(itFails ? 16 : 15), nullptr);

        ControllerId* failedId = ids->get(itFails ? 0 : 1);
        Controller* controller = HxItControllerMgmt::getInstance(0)->create(failedId);
        ASSERT_NE(controller, nullptr);
        HX_LIB_REQUEST r{};
        r.cmdType = 1;
        HadrixItDpParams params(&r);
        EXPECT_EQ(controller->execute(&params), -1); // no provider
        controller->release();
        EXPECT_EQ(seen(row.failing).size(), 2u);
        release(ids);
    }
}

TEST_F(StandIns, ControllerCountIsBoundedByTheRecord)
{
    itIds.assign(64, kIt0);
    for (std::size_t i = 0; i < itIds.size(); ++i)
        itIds[i] = kIt0 + static_cast<std::uint32_t>(i);
    listCountOverride = 1000;
    ArrayList<ControllerId*>* ids = explore();
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids->getCount(), 64);
    EXPECT_EQ(view(ids).back().hxCtrlId, kIt0 + 63);
    std::size_t pci = 0;
    for (const Seen& s : seen("IT"))
        pci += s.type == 1 && s.code == 11;
    EXPECT_EQ(pci, 64u);
    release(ids);
}

TEST_F(StandIns, OneIdIsStampedIntoTypeElevenRequestsOnly)
{
    itIds = {kIt1, kIt0};
    release(explore());
    HadrixItDp* it = HadrixItDp::getInstance(15);
    ASSERT_NE(it, nullptr);
    g_seen.clear();
    HX_LIB_REQUEST r{};
    r.cmdType = 11;
    HadrixItDpParams params(&r);
    it->execute(&params);
    EXPECT_EQ(r.ctrlId, kIt1); // the first listed controller
    HX_LIB_REQUEST other{};
    other.cmdType = 1;
    other.ctrlId = 7;
    HadrixItDpParams otherParams(&other);
    it->execute(&otherParams);
    EXPECT_EQ(g_seen.back().ctrlId, 7u);
    EXPECT_TRUE(it->canHandle(4));
    EXPECT_FALSE(it->canHandle(0));
}

} // namespace
} // namespace quovarn::hbatest
