// The library bridge: which flavour an instance talks to, when it is handed
// out, its initialisation request and the requests it carries.

#include "tests/transport_hadrix/HbaFixture.h"
#include "transport/hadrix/HxItDiscovery.h"

namespace quovarn::hbatest {
namespace {

using Seens = std::vector<Seen>;

class Bridge : public HbaTest {};

TEST_F(Bridge, KronlyHandsOutNoInstanceAndSendsNothing)
{
    krOnlyFlag = true;
    EXPECT_EQ(HadrixItDp::getInstance(15), nullptr);
    EXPECT_EQ(HadrixItDp::getInstance(16), nullptr);
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(Bridge, OnlyTheTwoFlavourTypesHaveAnInstance)
{
    for (std::uint32_t type : {0u, 1u, 14u, 17u, 0x10Fu, 255u})
        EXPECT_EQ(HadrixItDp::getInstance(type), nullptr) << type;
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(Bridge, AnInitialisedFlavourIsInitialisedOnce)
{
    HadrixItDp* ir3 = HadrixItDp::getInstance(16);
    ASSERT_NE(ir3, nullptr);
    EXPECT_TRUE(ir3->isUsable());
    EXPECT_EQ(HadrixItDp::getInstance(16), ir3);
    HadrixItDp* it = HadrixItDp::getInstance(15);
    ASSERT_NE(it, nullptr);
    EXPECT_NE(it, ir3);
    // Each initialisation is followed by the read of the flavour's ioc walk.
    EXPECT_EQ(seen(), (Seens{req("IR3", 0, 0), req("IR3", 0, 13), req("IT", 0, 0), req("IT", 0, 13)}));
}

TEST_F(Bridge, AFailedInitialisationIsTriedAgain)
{
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType == 0 && r->cmd == 0)
            return 0x8002u;
        return std::nullopt;
    };
    EXPECT_EQ(HadrixItDp::getInstance(15), nullptr);
    EXPECT_EQ(HadrixItDp::getInstance(15), nullptr);
    EXPECT_EQ(seen(), (Seens{req("IT", 0, 0), req("IT", 0, 0)}));
    g_standIn = nullptr;
    EXPECT_NE(HadrixItDp::getInstance(15), nullptr);
    EXPECT_EQ(seen(), (Seens{req("IT", 0, 0), req("IT", 0, 0), req("IT", 0, 0), req("IT", 0, 13)}));
}

TEST_F(Bridge, AFailedInternalEventRegistrationFailsTheItFlavourForTheRun)
{
    // The IT HBA refuses the driver's event query: the IT library answers
    // its initialisation with that failure after its discovery wrote the
    // controller list. The bridge hands out no IT instance and keeps the
    // failure with the list; the IT HBA keeps an id, failed with the code,
    // ahead of the IR3 HBA.
    Json m = machine();
    m["hbas"][0]["faults"] = Json::parse(R"([{"ioctl": "MPT3EVENTQUERY", "errno": "EIO"}])");
    useMachine(m);
    ArrayList<ControllerId*>* ids = HxItControllerExplorer::getInstance()->explore(nullptr);
    EXPECT_EQ(view(ids), (std::vector<IdView>{{0x05000000, 15, 1, 0, 0, 0, 0, 0x8017},
                                              {0x04000000, 16, 1, 0x42, 0, 0, 0}}));
    release(ids);
    EXPECT_EQ(seen("IT"), (Seens{req("IT", 0, 0), req("IT", 0, 13)}));
    const HadrixItDp::FailedInit* failed = HadrixItDp::getFailedInit(15);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->code, 0x8017u);
    EXPECT_EQ(failed->list.count, 1);
    EXPECT_EQ(failed->list.ctrlId[0], 0x05000000u);
    // The IR3 flavour's registration failure would only be logged.
    EXPECT_NE(HadrixItDp::getInstance(16), nullptr);
    EXPECT_EQ(HadrixItDp::getFailedInit(16), nullptr);
    // Asked again, the library would answer the list of its initialised
    // state with success: the flavour is not asked again in the run.
    g_seen.clear();
    EXPECT_EQ(HadrixItDp::getInstance(15), nullptr);
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(Bridge, AnUnusableProviderCarriesNoRequest)
{
    HadrixItDp unknown("hadrix");
    EXPECT_FALSE(unknown.isUsable());
    HX_LIB_REQUEST r{};
    EXPECT_EQ(unknown.processLibCommand(&r), 1u);
    HadrixItDpParams params(&r);
    EXPECT_EQ(unknown.execute(&params), -1);

    g_standIn = [](const char*, HX_LIB_REQUEST*) -> std::optional<std::uint32_t> { return 0x8002u; };
    HadrixItDp failed("hadrixit");
    EXPECT_FALSE(failed.isUsable());
    g_seen.clear();
    EXPECT_EQ(failed.execute(&params), -1);
    EXPECT_TRUE(g_seen.empty());
    // The library's code passes through unchanged.
    EXPECT_EQ(failed.processLibCommand(&r), 0x8002u);
}

} // namespace
} // namespace quovarn::hbatest
