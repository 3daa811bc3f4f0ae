// The base processor's drive and virtual-drive selections and checks, run
// in-process through a probe processor on a simulated controller: the rows
// and documents of selections that name nothing, the empty-configuration
// answers, the drive order, and the drive-group membership questions.

#include "driver/CmdToolManager.h"
#include "driver/CpController.h"
#include "driver/CpRegistry.h"
#include "driver/MWCliRootCp.h"
#include "driver/ProcessorTable.h"
#include "driver/support/RuntimeBridge.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "tests/model/SimController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quovarn {
namespace {

using testing::Json;
using testing::SimController;
using testing::machineWith;

constexpr unsigned short kProbeCpid = 251; // no processor of the program uses it

// Runs a test's own code from inside a processor, where the base class's selection methods can be
// called with a live controller and command. A test sets body, then run() executes a command
// carrying the probe's id; the controller reaches process(), which hands over to body.
class SelectProbe : public MWCliRootCp {
public:
    using Body = std::function<int(SelectProbe&, CpController*, CmdObject*)>;
    // Static because the probe is made through create() and the test never holds the object. It
    // therefore outlives each test and has to be cleared between them.
    static Body body;

    // Null for every other kind, so the probe serves one kind of controller only.
    static CommandProcessor* create(std::uint16_t kind) { return kind == 7 ? new SelectProbe() : nullptr; }
    static ArrayList<unsigned short>* getTokenList()
    {
        auto* list = new ArrayList<unsigned short>(1);
        list->add(kProbeCpid);
        return list;
    }
    // The body's return value becomes the processor's result, which run() can hand back through
    // its code argument. Without a body the command simply succeeds with 0.
    int process(CpController* c, CmdObject* command) override { return body ? body(*this, c, command) : 0; }
};
SelectProbe::Body SelectProbe::body;

Json drive(int id, int encl, int slot, const char* state = "UGood")
{
    // The shared helper takes no enclosure, so it is set afterwards.
    Json d = testing::drive(id, slot, state);
    d["enclosure"] = encl;
    return d;
}

// A controller with the drives and, when given, the arrays and LDs.
Json machine(const Json& drives, const Json& enclosures, const Json& extra = Json::object())
{
    Json c = {{"drives", drives}, {"enclosures", enclosures}};
    // Keys of extra are copied last, so one named "drives" or "enclosures" would replace the
    // argument of that name.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        c[it.key()] = it.value();
    return machineWith(c);
}

// The options of the commands made here; a command does not own its options.
std::vector<std::unique_ptr<KeyValue>> gOptions;

void addOption(CmdObject& command, int token, const std::string& value)
{
    // The command gets a bare pointer, while gOptions keeps the object alive until TearDown.
    // Growth of the vector moves only the owning pointers, so the addresses already handed out
    // stay good. Options keep the order of the calls, which matters where a test names slots out
    // of order.
    gOptions.push_back(std::make_unique<KeyValue>(token, value));
    command.getOptionList()->append(gOptions.back().get());
}

const Json kEncl252 = Json::array({{{"deviceId", 252}, {"index", 1}, {"slots", 8}}});

// Holds the path shared by the tests: run() builds a command by hand, without the parser, executes
// it on a simulated controller and returns the first controller's part of the printed JSON. Checks
// on lists and return codes sit in the body, checks on rows and descriptions after run().
class Selection : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Done once for the whole suite, as the registry is shared by all its tests. The probe is
        // registered by constructing the local object, and the tests use that registration after
        // the object is gone.
        registerCorvaneProcessors();
        CpSubRegistration<SelectProbe> probe;
    }
    void SetUp() override
    {
        disableFilePrint();
        // run() parses what is printed, so the output has to be JSON.
        setOutputMode(1);
        // The body of the previous test captured that test's locals by reference. They no longer
        // exist, so it must not be called again.
        SelectProbe::body = nullptr;
    }
    // By now the commands that point to these options are gone: run() and the bodies have
    // returned.
    void TearDown() override { gOptions.clear(); }

    // Runs the probe with the options on the simulated controller; the
    // document it printed.
    // Negative codes are printed as 255 by both writers.
    Json run(SimController& sim, const std::vector<std::pair<int, std::string>>& options, int* code = nullptr)
    {
        // Not deleted here, because the controller below owns it. Both end with run(), before
        // TearDown frees the options.
        auto* command = new CmdObject();
        command->setVerb(parser::TOKEN_SHOW);
        // This id, not the verb, is what leads to the probe.
        command->setCpid(kProbeCpid);
        for (const auto& [token, value] : options)
            addOption(*command, token, value);
        sim.ctrl()->getControllerId()->setCtrlNum(0); // numbered as discovery numbers the first controller
        QtxSasHwrCpController controller(sim.ctrl(), command);
        setResponseCounts(1);
        ::testing::internal::CaptureStdout();
        int rc = controller.execute();
        std::string out = ::testing::internal::GetCapturedStdout();
        if (code != nullptr)
            *code = rc;
        // The parser accepts exactly one JSON text and throws on anything after it. A second
        // document printed by the same command would therefore fail the test, which is how the
        // tests see that an answer comes only once.
        return Json::parse(out)["Controllers"][0];
    }

    // The drives a selection gives, as "e:s" texts, and its result.
    static std::vector<std::string> names(ArrayList<PhysicalDevice*>& drives)
    {
        std::vector<std::string> v;
        for (std::uint16_t i = 0; i < drives.getCount(); ++i) {
            std::uint16_t e = 0;
            std::uint8_t s = 0;
            drives.get(i)->getEnclDeviceId(&e);
            drives.get(i)->getSlotNumber(&s);
            // to_string takes the slot as a number; written to a stream, an 8-bit value would come
            // out as a character.
            v.push_back(std::to_string(e) + ":" + std::to_string(s));
        }
        return v;
    }
};

