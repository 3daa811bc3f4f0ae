// VdDataCvf operations and validity checks over the simulated firmware:
// the allowed-operations word and its tests, the progress record, the
// operation commands as they reach the firmware (mailbox and data) and the
// model's changes seen by the next refresh.

#include <gtest/gtest.h>

#include "cvfdata/CvfRequest.h"
#include "cvfdata/VdDataCvf.h"
#include "model/PhysicalDevice.h"
#include "model/VirtualDisk.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

// A RAID 1 VD (target 2, sequence 0x0105) on drives 0 and 1; drives 2-4 unconfigured.
Json mirrorMachine(bool validation = true, const Json& ldExtra = Json::object(), bool extOps = false)
{
    Json ld = {{"targetId", 2}, {"sequence", 0x0105}, {"raidLevel", 1}, {"drivesPerSpan", 2},
               {"spans", Json::array({{{"startBlock", 0}, {"blocks", 10000}, {"arrayRef", 0}}})}};
    for (auto it = ldExtra.begin(); it != ldExtra.end(); ++it)
        ld[it.key()] = it.value();
    return machineWith({{"info", {{"adpOpAllowedOperations", validation ? 1 : 0}, {"vdOpExtAllowedOps", extOps ? 1 : 0}}},
                        {"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln"), drive(2, 2, "UGood"),
                                                drive(3, 3, "UGood"), drive(4, 4, "UGood")})},
                        {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 10000}, {"members", {0, 1}}}})},
                        {"lds", Json::array({ld})}});
}

VirtualDisk* firstVd(SimController& sim)
{
    RaidManager* rm = sim.manager();
    EXPECT_EQ(rm->refresh(), 0);
    ArrayList<VirtualDisk*>* vds = nullptr;
    EXPECT_EQ(rm->getVdList(&vds), 0);
    return vds != nullptr && vds->getCount() > 0 ? vds->get(0) : nullptr;
}

TEST(VdAllowedOps, OutFlagTestsReadTheWordEveryTime)
{
    struct Case {
        uint32_t word;
        int (VirtualDisk::*test)(uint8_t*);
        uint8_t expected;
    } cases[] = {
        {0x01000000, &VirtualDisk::isVdValidToFullFGInit, 0},
        {0x01000000, &VirtualDisk::isVdValidToStartInit, 0},
        {0x00000001, &VirtualDisk::isVdValidToFullFGInit, 1},
        {0x00000001, &VirtualDisk::isVdValidToStartInit, 1},
        {0x00000002, &VirtualDisk::isVdValidToStopInit, 1},
        {0x00000004, &VirtualDisk::isVdValidToStartCC, 1},
        {0x00000008, &VirtualDisk::isVdValidToStopCC, 1},
        {0x00000010, &VirtualDisk::isVdValidToStartRecon, 1},
        {0x00000020, &VirtualDisk::isVdValidToDelete, 1},
        {0xFFFFFFDF, &VirtualDisk::isVdValidToDelete, 0},
        {0x00000040, &VirtualDisk::isVdValidToMakeSecure, 1},
        {0x00004000, &VirtualDisk::canBeAsstdToSSC, 1},
        {0xFFFFBFFF, &VirtualDisk::canBeAsstdToSSC, 0},
        {0x00020000, &VirtualDisk::validToSuspendCCBGI, 1},
        {0x00040000, &VirtualDisk::validToResumeCCBGI, 1},
        {0x00080000, &VirtualDisk::validToSuspendRecon, 1},
        {0x00100000, &VirtualDisk::validToResumeRecon, 1},
        {0x02000000, &VirtualDisk::isDisassociatedSSC, 1},
        {0xFDFFFFFF, &VirtualDisk::isDisassociatedSSC, 0},
    };
    for (const Case& c : cases) {
        SimController sim(mirrorMachine(true, {{"allowedOps", c.word}}));
        VirtualDisk* vd = firstVd(sim);
        ASSERT_NE(vd, nullptr);
        sim.clearTrace();
        uint8_t valid = 9;
        ASSERT_EQ((vd->*c.test)(&valid), 0);
        EXPECT_EQ(valid, c.expected) << std::hex << c.word;
        auto reqs = sim.requests("0x030B0000");
        ASSERT_EQ(reqs.size(), 1u);
        EXPECT_EQ(SimController::mbox(reqs[0]), "020000000000000000000000");
        EXPECT_EQ(SimController::length(reqs[0]), 4u);
    }
}

