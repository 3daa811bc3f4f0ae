// PdDataCvf drive operations and validity tests against the simulated
// firmware: the mailbox bytes that reach it, and the model it changes.

#include <functional>

#include <gtest/gtest.h>

#include "cvfdata/PdDataCvf.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidElement.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

// Drive 3 (sequence 0x0203) in the given state, drive 4 (sequence 7) as
// another member of array 0, and drive 5 unconfigured.
Json opsMachine(const char* state, const Json& extra = Json::object(), const Json& info = Json::object())
{
    Json d3 = drive(3, 2, state);
    d3["sequence"] = 0x0203;
    for (auto it = extra.begin(); it != extra.end(); ++it)
        d3[it.key()] = it.value();
    Json d4 = drive(4, 3, "Onln");
    d4["sequence"] = 7;
    Json m = machineWith({{"drives", Json::array({d3, d4, drive(5, 4, "UGood")})},
                          {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 1000}, {"members", {3, 4}}},
                                                  {{"ref", 1}, {"blocksPerDrive", 1000}, {"members", {5}}}})},
                          {"lds", Json::array({{{"targetId", 0}, {"raidLevel", 1}, {"drivesPerSpan", 2},
                                                {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", 0}}})}},
                                               {{"targetId", 1}, {"raidLevel", 0}, {"drivesPerSpan", 1},
                                                {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", 1}}})}}})},
                          {"info", info}});
    return m;
}

sim::Drive& model(SimController& s, uint16_t id) { return *s.model().findDrive(id); }

struct OpCase {
    const char* name;
    const char* state;
    Json extra;
    std::function<int(PdDataCvf&)> op;
    const char* opcode;
    const char* mbox;
    std::function<void(SimController&)> check;
};

TEST(PdDataCvfOps, EachCommandCarriesTheDriveReferenceAndChangesTheModel)
{
    const std::vector<OpCase> cases = {
        {"rebuild start", "Offln", {}, [](PdDataCvf& p) { return p.startRebuild(); }, "0x02040100",
         "030003020000000000000000",
         [](SimController& s) {
             EXPECT_EQ(model(s, 3).state, 0x14);
             EXPECT_EQ(model(s, 3).sequence, 0x0204);
             EXPECT_EQ(model(s, 3).fields.value("progress", std::string()).substr(0, 2), "01");
         }},
        {"rebuild abort", "Rbld", {}, [](PdDataCvf& p) { return p.abortRebuild(); }, "0x02040200",
         "030003020000000000000000", [](SimController& s) { EXPECT_EQ(model(s, 3).state, 0x11); }},
        {"clear start", "UGood", {}, [](PdDataCvf& p) { return p.startClear(); }, "0x02050100",
         "030003020000000000000000",
         [](SimController& s) { EXPECT_EQ(model(s, 3).fields.value("progress", std::string()).substr(0, 2), "04"); }},
        {"clear abort", "UGood", {{"progress", "04"}}, [](PdDataCvf& p) { return p.abortClear(); }, "0x02050200",
         "030003020000000000000000",
         [](SimController& s) { EXPECT_EQ(model(s, 3).fields.value("progress", std::string()).substr(0, 2), "00"); }},
        {"mark missing", "Offln", {}, [](PdDataCvf& p) { return p.markMissing(); }, "0x02080100",
         "030003020000000000000000",
         [](SimController& s) { EXPECT_EQ(s.model().findArray(0)->members[0].deviceId, 0xFFFF); }},
        {"prepare for removal", "UGood", {}, [](PdDataCvf& p) { return p.prepareForRemoval(); }, "0x02090100",
         "030003020000000000000000", [](SimController& s) { EXPECT_EQ(model(s, 3).powerState, 1); }},
        {"undo prepare for removal", "UGood", {{"powerState", 1}}, [](PdDataCvf& p) { return p.undoPrepareForRemoval(); },
         "0x02090200", "030003020000000000000000", [](SimController& s) { EXPECT_EQ(model(s, 3).powerState, 0); }},
        {"copyback abort", "Cpybck", {}, [](PdDataCvf& p) { return p.abortCopyBack(); }, "0x020B0200",
         "030003020000000000000000", nullptr},
        {"secure JBOD", "JBOD", {}, [](PdDataCvf& p) { return p.setJBODSecure(); }, "0x020C0500",
         "030003020000000000000000", [](SimController& s) { EXPECT_EQ(model(s, 3).fields.value("secured", 0), 1); }},
        {"reprovision", "UGood", {{"locked", 1}}, [](PdDataCvf& p) { return p.pdReprovision(); }, "0x020C0300",
         "030003020000000000000000", [](SimController& s) { EXPECT_FALSE(model(s, 3).fields.contains("locked")); }},
        {"recover locked", "UGood", {{"locked", 1}}, [](PdDataCvf& p) { return p.RecoverLocked(); }, "0x020C0100",
         "030003020000000000000000", [](SimController& s) { EXPECT_FALSE(model(s, 3).fields.contains("locked")); }},
        {"locate start with its argument", "Onln", {}, [](PdDataCvf& p) { return p.startLocate(7); }, "0x02070100",
         "030007000000000000000000", [](SimController& s) { EXPECT_EQ(model(s, 3).fields.value("locate", 0), 7); }},
        {"locate stop", "Onln", {{"locate", 0}}, [](PdDataCvf& p) { return p.stopLocate(); }, "0x02070200",
         "030000000000000000000000", [](SimController& s) { EXPECT_FALSE(model(s, 3).fields.contains("locate")); }},
        {"erase with default patterns", "UGood", {}, [](PdDataCvf& p) { return p.startSecureErase(0x11, 0, 0); },
         "0x020F0100", "0300030211aa550000000000",
         [](SimController& s) { EXPECT_TRUE(model(s, 3).fields.contains("progress")); }},
        {"erase with given patterns", "UGood", {}, [](PdDataCvf& p) { return p.startSecureErase(0x12, 0x0F, 0xF0); },
         "0x020F0100", "03000302120ff00000000000", nullptr},
        {"erase stop", "UGood", {{"progress", "10"}}, [](PdDataCvf& p) { return p.stopSecureErase(); }, "0x020F0200",
         "030003020000000000000000", nullptr},
        {"the drive-information command", "UGood", {}, [](PdDataCvf& p) { return p.sendPdCmd02020400(); },
         "0x02020400", "030003020000000000000000", nullptr},
        {"rebuild pause", "Rbld", {{"progress", "01"}}, [](PdDataCvf& p) { return p.suspendRebuild(); }, "0x020E0100",
         "030003020000000000000000",
         [](SimController& s) { EXPECT_EQ(model(s, 3).fields.value("progress", std::string()).substr(32, 2), "01"); }},
        {"rebuild resume", "Rbld", {{"progress", "01"}}, [](PdDataCvf& p) { return p.resumeRebuild(); }, "0x020E0100",
         "030003020100000000000000", nullptr},
        {"copyback pause", "Cpybck", {{"progress", "08"}}, [](PdDataCvf& p) { return p.suspendCopyBack(); },
         "0x020E0200", "030003020000000000000000", nullptr},
        {"copyback resume", "Cpybck", {{"progress", "08"}}, [](PdDataCvf& p) { return p.resumeCopyBack(); },
         "0x020E0200", "030003020100000000000000", nullptr},
        {"sanitize with AUSE", "UGood", {}, [](PdDataCvf& p) { uint8_t ause = 5; return p.startSanitize(0x42, &ause); },
         "0x020F0100", "030003024200000100000000", [](SimController& s) { EXPECT_EQ(model(s, 3).state, 0x04); }},
        {"sanitize with patterns", "UGood", {}, [](PdDataCvf& p) { return p.startSanitizeExt(0x44, 3, 1, 2, 3, 4); },
         "0x020F0300", "030003024403010203040000",
         [](SimController& s) { EXPECT_EQ(model(s, 3).state, 0x04); }},
        {"make EPD", "UGood", {}, [](PdDataCvf& p) { return p.makeDriveAsEPD(); }, "0x04070200",
         "030003020000000000000000", [](SimController& s) { EXPECT_EQ(model(s, 3).fields.value("epd", 0), 1); }},
        {"remove hot spare", "HSP", {}, [](PdDataCvf& p) { return p.removeHsp(); }, "0x04050000",
         "030003020000000000000000",
         [](SimController& s) {
             EXPECT_TRUE(s.model().spares.empty());
             EXPECT_EQ(model(s, 3).state, 0x00);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json m = opsMachine(c.state, c.extra);
        if (std::string(c.state) == "HSP")
            m["controllers"][0]["spares"] = Json::array({{{"deviceId", 3}, {"type", 0}}});
        SimController sim(m);
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        ASSERT_EQ(c.op(pd), 0);
        const auto sent = sim.requests(c.opcode);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(SimController::mbox(sent[0]), c.mbox);
        if (c.check)
            c.check(sim);
    }
}

TEST(PdDataCvfOps, StaleReferencesAreRefusedByTheFirmware)
{
    SimController sim(opsMachine("Offln"));
    PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
    ASSERT_EQ(pd.getKrPdInfo(), 0);
    model(sim, 3).sequence = 0x0300; // the drive changed since the record was read
    EXPECT_NE(pd.startRebuild(), 0);
    EXPECT_EQ(model(sim, 3).state, 0x10);
    PdDataCvf fresh(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
    EXPECT_EQ(fresh.startRebuild(), 0);
    EXPECT_EQ(SimController::mbox(sim.requests("0x02040100").back()), "030000030000000000000000");
}

TEST(PdDataCvfOps, SetStateSendsNothingForThePresentStateAndUpdatesTheCachedState)
{
    SimController sim(opsMachine("UGood"));
    PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
    EXPECT_EQ(pd.setState(0x00), -1);
    EXPECT_EQ(sim.count("0x02030100"), 0u);
    ASSERT_EQ(pd.setState(0x01), 0);
    ASSERT_EQ(sim.count("0x02030100"), 1u);
    EXPECT_EQ(SimController::mbox(sim.requests("0x02030100")[0]), "030003020100000000000000");
    uint16_t state = 0;
    ASSERT_EQ(pd.getFwState(&state), 0);
    EXPECT_EQ(state, 0x01);
    EXPECT_EQ(model(sim, 3).state, 0x01);
    EXPECT_EQ(model(sim, 3).sequence, 0x0204);
    EXPECT_EQ(sim.count("0x02020000"), 1u);
    // A refused change leaves the cached state alone.
    sim.model().faults = {sim::faultFromJson({{"opcode", "0x02030100"}, {"status", 0x32}})};
    EXPECT_EQ(pd.setState(0x00), 0x32);
    ASSERT_EQ(pd.getFwState(&state), 0);
    EXPECT_EQ(state, 0x01);
}

TEST(PdDataCvfOps, CopybackNamesTheTargetFirstAndThisDriveSecond)
{
    SimController sim(opsMachine("Onln"));
    RaidManager* rm = sim.manager();
    ASSERT_NE(rm, nullptr);
    ASSERT_EQ(rm->refresh(), 0);
    PhysicalDevice* source = rm->getPd(uint16_t(4));
    PhysicalDevice* target = rm->getPd(uint16_t(5));
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(source->startCopyBack(target), 0);
    ASSERT_EQ(sim.count("0x020B0100"), 1u);
    EXPECT_EQ(SimController::mbox(sim.requests("0x020B0100")[0]), "050001000400070000000000");
    EXPECT_EQ(model(sim, 5).state, 0x20);
    EXPECT_EQ(model(sim, 5).fields.value("copybackPartner", 0), 4);
}

TEST(PdDataCvfOps, MakeSpareBuildsTheSpareRecord)
{
    struct Case {
        const char* name;
        Json info;
        std::vector<uint16_t> arrays; // empty: global
        uint8_t revertible, affinity;
        uint8_t type;
    };
    const std::vector<Case> cases = {
        {"global", {{"adpOpRevertibleHotSpares", 1}}, {}, 0, 0, 0x00},
        {"dedicated to two arrays in order", {{"adpOpRevertibleHotSpares", 1}}, {1, 0}, 1, 1, 0x07},
        {"revertible without support", {{"adpOpRevertibleHotSpares", 0}}, {0}, 1, 0, 0x01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimController sim(opsMachine("UGood", {}, c.info));
        RaidManager* rm = sim.manager();
        ASSERT_NE(rm, nullptr);
        ASSERT_EQ(rm->refresh(), 0);
        PhysicalDevice* pd = rm->getPd(uint16_t(3));
        ASSERT_NE(pd, nullptr);
        ArrayList<Array*> list;
        ArrayList<Array*>* arg = nullptr;
        if (!c.arrays.empty()) {
            ArrayList<DiskGroup*>* groups = nullptr;
            ASSERT_EQ(rm->getDiskGroupList(&groups), 0);
            for (uint16_t ref : c.arrays)
                for (uint16_t g = 0; g < groups->getCount(); ++g) {
                    ArrayList<Array*>* arrays = nullptr;
                    groups->get(g)->getArrayList(&arrays);
                    for (uint16_t a = 0; arrays != nullptr && a < arrays->getCount(); ++a) {
                        uint16_t r = 0xFFFF;
                        arrays->get(a)->getArrayRef(&r);
                        if (r == ref)
                            list.add(arrays->get(a));
                    }
                }
            ASSERT_EQ(list.getCount(), c.arrays.size());
            arg = &list;
        }
        ASSERT_EQ(pd->makeSpare(arg, c.revertible, c.affinity), 0);
        ASSERT_EQ(sim.count("0x04040000"), 1u);
        EXPECT_EQ(SimController::length(sim.requests("0x04040000")[0]), 40u);
        ASSERT_EQ(sim.model().spares.size(), 1u);
        const sim::Spare& s = sim.model().spares[0];
        EXPECT_EQ(s.deviceId, 3);
        EXPECT_EQ(s.type, c.type);
        EXPECT_EQ(s.arrays, c.arrays);
        EXPECT_EQ(model(sim, 3).state, 0x02);
    }
}

TEST(PdDataCvfOps, MakeSpareRefusesMoreArraysThanTheRecordHolds)
{
    SimController sim(opsMachine("UGood"));
    PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
    ArrayList<Array*> list;
    for (int i = 0; i < 17; ++i)
        list.add(nullptr);
    EXPECT_EQ(pd.makeSpare(&list, 0, 0), -1);
    EXPECT_EQ(sim.count("0x04040000"), 0u);
}

TEST(PdDataCvfOps, ErrorStatisticsByDeviceIdAndBySlot)
{
    SimController sim(opsMachine("Onln", {{"errorCount", 12}, {"slotErrorCount", 34}}));
    PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
    uint32_t byDrive = 0, bySlot = 0;
    ASSERT_EQ(pd.getPdErrorStats(&byDrive, &bySlot), 0);
    EXPECT_EQ(byDrive, 12u);
    EXPECT_EQ(bySlot, 34u);
    auto sent = sim.requests("0x02020200");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(SimController::mbox(sent[0]), "000103000000000000000000");
    EXPECT_EQ(SimController::mbox(sent[1]), "00020200fc00000000000000");
    EXPECT_EQ(SimController::length(sent[0]), 516u);

    sim.clearTrace();
    EXPECT_EQ(pd.clearPdErrorStats(3), 0);
    EXPECT_EQ(sim.count("0x02020200"), 0u);
    ASSERT_EQ(pd.clearPdErrorStats(2), 0);
    ASSERT_EQ(pd.clearPdErrorStats(1), 0);
    sent = sim.requests("0x02020200");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(SimController::mbox(sent[0]), "01020200fc00000000000000");
    EXPECT_EQ(SimController::mbox(sent[1]), "010103000000000000000000");
    PdDataCvf again(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
    ASSERT_EQ(again.getPdErrorStats(&byDrive, &bySlot), 0);
    EXPECT_EQ(byDrive, 0u);
    EXPECT_EQ(bySlot, 0u);
}

TEST(PdDataCvfOps, ProgressIsHandedOverAsTheFirmwareSentIt)
{
    SimController sim(opsMachine("Rbld", {{"progress", "0100000010270500"}}));
    PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
    uint8_t progress[32];
    std::memset(progress, 0xEE, sizeof progress);
    ASSERT_EQ(pd.getProgress(progress), 0);
    EXPECT_EQ(progress[0], 1);
    EXPECT_EQ(progress[4], 0x10);
    EXPECT_EQ(progress[5], 0x27);
    EXPECT_EQ(progress[31], 0);
    EXPECT_EQ(SimController::mbox(sim.requests("0x02060000")[0]), "030000000000000000000000");
}

// ---- validity

struct ValidityCase {
    const char* name;
    std::function<int(PdDataCvf&, uint8_t*)> test;
    const char* allowedOps; // bits of the record that allow it
};

TEST(PdDataCvfValidity, AllowedOperationsAreReadAfreshPerQuestionWhenValidating)
{
    const std::vector<ValidityCase> cases = {
        {"online", [](PdDataCvf& p, uint8_t* v) { return p.isPdValidToMakeOnLine(v); }, "01000000"},
        {"offline", [](PdDataCvf& p, uint8_t* v) { return p.isPdValidToMakeOffLine(v); }, "02000000"},
        {"failed", [](PdDataCvf& p, uint8_t* v) { return p.isPdValidToMakeFailed(v); }, "04000000"},
        {"bad", [](PdDataCvf& p, uint8_t* v) { return p.isPdValidToMakeBad(v); }, "08000000"},
        {"good", [](PdDataCvf& p, uint8_t* v) { return p.isPdValidToMakeUnConigured(v); }, "10000000"},
        {"spare", [](PdDataCvf& p, uint8_t* v) { return p.isPdValidToMakeSpare(v); }, "20000000"},
        {"remove spare", [](PdDataCvf& p, uint8_t* v) { return p.isPdValidToRemoveSpare(v); }, "40000000"},
        {"replace missing", [](PdDataCvf& p, uint8_t* v) { return p.isPdValidToReplaceMissing(v); }, "80000000"},
        {"mark missing", [](PdDataCvf& p, uint8_t* v) { return p.isPdValidToMarkMising(v); }, "00010000"},
        {"start rebuild", [](PdDataCvf& p, uint8_t* v) { return p.isPdValidToStartRebuild(v); }, "00020000"},
        {"stop rebuild", [](PdDataCvf& p, uint8_t* v) { return p.isPdValidToStopRebuild(v); }, "00040000"},
        {"locate", [](PdDataCvf& p, uint8_t* v) { return p.isPdValidToLocate(v); }, "00080000"},
        {"clear", [](PdDataCvf& p, uint8_t* v) { return p.isPdValidToClear(v); }, "00100000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The allowing bit set: valid; every other bit set: not valid.
        std::string others;
        for (size_t i = 0; i < 8; i += 2) {
            unsigned v = std::stoul(std::string(c.allowedOps).substr(i, 2), nullptr, 16);
            char b[3];
            std::snprintf(b, sizeof b, "%02x", (~v) & 0xFF);
            others += b;
        }
        for (const auto& [ops, expected] : {std::pair<std::string, int>{c.allowedOps, 1}, {others, 0}}) {
            SimController sim(opsMachine("UGood", {{"allowedOps", ops}}, {{"adpOpAllowedOperations", 1}}));
            PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
            uint8_t valid = 0x77;
            ASSERT_EQ(c.test(pd, &valid), 0);
            EXPECT_EQ(valid, expected);
            ASSERT_EQ(c.test(pd, &valid), 0);
            EXPECT_EQ(sim.count("0x020A0000"), 2u);
            EXPECT_EQ(SimController::mbox(sim.requests("0x020A0000")[0]), "030000000000000000000000");
        }
        // Without validation: allowed, nothing asked.
        SimController sim(opsMachine("UGood", {{"allowedOps", "00000000"}}, {{"adpOpAllowedOperations", 0}}));
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        uint8_t valid = 0;
        ASSERT_EQ(c.test(pd, &valid), 0);
        EXPECT_EQ(valid, 1);
        EXPECT_EQ(sim.count("0x020A0000"), 0u);
    }
}

TEST(PdDataCvfValidity, SecureEraseFirmwareDownloadForeignAndSmart)
{
    {
        SimController sim(opsMachine("UGood", {{"allowedOps", "00002105"}, {"foreign", true}},
                                     {{"adpOpAllowedOperations", 1}}));
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        EXPECT_EQ(pd.isForeignSupported(), 1); // the record is not read here: all zero
        EXPECT_EQ(pd.isStartSecureEraseAllowed(), 1);
        EXPECT_EQ(pd.isStopSecureEraseAllowed(), 0);
        EXPECT_TRUE(pd.isSMARTSupported());
        uint8_t barred = 0;
        ASSERT_EQ(pd.isPdFwDownloadNotAllowed(&barred), 0);
        EXPECT_EQ(barred, 1);
        EXPECT_EQ(pd.isForeignSupported(), 1); // byte 1 bit 5 clear
    }
    {
        SimController sim(opsMachine("UGood", {{"allowedOps", "00200000"}, {"foreign", true}},
                                     {{"adpOpAllowedOperations", 1}}));
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        uint8_t valid = 0;
        ASSERT_EQ(pd.isPdValidToMakeOnLine(&valid), 0);
        EXPECT_EQ(pd.isForeignSupported(), 0); // foreign handling barred
    }
    {
        // Not validating: erase allowed, download allowed, no SMART answer.
        SimController sim(opsMachine("UGood", {{"allowedOps", "ffffffff"}}, {{"adpOpAllowedOperations", 0}}));
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        EXPECT_EQ(pd.isStartSecureEraseAllowed(), 1);
        EXPECT_EQ(pd.isStopSecureEraseAllowed(), 1);
        EXPECT_FALSE(pd.isSMARTSupported());
        uint8_t barred = 7;
        ASSERT_EQ(pd.isPdFwDownloadNotAllowed(&barred), 0);
        EXPECT_EQ(barred, 0);
        EXPECT_EQ(sim.count("0x020A0000"), 0u);
    }
    {
        // A validity question that fails is no permission to erase.
        Json m = opsMachine("UGood", {{"allowedOps", "00000300"}}, {{"adpOpAllowedOperations", 1}});
        m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x020A0000"}, {"status", 0x0C}}});
        SimController sim(m);
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        EXPECT_EQ(pd.isStartSecureEraseAllowed(), 0);
        EXPECT_EQ(pd.isStopSecureEraseAllowed(), 0);
        uint8_t valid = 9;
        EXPECT_EQ(pd.isPdValidToClear(&valid), 0x0C);
        EXPECT_EQ(valid, 9);
    }
}

TEST(PdDataCvfValidity, PermissionBitsOfTheDriveRecord)
{
    struct Case {
        const char* name;
        std::function<int(PdDataCvf&, uint8_t*)> test;
        uint32_t bit; // of the 32-bit word at record byte 360
    };
    const std::vector<Case> cases = {
        {"GHS", [](PdDataCvf& p, uint8_t* v) { return p.isPdValidToMakeGHS(v); }, 5},
        {"copyback stop", [](PdDataCvf& p, uint8_t* v) { return p.isCopyBackAllowedToStop(v); }, 15},
        {"reprovision", [](PdDataCvf& p, uint8_t* v) { return p.isReprovisionAllowed(v); }, 17},
        {"make system", [](PdDataCvf& p, uint8_t* v) { return p.isMakesystemAllowed(v); }, 18},
        {"rebuild pause", [](PdDataCvf& p, uint8_t* v) { return p.isRebuildSuspendAllowed(v); }, 20},
        {"rebuild resume", [](PdDataCvf& p, uint8_t* v) { return p.isRebuildResumeAllowed(v); }, 21},
        {"copyback pause", [](PdDataCvf& p, uint8_t* v) { return p.isCopyBackSuspendAllowed(v); }, 22},
        {"copyback resume", [](PdDataCvf& p, uint8_t* v) { return p.isCopyBackResumeAllowed(v); }, 23},
        {"JBOD security", [](PdDataCvf& p, uint8_t* v) { return p.isenableSecurityOnJBODAllowed(v); }, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t word : {1u << c.bit, ~(1u << c.bit)}) {
            SimController sim(opsMachine("UGood", {{"permissions", word}}));
            PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
            uint8_t v = 0x77;
            ASSERT_EQ(c.test(pd, &v), 0);
            EXPECT_EQ(v, word == (1u << c.bit) ? 1 : 0);
        }
    }
    SimController sim(opsMachine("UGood", {{"permissions", 1u << 27}}));
    PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
    EXPECT_EQ(pd.isPDprepareforRemoval(), 1);
    PdDataCvf unknown(sim.ctrl(), new PdIdCvf(1, 9, 40, 252));
    EXPECT_EQ(unknown.isPDprepareforRemoval(), 0x0C);
}

TEST(PdDataCvfValidity, ConfigurableAndNeedsAttention)
{
    struct Case {
        const char* name;
        const char* state;
        Json extra;
        uint8_t configurable, attention;
    };
    const std::vector<Case> cases = {
        {"unconfigured good disk", "UGood", {}, 1, 0},
        {"tape", "UGood", {{"deviceType", 1}}, 0, 0},
        {"shielded", "0x80", {}, 0, 0},
        {"foreign", "UGood", {{"foreign", true}}, 0, 1},
        {"online", "Onln", {}, 0, 0},
        {"unconfigured bad", "UBad", {}, 0, 1},
        {"failed", "Failed", {}, 0, 1},
        {"rebuild", "Rbld", {}, 0, 1},
        {"copyback", "Cpybck", {}, 0, 1},
        {"offline", "Offln", {}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json m = opsMachine(c.state, c.extra);
        m["controllers"][0]["arrays"] = Json::array();
        m["controllers"][0]["lds"] = Json::array();
        SimController sim(m);
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        uint8_t v = 0x77;
        ASSERT_EQ(pd.isConfigurable(&v), 0);
        EXPECT_EQ(v, c.configurable);
        ASSERT_EQ(pd.doesItNdAttn(&v), 0);
        EXPECT_EQ(v, c.attention);
    }
}

} // namespace
} // namespace quovarn::testing