const int kEncl = parser::TOKEN_OBJ_ENCLOSURE;
const int kSlot = parser::TOKEN_OBJ_SLOT;

// Enclosure 65535 stands for no enclosure. Slot 3 is filled, but inside enclosure 252, so /c0/s3
// must not match it.
TEST_F(Selection, ADriveInsideAnEnclosureIsNotFoundWithoutOne)
{
    SimController sim(machine(Json::array({drive(3, 252, 3)}), kEncl252));
    int result = 0;
    SelectProbe::body = [&](SelectProbe& p, CpController* c, CmdObject* command) {
        ArrayList<PhysicalDevice*> drives;
        // With a null last argument, missing drives become rows of the answer; a list given there
        // collects them instead.
        result = p.extractDriveList(c, command, &drives, nullptr);
        EXPECT_EQ(drives.getCount(), 0);
        // The selection has already printed its failure. Returning 0 shows that a later success
        // neither replaces that document nor adds one.
        return 0;
    };
    Json doc = run(sim, {{kEncl, "65535"}, {kSlot, "3"}});
    EXPECT_EQ(result, -1);
    // The selection's own document, printed once: the processor's later
    // result prints nothing more.
    const Json& status = doc["Command Status"];
    EXPECT_EQ(status["Status"], "Failure");
    EXPECT_EQ(status["Description"], "No drive found!");
    ASSERT_EQ(status["Detailed Status"].size(), 1u);
    EXPECT_EQ(status["Detailed Status"][0],
              Json::parse(R"({"Drive": "/c0/s3", "Status": "Failure", "ErrCd": 255, "ErrMsg": "Drive not found"})"));
}