TEST(VdAllowedOps, WithoutValidationEverythingIsAllowedButPiAndCacheAssociation)
{
    SimController sim(mirrorMachine(false, {{"allowedOps", 0}, {"pi", true}}));
    VirtualDisk* vd = firstVd(sim);
    ASSERT_NE(vd, nullptr);
    sim.clearTrace();
    uint8_t valid = 0;
    ASSERT_EQ(vd->isVdValidToDelete(&valid), 0);
    EXPECT_EQ(valid, 1);
    valid = 1;
    ASSERT_EQ(vd->canBeAsstdToSSC(&valid), 0);
    EXPECT_EQ(valid, 0);
    EXPECT_FALSE(vd->isDisablePIAllowed());
    EXPECT_TRUE(vd->isJoinMirrorSet());
    EXPECT_TRUE(vd->isStartSecureEraseAllowed());
    EXPECT_TRUE(vd->isStopSecureEraseAllowed());
    uint32_t word = 0x12345678;
    ASSERT_EQ(vd->getAllowedOps(&word), 0);
    EXPECT_EQ(word, 0x12345678u); // untouched
    EXPECT_EQ(sim.count("0x030B0000"), 0u);
}

TEST(VdAllowedOps, TruthTestsAndAFailedRead)
{
    SimController sim(mirrorMachine(true, {{"allowedOps", (1u << 15) | (1u << 21) | (1u << 26) | (1u << 29)}}));
    VirtualDisk* vd = firstVd(sim);
    ASSERT_NE(vd, nullptr);
    EXPECT_TRUE(vd->isBreakMirrorSet());
    EXPECT_FALSE(vd->isJoinMirrorSet());
    EXPECT_TRUE(vd->isStartSecureEraseAllowed());
    EXPECT_FALSE(vd->isStopSecureEraseAllowed());
    EXPECT_TRUE(vd->isDisablePIAllowed());
    EXPECT_TRUE(vd->isAllowedOpBit29());
    EXPECT_FALSE(vd->isAllowedOpBit30());
    uint32_t word = 0;
    ASSERT_EQ(vd->getAllowedOps(&word), 0);
    EXPECT_EQ(word, (1u << 15) | (1u << 21) | (1u << 26) | (1u << 29));

    // The read fails: the out-flag tests return the status, the truth tests
    // answer true, the secure-erase tests answer not allowed.
    sim.model().faults = {sim::faultFromJson({{"opcode", "0x030B0000"}, {"status", 3}})};
    uint8_t valid = 7;
    EXPECT_EQ(vd->isVdValidToStartCC(&valid), 3);
    EXPECT_EQ(valid, 7);
    EXPECT_TRUE(vd->isJoinMirrorSet());
    EXPECT_TRUE(vd->isAllowedOpBit30());
    EXPECT_FALSE(vd->isStartSecureEraseAllowed());
    EXPECT_FALSE(vd->isStopSecureEraseAllowed());
}

TEST(VdAllowedOps, ExtendedRecordOnControllersThatHaveIt)
{
    SimController sim(mirrorMachine(true, {{"allowedOps", 0}, {"extAllowedOps", 0x04}}, true));
    VirtualDisk* vd = firstVd(sim);
    ASSERT_NE(vd, nullptr);
    sim.clearTrace();
    EXPECT_FALSE(vd->isExtAllowedOpBit32());
    EXPECT_TRUE(vd->isExtAllowedOpBit34());
    auto reqs = sim.requests("0x030B0000");
    ASSERT_EQ(reqs.size(), 4u);
    EXPECT_EQ(SimController::length(reqs[0]), 4u);
    EXPECT_EQ(SimController::length(reqs[1]), 8u);
}

