// Dedicated hot spares for an existing VD (the create processor's setHSP),
// against the in-process simulator.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "commands/vdcreate/AddVDCp.h"
#include "model/RaidElement.h"
#include "parser/CmdObject.h"
#include "parser/TokenIds.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

// Takes one simulated machine through four setHSP calls: an accepted spare, a drive of another
// block size, a VD that does not exist and a command without options. The accepted spare is
// checked in the simulator's model, and the two refusals by the absence of a 0x04040000 request.
// There is no fixture, so the test itself sets and clears the static currentRaidManager.
constexpr uint64_t kHspGiB = 2097152;

// A RAID 1 VD 0 on drives 0 and 1; drive 2 unconfigured, drive 3 of
// 4096-byte blocks, drive 4 failed.
Json spareMachine()
{
    // kHspGiB blocks of 4096 bytes make 8 GiB, as much as 8 * kHspGiB blocks of 512 bytes, so this
    // drive matches the others in capacity and differs in block size.
    Json fourK = drive(3, 3, "UGood", "SAS", "HDD", kHspGiB);
    fourK["blockSize"] = 4096;
    return machineWith(
        {{"drives", Json::array({drive(0, 0, "Onln", "SAS", "HDD", 8 * kHspGiB), drive(1, 1, "Onln", "SAS", "HDD", 8 * kHspGiB),
                                 drive(2, 2, "UGood", "SAS", "HDD", 8 * kHspGiB), fourK,
                                 drive(4, 4, "Failed", "SAS", "HDD", 8 * kHspGiB)})},
         {"arrays", Json::array({Json{{"ref", 0}, {"blocksPerDrive", 4 * kHspGiB},
                                      {"members", Json::array({Json{{"deviceId", 0}, {"sequence", 1}},
                                                               Json{{"deviceId", 1}, {"sequence", 1}}})}}})},
         {"lds", Json::array({Json{{"targetId", 0}, {"sequence", 1}, {"raidLevel", 1}, {"drivesPerSpan", 2},
                                   {"spans", Json::array({Json{{"startBlock", 0}, {"blocks", kHspGiB}, {"arrayRef", 0}}})}}})}});
}

struct HspProbe : AddVDCp {
    std::string description() const { return *descriptionText; }
};

// "spares=252:<slot>" as the grammar delivers it; the command does not own
// its options, the holder does.
struct Spares {
    explicit Spares(int slot)
        : options{std::make_unique<parser::KeyValue>(parser::TOKEN_OBJ_PD, std::to_string(slot)),
                  std::make_unique<parser::KeyValue>(parser::TOKEN_OBJ_ENCLOSURE, "252"),
                  std::make_unique<parser::KeyValue>(parser::TOKEN_HOTSPARE, "1")}
    {
        // The command receives raw pointers. Members are destroyed in reverse order of
        // declaration, so command goes before the options it points to.
        for (auto& o : options)
            command.getOptionList()->append(o.get());
    }
    parser::CmdObject* get() { return &command; }
    std::unique_ptr<parser::KeyValue> options[3];
    parser::CmdObject command;
};

TEST(SetHsp, SparesTheDriveForTheVdsArraysAndRefusesAnotherBlockSize)
{
    SimController sim(spareMachine());
    ASSERT_EQ(sim.manager()->refresh(), 0);
    MWCliRootCp::currentRaidManager = sim.manager();
    HspProbe processor;
    VdIdCvf vd(0, 0, 0xFFFF);

    Spares ok(2);
    ASSERT_EQ(processor.setHSP(ok.get(), &vd), 0) << processor.description();
    EXPECT_EQ(sim.count("0x04040000"), 1u);
    ASSERT_EQ(sim.model().spares.size(), 1u);
    EXPECT_EQ(sim.model().spares[0].deviceId, 2);
    // VD 0 has one span, on array 0, so that is the only array the spare is dedicated to.
    EXPECT_EQ(sim.model().spares[0].arrays, (std::vector<uint16_t>{0}));

    sim.clearTrace();
    Spares fourK(3);
    // Drive 3 is UGood like the accepted drive 2, which leaves the block size as the reason for
    // the -2.
    EXPECT_EQ(processor.setHSP(fourK.get(), &vd), -2);
    EXPECT_EQ(processor.description(), "Cannot set a Drive with different block size as Hot Spare.");
    EXPECT_EQ(sim.count("0x04040000"), 0u);

    // Differs from vd only in the 9, a target id the machine does not have. The trace is not
    // cleared again, so the count below covers both refusals.
    VdIdCvf missing(0, 9, 0xFFFF);
    EXPECT_NE(processor.setHSP(ok.get(), &missing), 0);
    EXPECT_EQ(sim.count("0x04040000"), 0u);

    // With no options there is nothing to set, and that counts as success.
    parser::CmdObject none;
    EXPECT_EQ(processor.setHSP(&none, &vd), 0);
    // Cleared before sim goes out of scope, so the static pointer does not dangle.
    MWCliRootCp::currentRaidManager = nullptr;
}

} // namespace
} // namespace quovarn::testing