// Slot 500 stands for all slots. The row then reads sALL, with the message in the plural, and
// still has no enclosure part.
TEST_F(Selection, AllSlotsWithoutEnclosureGiveTheAllSlotsRow)
{
    SimController sim(machine(Json::array({drive(3, 252, 3)}), kEncl252));
    SelectProbe::body = [&](SelectProbe& p, CpController* c, CmdObject* command) {
        ArrayList<PhysicalDevice*> drives;
        return p.extractDriveList(c, command, &drives, nullptr);
    };
    Json doc = run(sim, {{kEncl, "65535"}, {kSlot, "500"}});
    EXPECT_EQ(doc["Command Status"]["Description"], "No drive found!");
    ASSERT_EQ(doc["Command Status"]["Detailed Status"].size(), 1u);
    EXPECT_EQ(doc["Command Status"]["Detailed Status"][0]["Drive"], "/c0/sALL");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"][0]["ErrMsg"], "Drives not found");
}

// The machine has only enclosure 8. Naming all slots of 252 gives a single row about the
// enclosure, not one for each slot.
TEST_F(Selection, AMissingEnclosureGivesOneAllSlotsRow)
{
    SimController sim(machine(Json::array({drive(3, 8, 0), drive(4, 8, 1)}),
                              Json::array({{{"deviceId", 8}, {"index", 1}, {"slots", 8}}})));
    SelectProbe::body = [&](SelectProbe& p, CpController* c, CmdObject* command) {
        ArrayList<PhysicalDevice*> drives;
        return p.extractDriveList(c, command, &drives, nullptr);
    };
    Json doc = run(sim, {{kEncl, "252"}, {kSlot, "500"}});
    const Json& status = doc["Command Status"];
    EXPECT_EQ(status["Description"], "No drive found!");
    ASSERT_EQ(status["Detailed Status"].size(), 1u);
    EXPECT_EQ(status["Detailed Status"][0],
              Json::parse(R"({"Drive": "/c0/e252/sALL", "Status": "Failure", "ErrCd": 255,
                              "ErrMsg": "Enclosure 252 not found"})"));
}

// Slots 1, 0 and 2 of enclosure 8 are asked for. The first two hold drives and come back as 8:0,
// 8:1; slot 2 is empty and becomes a row. The result is still 0, because some drives were found.
TEST_F(Selection, NamedSlotsComeSortedAndAnEmptySlotWaitsAsARow)
{
    // Described out of order; the same slot number in two enclosures.
    SimController sim(machine(Json::array({drive(7, 9, 0), drive(5, 8, 1), drive(4, 8, 0)}),
                              Json::array({{{"deviceId", 8}, {"index", 1}, {"slots", 8}},
                                           {{"deviceId", 9}, {"index", 2}, {"slots", 8}}})));
    std::vector<std::string> got, all;
    // No expected result is 7, so a body that never ran, or a result never set, shows up as a
    // failure.
    int result = 7, allResult = 7;
    SelectProbe::body = [&](SelectProbe& p, CpController* c, CmdObject* command) {
        ArrayList<PhysicalDevice*> drives;
        result = p.extractDriveList(c, command, &drives, nullptr);
        // The texts are taken here because the lists are local to the body.
        got = names(drives);
        // Every enclosure and slot: the whole table in enclosure and slot order.
        CmdObject everything;
        // 500 means all for the enclosure as well as for the slot. This second selection misses
        // nothing, so it adds no row and the document still has just the one for slot 2.
        addOption(everything, kEncl, "500");
        addOption(everything, kSlot, "500");
        ArrayList<PhysicalDevice*> every;
        allResult = p.extractDriveList(c, &everything, &every, nullptr);
        all = names(every);
        return 2;
    };
    Json doc = run(sim, {{kEncl, "8"}, {kSlot, "1"}, {kSlot, "0"}, {kSlot, "2"}});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(got, (std::vector<std::string>{"8:0", "8:1"}));
    EXPECT_EQ(allResult, 0);
    EXPECT_EQ(all, (std::vector<std::string>{"8:0", "8:1", "9:0"}));
    // The processor's own document carries the row.
    ASSERT_EQ(doc["Command Status"]["Detailed Status"].size(), 1u);
    EXPECT_EQ(doc["Command Status"]["Detailed Status"][0]["Drive"], "/c0/e8/s2");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"][0]["ErrMsg"], "Drive not found");
}

