// Drives whose device ids need both bytes: every drive request carries the
// 16-bit id in mailbox bytes 0 and 1 (low byte first), the model's lists
// hold the whole id, and a pass-through, whose frame names the drive by one
// byte, is refused above 255 before anything is sent.

#include <gtest/gtest.h>

#include "cvfdata/PdDataCvf.h"
#include "model/ElementData.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "tests/model/SimController.h"

#include <functional>
#include <string>

namespace quovarn::testing {
namespace {

// 0x0123 and 0x0023 share their low byte: a request that lost the high byte
// would reach drive 0x23 and answer its records.
Json wideIds()
{
    Json low = drive(0x23, 5, "JBOD");
    low["keyId"] = "key-of-0x0023";
    low["progress"] = "11";
    Json wide = drive(0x0123, 0, "UGood");
    wide["keyId"] = "key-of-0x0123";
    wide["progress"] = "33";
    return machineWith({{"drives", Json::array({low, wide, drive(0xFE01, 1, "Onln")})},
                        {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 1000000}, {"members", {0xFE01}}}})},
                        {"lds", Json::array({{{"targetId", 0}, {"raidLevel", 0}, {"drivesPerSpan", 1},
                                              {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000000},
                                                                      {"arrayRef", 0}}})}}})}});
}

std::vector<uint16_t> ids(ArrayList<PhysicalDevice*>* list)
{
    std::vector<uint16_t> out;
    for (uint16_t i = 0; list != nullptr && i < list->getCount(); ++i) {
        uint16_t id = 0xFFFF;
        list->get(i)->getDeviceId(&id);
        out.push_back(id);
    }
    return out;
}

TEST(HighDeviceIds, TheModelHoldsTheWholeId)
{
    SimController sim(wideIds());
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    ArrayList<PhysicalDevice*>* list = nullptr;
    ASSERT_EQ(rm->getUncfgPdList(&list), 0);
    EXPECT_EQ(ids(list), (std::vector<uint16_t>{0x0123}));
    ASSERT_EQ(rm->getSystemPdList(&list), 0);
    EXPECT_EQ(ids(list), (std::vector<uint16_t>{0x0023}));
    ASSERT_EQ(rm->getPdList(&list), 0);
    EXPECT_EQ(ids(list), (std::vector<uint16_t>{0x0123, 0x0023, 0xFE01}));

    EnclSlotId slot1(252, 1);
    PhysicalDevice* inArray = rm->getPd(&slot1);
    ASSERT_NE(inArray, nullptr);
    uint16_t id = 0;
    ASSERT_EQ(inArray->getDeviceId(&id), 0);
    EXPECT_EQ(id, 0xFE01);
    uint16_t state = 0;
    ASSERT_EQ(inArray->getFwState(&state), 0);
    EXPECT_EQ(state, 0x18); // online, the drive's own record
}

struct MailboxCase {
    const char* name;
    const char* opcode;
    std::function<int(PdDataCvf&, std::string&)> call; // answers the status and a text of the answer
    std::string expected;                              // the answer of drive 0x0123
};

const MailboxCase kMailboxCases[] = {
    {"drive information", "0x02020000",
     [](PdDataCvf& pd, std::string& out) {
         uint16_t state = 0xFFFF;
         uint8_t slot = 0xFF;
         int s = pd.getFwState(&state);
         if (s == 0)
             s = pd.getSlotNumber(&slot);
         out = std::to_string(state) + "/" + std::to_string(slot);
         return s;
     },
     "0/0"},
    {"progress", "0x02060000",
     [](PdDataCvf& pd, std::string& out) {
         uint8_t progress[32] = {};
         int s = pd.getProgress(progress);
         out = std::to_string(progress[0]);
         return s;
     },
     std::to_string(0x33)},
    {"security key id", "0x01150301",
     [](PdDataCvf& pd, std::string& out) {
         char key[257] = {};
         int s = pd.getKeyID(key);
         out = key;
         return s;
     },
     "key-of-0x0123"},
};

TEST(HighDeviceIds, DriveMailboxesCarryBothBytes)
{
    for (const MailboxCase& c : kMailboxCases) {
        SCOPED_TRACE(c.name);
        SimController sim(wideIds());
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 0, 0x0123, 252));
        std::string answer;
        ASSERT_EQ(c.call(pd, answer), 0);
        EXPECT_EQ(answer, c.expected);
        auto reqs = sim.requests(c.opcode);
        ASSERT_FALSE(reqs.empty());
        for (const std::string& line : reqs)
            EXPECT_EQ(SimController::mbox(line), "230100000000000000000000") << line;
    }
}

TEST(HighDeviceIds, APassThroughAbove255IsRefusedBeforeAnythingIsSent)
{
    struct Case {
        uint16_t id;
        int status;
        uint8_t target;
    } cases[] = {{0x0023, 0, 0x23}, {0x00FF, 0, 0xFF}, {0x0100, -1, 0}, {0x0123, -1, 0}, {0xFE01, -1, 0}};
    Json m = wideIds();
    m["controllers"][0]["drives"].push_back(drive(0xFF, 6, "UGood"));
    m["controllers"][0]["drives"].push_back(drive(0x100, 7, "UGood"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SimController sim(m);
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 0, c.id, 252));
        uint8_t target = 0;
        EXPECT_EQ(pd.passThroughTarget(&target), c.status);
        EXPECT_EQ(target, c.target);
        // Only the drive's information was read; no frame went to a drive.
        for (const std::string& line : sim.requests("")) {
            if (line.rfind("cvf ", 0) == 0) {
                EXPECT_NE(line.find("opcode=0x02020000"), std::string::npos) << line;
            }
        }
    }
}

} // namespace
} // namespace quovarn::testing