TEST(VdProgress, RunningOrPausedCountsAsInProgress)
{
    Json progress = {{"cc", {{"progress", 100}, {"paused", true}}}, {"recon", {{"progress", 32768}}}};
    SimController sim(mirrorMachine(true, {{"progress", progress}}));
    VirtualDisk* vd = firstVd(sim);
    ASSERT_NE(vd, nullptr);
    uint8_t record[36] = {};
    ASSERT_EQ(vd->getProgress(record), 0);
    EXPECT_EQ(record[0], 0x09);  // CC and reconstruction
    EXPECT_EQ(record[24], 0x01); // CC paused
    EXPECT_EQ(le16(record + 16), 32768);
    struct Case {
        int (VirtualDisk::*test)(uint8_t*);
        uint8_t expected;
    } cases[] = {{&VirtualDisk::isCCInProgress, 1}, {&VirtualDisk::isBGIInProgress, 0},
                 {&VirtualDisk::isFGIInProgress, 0}, {&VirtualDisk::isReconInProgress, 1},
                 {&VirtualDisk::isERASEInProgress, 0}};
    for (const Case& c : cases) {
        uint8_t v = 9;
        ASSERT_EQ((vd->*c.test)(&v), 0);
        EXPECT_EQ(v, c.expected);
    }
    auto reqs = sim.requests("0x03080000");
    ASSERT_FALSE(reqs.empty());
    EXPECT_EQ(SimController::length(reqs[0]), 36u);
    EXPECT_EQ(SimController::mbox(reqs[0]), "020000000000000000000000");

    // Only the paused bit is set: still in progress.
    sim.model().faults = {sim::faultFromJson(
        {{"opcode", "0x03080000"}, {"patch", Json::array({{{"offset", 0}, {"width", 4}, {"value", 0}}})}})};
    uint8_t v = 0;
    ASSERT_EQ(vd->isCCInProgress(&v), 0);
    EXPECT_EQ(v, 1);
    v = 9;
    ASSERT_EQ(vd->isReconInProgress(&v), 0);
    EXPECT_EQ(v, 0);
}

// The mailbox each operation sends: LD reference 02 00 05 01, byte 4 the argument.
TEST(VdOperations, OpcodeTableMailboxes)
{
    struct Case {
        int (VirtualDisk::*op)();
        const char* opcode;
        const char* mbox;
    } cases[] = {
        {&VirtualDisk::startFastInit, "0x03060100", "020005010000000000000000"},
        {&VirtualDisk::startFullInit, "0x03060100", "020005010100000000000000"},
        {&VirtualDisk::startCC, "0x03050100", "020005010000000000000000"},
        {&VirtualDisk::makeSecure, "0x030C0000", "020005010000000000000000"},
        {&VirtualDisk::hideVd, "0x03040020", "020005010000000000000000"},
        {&VirtualDisk::unHideVd, "0x03040030", "020005010000000000000000"},
        {&VirtualDisk::hideDG, "0x03040020", "020005010100000000000000"},
        {&VirtualDisk::unHideDG, "0x03040030", "020005010100000000000000"},
        {&VirtualDisk::clearTransportDG, "0x03040080", "020005010000000000000000"},
        {&VirtualDisk::clearVdBadBlock, "0x030E0000", "020005010000000000000000"},
        {&VirtualDisk::VdBreakMirror, "0x03110100", "020005010000000000000000"},
        {&VirtualDisk::disablePI, "0x03140100", "020005010000000000000000"},
    };
    for (const Case& c : cases) {
        SimController sim(mirrorMachine(true, {{"allowedOps", 0xFEFFFFFF}}));
        VirtualDisk* vd = firstVd(sim);
        ASSERT_NE(vd, nullptr);
        sim.clearTrace();
        EXPECT_EQ((vd->*c.op)(), 0) << c.opcode;
        auto reqs = sim.requests(c.opcode);
        ASSERT_EQ(reqs.size(), 1u) << c.opcode;
        EXPECT_EQ(SimController::mbox(reqs[0]), c.mbox) << c.opcode;
        EXPECT_EQ(SimController::length(reqs[0]), 0u);
        EXPECT_EQ(sim.count("0x030B0000"), 0u); // the operations never validate themselves
    }
}