// The command carries the error counter option and the body passes a list for the missing drives.
// Slots 5 and 6 are empty and go into that list, while slot 0 is still returned as a drive.
TEST_F(Selection, ErrorCounterCommandsListMissingDrivesInsteadOfRows)
{
    SimController sim(machine(Json::array({drive(4, 252, 0)}), kEncl252));
    SelectProbe::body = [&](SelectProbe& p, CpController* c, CmdObject* command) {
        ArrayList<PhysicalDevice*> drives;
        ArrayList<EnclSlotId*> missing;
        // The result is -1 although one drive was found, unlike a selection without the list,
        // which gives 0 in that case.
        EXPECT_EQ(p.extractDriveList(c, command, &drives, &missing), -1);
        EXPECT_EQ(names(drives), (std::vector<std::string>{"252:0"}));
        EXPECT_EQ(missing.getCount(), 2);
        for (std::uint16_t i = 0; i < missing.getCount(); ++i) {
            EXPECT_EQ(missing.get(i)->getEnclId(), 252);
            EXPECT_EQ(missing.get(i)->getSlot(), i == 0 ? 5 : 6);
            // The entries belong to the caller, who has to delete them.
            delete missing.get(i);
        }
        // Nothing was printed or kept as a row by the selection, so this 0 alone makes the plain
        // "Success" document.
        return 0;
    };
    Json doc = run(sim, {{kEncl, "252"}, {kSlot, "5"}, {kSlot, "0"}, {kSlot, "6"}, {parser::TOKEN_ERRORCOUNTERS, "1"}});
    EXPECT_FALSE(doc["Command Status"].contains("Detailed Status"));
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
}

// Two EPDs (LD flags bit 2), each on a one-drive array.
Json epdsOnly()
{
    Json lds = Json::array(), arrays = Json::array();
    // Array i holds only drive i, and LD i covers all 1000000 blocks of it. The value 4 is bit 2,
    // which makes the LD an EPD, so the configuration has volumes but no virtual drive.
    for (int i = 0; i < 2; ++i) {
        arrays.push_back({{"ref", i}, {"blocksPerDrive", 1000000}, {"members", Json::array({i})}});
        lds.push_back({{"targetId", i}, {"name", "e" + std::to_string(i)}, {"raidLevel", 0}, {"drivesPerSpan", 1},
                       {"ldFlags", 4}, {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000000}, {"arrayRef", i}}})}});
    }
    return machine(Json::array({drive(0, 252, 0, "Onln"), drive(1, 252, 1, "Onln")}), kEncl252,
                   {{"arrays", arrays}, {"lds", lds}});
}

// 500 asks for all virtual drives. The two LDs present are both EPDs, so nothing is left to act on
// and the answer is the same as for an empty configuration.
TEST_F(Selection, AllVirtualDrivesOfAnEpdOnlyConfigurationSucceedWithTheEmptyText)
{
    SimController sim(epdsOnly());
    int result = 0;
    // Both start false, so the checks below show that validateVDorEPDList set them: a virtual
    // drive option was given, and it named all.
    bool vdNamed = false, allNamed = false;
    SelectProbe::body = [&](SelectProbe& p, CpController* c, CmdObject* command) {
        parser::OptionQuery query(command->getOptionList());
        result = p.validateVDorEPDList(c, query, "Show", &vdNamed, &allNamed);
        return result;
    };
    int rc = 0;
    Json doc = run(sim, {{parser::TOKEN_OBJ_VD, "500"}}, &rc);
    // Not a failure: the caller ends the command as a success.
    EXPECT_EQ(result, MWCliRootCp::kNothingConfigured);
    EXPECT_TRUE(vdNamed);
    EXPECT_TRUE(allNamed);
    EXPECT_EQ(rc, MWCliRootCp::kNothingConfigured); // the probe's own result; the document is the check's
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Command Status"]["Description"], "No VD's have been configured.");
}

TEST_F(Selection, NoJbodConfiguredAndAVolumeOfTheWrongKind)
{
    // No EPD at all: the JBOD form says so in its word.
    SimController none(machine(Json::array({drive(0, 252, 0)}), kEncl252));
    SelectProbe::body = [&](SelectProbe& p, CpController* c, CmdObject* command) {
        parser::OptionQuery query(command->getOptionList());
        bool vd = true, all = false;
        return p.validateVDorEPDList(c, query, "Init", &vd, &all);
    };
    // The JBOD option stands beside the EPD one and changes the wording of the answer; the EPD
    // value 500 asks for all.
    Json doc = run(none, {{parser::TOKEN_OBJ_EPD, "500"}, {parser::TOKEN_OBJ_JBOD, "1"}});
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Command Status"]["Description"], "No JBODs have been configured");
}

// Three calls, one row. The second argument says whether a virtual drive is wanted, and both
// volumes are EPDs. The first call fails but is quiet, the second wants an EPD and gets one, and
// the third wants a virtual drive and leaves the row for number 1.
TEST_F(Selection, AnEpdNamedAsVirtualDriveGetsItsRow)
{
    SimController sim(epdsOnly());
    SelectProbe::body = [&](SelectProbe& p, CpController*, CmdObject*) {
        ArrayList<VirtualDisk*>* vds = nullptr;
        // The manager is a static of the base class that serves the command being run, so it is
        // used inside the body only.
        EXPECT_EQ(MWCliRootCp::currentRaidManager->getVdList(&vds), 0);
        EXPECT_EQ(p.validateIsVDorEPD(vds->get(0), true, "Start Init", true, 0, false), -1); // quiet: no row
        EXPECT_EQ(p.validateIsVDorEPD(vds->get(1), false, "Start Init", false, 1, true), 0);
        EXPECT_EQ(p.validateIsVDorEPD(vds->get(1), true, "Start Init", false, 1, false), -1);
        return 5;
    };
    Json doc = run(sim, {{parser::TOKEN_OBJ_VD, "1"}});
    ASSERT_EQ(doc["Command Status"]["Detailed Status"].size(), 1u);
    EXPECT_EQ(doc["Command Status"]["Detailed Status"][0],
              Json::parse(R"({"VD": 1, "Operation": "Start Init", "Status": "Failed", "ErrCd": 255,
                              "ErrMsg": "Invalid VD number"})"));
}