TEST(VdOperations, OwnCommands)
{
    SimController sim(mirrorMachine(true, {{"allowedOps", 0xFEFFFFFF}}));
    VirtualDisk* vd = firstVd(sim);
    ASSERT_NE(vd, nullptr);
    sim.clearTrace();
    ASSERT_EQ(vd->startSecureErase(1, 0, 0, 0), 0);
    EXPECT_EQ(SimController::mbox(sim.requests("0x03130100").at(0)), "0200050101aa550000000000");
    ASSERT_EQ(vd->startSecureErase(2, 3, 0x11, 0x22), 0);
    EXPECT_EQ(SimController::mbox(sim.requests("0x03130100").at(1)), "0200050102112203" "00000000");
    ASSERT_EQ(vd->stopSecureErase(), 0);
    EXPECT_EQ(SimController::mbox(sim.requests("0x03130200").at(0)), "020005010000000000000000");
    ASSERT_EQ(vd->setRemoveBlockedAccess(true), 0);
    EXPECT_EQ(SimController::mbox(sim.requests("0x03040010").at(0)), "ff0005010100000000000000");
    ASSERT_EQ(vd->setRemoveBlockedAccess(false), 0);
    EXPECT_EQ(SimController::mbox(sim.requests("0x03040010").at(1)), "020005010100000000000000");
    ASSERT_EQ(vd->setConsistentState(0x100), 0);
    EXPECT_EQ(SimController::mbox(sim.requests("0x0305E100").at(0)), "020000000000000000000000");
    ASSERT_EQ(vd->transportDG(0x1234), 0);
    EXPECT_EQ(SimController::mbox(sim.requests("0x03040070").at(0)), "020005013400000000000000");
    EXPECT_EQ(vd->VdJoinMirror(2), 3); // nothing was split off
    EXPECT_EQ(SimController::mbox(sim.requests("0x03110300").at(0)), "020005010200000000000000");
}

TEST(VdOperations, ReconstructionRequest)
{
    SimController sim(mirrorMachine(true));
    RaidManager* rm = sim.manager();
    VirtualDisk* vd = firstVd(sim);
    ASSERT_NE(vd, nullptr);
    ArrayList<PhysicalDevice*> drives(4);
    for (uint16_t id : {2, 3, 4})
        drives.add(rm->getPd(id));
    sim.clearTrace();
    ASSERT_EQ(vd->startRecons(5, 1, &drives, 40), 0);
    auto reqs = sim.requests("0x03070100");
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(SimController::length(reqs[0]), 136u);
    EXPECT_EQ(SimController::mbox(reqs[0]), "020005010100000000000000");
    // The model took the drives and runs the reconstruction.
    const sim::LogicalDrive& ld = sim.model().lds.at(0);
    EXPECT_EQ(ld.raidLevel, 5);
    EXPECT_EQ(ld.drivesPerSpan, 5);
    EXPECT_EQ(sim.model().arrays.at(0).members.size(), 5u);
    EXPECT_TRUE(ld.fields["progress"].contains("recon"));
    ASSERT_EQ(rm->refresh(), 0);
    uint8_t v = 0;
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(rm->getVdList(&vds), 0);
    ASSERT_EQ(vds->get(0)->isReconInProgress(&v), 0);
    EXPECT_EQ(v, 1);

    // More than 32 drives: refused before anything is sent.
    ArrayList<PhysicalDevice*> many(40);
    for (int i = 0; i < 33; ++i)
        many.add(rm->getPd(uint16_t(2)));
    sim.clearTrace();
    EXPECT_EQ(vds->get(0)->startRecons(5, 0, &many, 10), -1);
    EXPECT_EQ(sim.count("0x03070100"), 0u);
}