// Drive groups are numbered without those that hold EPDs. Array 0 gets no number, array 1 becomes
// /d0 and array 2 becomes /d1, so a group's number is not its position in the configuration.
TEST_F(Selection, DriveGroupNumbersSkipEpdGroupsAndDrivesMustExist)
{
    // Groups in configuration order: an EPD group, group A (drive 1), group B (drives 2, 3).
    Json arrays = Json::array({{{"ref", 0}, {"blocksPerDrive", 1000000}, {"members", Json::array({0})}},
                               {{"ref", 1}, {"blocksPerDrive", 1000000}, {"members", Json::array({1})}},
                               {{"ref", 2}, {"blocksPerDrive", 1000000}, {"members", Json::array({2, 3})}}});
    // Each LD takes the whole of one array, so group membership can be read from ref alone.
    auto ld = [](int t, int ref, int flags, int level, int per) {
        return Json{{"targetId", t}, {"raidLevel", level}, {"drivesPerSpan", per}, {"ldFlags", flags},
                    {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000000}, {"arrayRef", ref}}})}};
    };
    // LD 0 is the EPD, by flags 4; LD 1 is on the one drive of group A, and LD 2 mirrors the two
    // drives of group B.
    Json lds = Json::array({ld(0, 0, 4, 0, 1), ld(1, 1, 0, 0, 1), ld(2, 2, 0, 1, 2)});
    // Drive 4 is in no array. It belongs to no group, yet it exists, and both facts are checked
    // below.
    SimController sim(machine(Json::array({drive(0, 252, 0, "Onln"), drive(1, 252, 1, "Onln"),
                                           drive(2, 252, 2, "Onln"), drive(3, 252, 3, "Onln"),
                                           drive(4, 252, 4)}),
                              kEncl252, {{"arrays", arrays}, {"lds", lds}}));
    SelectProbe::body = [&](SelectProbe& p, CpController*, CmdObject* command) {
        parser::OptionQuery query(command->getOptionList());
        ArrayList<VirtualDisk*>* vds = nullptr;
        EXPECT_EQ(MWCliRootCp::currentRaidManager->getVdList(&vds), 0);
        std::vector<bool> vdIn, pdIn;
        for (std::uint16_t i = 0; i < vds->getCount(); ++i)
            vdIn.push_back(p.isVdInGivenDgList(vds->get(i), query));
        // The ids are those given in the machine, so position n of pdIn is drive n.
        for (std::uint16_t id = 0; id < 5; ++id)
            pdIn.push_back(p.isPdInGivenDgList(MWCliRootCp::currentRaidManager->getPd(id), query));
        EXPECT_EQ(vdIn, (std::vector<bool>{false, false, true})); // /d1 is group B
        EXPECT_EQ(pdIn, (std::vector<bool>{false, false, true, true, false}));
        // Takes the group number and not the array's ref: 1 is group B, although its ref is 2.
        EXPECT_TRUE(p.isDgInGivenDgList(1, query));
        EXPECT_FALSE(p.isDgInGivenDgList(0, query));
        // Looks at the virtual drive option, here 2, and not at the drive group option in the same
        // command.
        EXPECT_TRUE(p.isVdInUsrList(vds->get(2), query));
        EXPECT_FALSE(p.isVdInUsrList(vds->get(1), query));
        // Three arrays, less the EPD's, leave two numbered groups.
        EXPECT_EQ(MWCliRootCp::numberedDiskGroups(MWCliRootCp::currentRaidManager).size(), 2u);

        CmdObject drives;
        // Each drive is a pair of options, the slot first and its enclosure after it. 252:1 is
        // there and 252:7 is not, and one missing drive is enough to refuse the whole list.
        addOption(drives, parser::TOKEN_OBJ_PD, "1");
        addOption(drives, kEncl, "252");
        addOption(drives, parser::TOKEN_OBJ_PD, "7"); // an empty slot
        addOption(drives, kEncl, "252");
        EXPECT_FALSE(p.GivenPdsValid(parser::OptionQuery(drives.getOptionList())));
        CmdObject present;
        // An unconfigured drive passes: the check asks whether the drive exists, not whether it is
        // in a group.
        addOption(present, parser::TOKEN_OBJ_PD, "4");
        addOption(present, kEncl, "252");
        EXPECT_TRUE(p.GivenPdsValid(parser::OptionQuery(present.getOptionList())));
        return 0;
    };
    // All the checks are in the body, so the document is not looked at. The options ask for /d1
    // and virtual drive 2.
    run(sim, {{parser::TOKEN_OBJ_DG, "1"}, {parser::TOKEN_OBJ_VD, "2"}});
}

TEST_F(Selection, TheLegendOfTheAlternativeWording)
{
    // A static text that needs no controller. The spacing around the first bar differs from the
    // others and is part of what is compared.
    EXPECT_EQ(MWCliRootCp::getLegend(),
              "DG=Arrays | Slot=Drive Bay No|VD=Virtual Drive/Logical Drive|EID=Enclosure Device ID");
}

} // namespace
} // namespace quovarn