// The request bytes as the firmware model reads them: kind 1, three drives.
TEST(VdOperations, ReconstructionRequestBytes)
{
    SimController sim(mirrorMachine(true));
    RaidManager* rm = sim.manager();
    VirtualDisk* vd = firstVd(sim);
    ASSERT_NE(vd, nullptr);
    ArrayList<PhysicalDevice*> drives(4);
    for (uint16_t id : {2, 3, 4})
        drives.add(rm->getPd(id));
    // A fault keeps the model unchanged and the request visible.
    sim.model().faults = {sim::faultFromJson({{"opcode", "0x03070100"}, {"status", 0x32}})};
    EXPECT_EQ(vd->startRecons(5, 1, &drives, 40), 0x32);
    EXPECT_EQ(sim.model().lds.at(0).raidLevel, 1);
}

TEST(VdOperations, AppliedOperationsShowInTheNextRefresh)
{
    SimController sim(mirrorMachine(true));
    RaidManager* rm = sim.manager();
    VirtualDisk* vd = firstVd(sim);
    ASSERT_NE(vd, nullptr);
    ASSERT_EQ(vd->hideVd(), 0);
    ASSERT_EQ(vd->startFullInit(), 0);
    ASSERT_EQ(vd->setConsistentState(0), 0);
    ASSERT_EQ(rm->refresh(), 0);
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(rm->getVdList(&vds), 0);
    vd = vds->get(0);
    uint8_t consistent = 9, fgi = 0;
    // The LD information shows the hidden drive's access policy in force.
    uint8_t info[384] = {};
    Mailbox mbox;
    mbox.b[0] = 2;
    ASSERT_EQ(sendDcmd(sim.ctrl(), 0x03020000, mbox, info, sizeof info), 0);
    EXPECT_EQ(info[51], 0x0F);
    ASSERT_EQ(vd->getConsistentState(&consistent), 0);
    EXPECT_EQ(consistent, 0);
    ASSERT_EQ(vd->isFGIInProgress(&fgi), 0);
    EXPECT_EQ(fgi, 1);
    // The initialisation runs: another one, or a consistency check, is refused.
    uint8_t valid = 1;
    ASSERT_EQ(vd->isVdValidToStartInit(&valid), 0);
    EXPECT_EQ(valid, 0);
    EXPECT_EQ(vd->startCC(), 0x32);
    ASSERT_EQ(vd->stopInit(), 0);
    ASSERT_EQ(vd->startCC(), 0);
    ASSERT_EQ(vd->suspendCCBGI(), 0);
    EXPECT_TRUE(sim.model().lds.at(0).fields["progress"]["cc"].value("paused", false));
    EXPECT_EQ(vd->suspendCCBGI(), 0x32);
    ASSERT_EQ(vd->resumeCCBGI(), 0);
    ASSERT_EQ(vd->stopCC(), 0);
    ASSERT_EQ(vd->VdBreakMirror(), 0);
    EXPECT_EQ(sim.model().lds.at(0).state, 2);
    EXPECT_TRUE(vd->isJoinMirrorSet());
    ASSERT_EQ(vd->VdJoinMirror(1), 0);
    EXPECT_EQ(sim.model().lds.at(0).state, 3);
    EXPECT_EQ(sim.model().arrays.at(0).members.at(1).deviceId, 1);
}

TEST(VdOperations, AStaleLdReferenceIsRefused)
{
    SimController sim(mirrorMachine(true));
    VirtualDisk* vd = firstVd(sim);
    ASSERT_NE(vd, nullptr);
    sim.model().lds.at(0).sequence = 0x0106;
    EXPECT_EQ(vd->hideVd(), 3);
    EXPECT_FALSE(sim.model().lds.at(0).fields.value("hidden", false));
}

TEST(VdOperations, MirrorConfiguration)
{
    SimController sim(mirrorMachine(true));
    VirtualDisk* vd = firstVd(sim);
    ASSERT_NE(vd, nullptr);
    sim.clearTrace();
    uint8_t* cfg = nullptr;
    ASSERT_EQ(vd->getMirrorCfg(&cfg), 0);
    ASSERT_NE(cfg, nullptr);
    delete[] cfg;
    auto reqs = sim.requests("0x03110200");
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(SimController::length(reqs[0]), 872u);
}

} // namespace
} // namespace quovarn::testing
