// The element model: identifiers, the element factory, the drive-mix table,
// the manager registry and the hot-spare section.

#include <gtest/gtest.h>

#include <unistd.h>

#include "cvfdata/SmallDataCvf.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/ArraySpaceInfo.h"
#include "model/DiskGroup.h"
#include "model/DriveMixMatrix.h"
#include "model/ElementFactory.h"
#include "model/PhysicalDevice.h"
#include "model/Span.h"
#include "model/ModelDebug.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"
#include "runtime/json/Elements.h"
#include "runtime/log/DebugLog.h"
#include "tests/model/SimController.h"
#include "transport/request/DpParams.h"

namespace quovarn::testing {
namespace {

TEST(ModelIds, VirtualDriveIdentityIsTheFullTargetId)
{
    // Both ids have target 5 and compare equal although the first and third arguments differ.
    VdIdCvf a(0, 5, 1);
    VdIdCvf b(9, 5, 0xFFFF);
    VdIdCvf c(0, 6, 1);
    ArrayIdCvf other(5);
    EXPECT_TRUE(a.isEqual(&b)); // the sequence number takes no part
    EXPECT_FALSE(a.isEqual(&c));
    EXPECT_FALSE(a.isEqual(nullptr));
    // Both ids were made with 5, but they are of different kinds. The cast goes up to the common
    // base and then asks for a VdId, which yields null for an object that is not one, so isEqual
    // is handed a null pointer and answers false.
    EXPECT_FALSE(a.isEqual(dynamic_cast<VdId*>(static_cast<RaidElementId*>(&other))));
    VdIdCvf wide(0, 0x1234, 1);
    EXPECT_EQ(wide.getFullTargetId(), 0x1234);
    EXPECT_EQ(wide.getTargetId(), 0x34);
    // Setting the target replaces both bytes. The short form keeps the low one, so 0x0207 reads
    // back as 0x07.
    wide.setTargetId(uint16_t(0x0207));
    EXPECT_EQ(wide.getFullTargetId(), 0x0207);
    EXPECT_EQ(wide.getTargetId(), 0x07);
    VdIdCvf highByte(0, 0x0105, 1);
    EXPECT_FALSE(highByte.isEqual(&a)); // equal low bytes, different targets
}

// Stands for a creator that declines: a null result tells the factory to try the next one
// registered for the type.
RaidElement* alwaysNull(RaidElementData*, ::Controller*) { return nullptr; }

TEST(ModelFactory, CorvaneCreatorsBuildTheirElementTypes)
{
    SimController sim(machineWith({{"drives", Json::array()}}));
    ASSERT_NE(sim.manager(), nullptr); // registers the creators
    RaidElementFactory* f = RaidElementFactory::getInstance();
    ::Controller* c = sim.ctrl();

    // The data object and its id are handed over with the call. Afterwards the test deletes the
    // element alone.
    RaidElement* array = f->create(RAID_ELEMENT_ARRAY, new ArrayDataCvf(c, new ArrayIdCvf(3)), c);
    EXPECT_NE(dynamic_cast<ArrayHmg*>(array), nullptr);
    delete array;
    RaidElement* span = f->create(RAID_ELEMENT_SPAN, new SpanDataCvf(c, nullptr), c);
    EXPECT_NE(dynamic_cast<Span*>(span), nullptr);
    // 77 is a marker. A getter that fails for want of a record must leave the output as it was, so
    // the value is checked after the -1.
    uint64_t start = 77;
    EXPECT_EQ(static_cast<Span*>(span)->getStartBlock(&start), -1); // no record
    EXPECT_EQ(start, 77u);
    delete span;
    RaidElement* spare = f->create(RAID_ELEMENT_SPARE, new SpareDataCvf(c, nullptr), c);
    EXPECT_NE(dynamic_cast<Spare*>(spare), nullptr);
    delete spare;
    // Only the disk-group creator builds an element for null data.
    RaidElement* dg = f->create(RAID_ELEMENT_DISK_GROUP, nullptr, c);
    EXPECT_NE(dynamic_cast<DiskGroup*>(dg), nullptr);
    delete dg;
    // With null data these creators decline, and with no other creator to ask the factory returns
    // null, which callers have to check for.
    for (uint8_t type : {RAID_ELEMENT_ADAPTER, RAID_ELEMENT_PD, RAID_ELEMENT_VD, RAID_ELEMENT_ARRAY,
                         RAID_ELEMENT_SPARE, RAID_ELEMENT_SPAN})
        EXPECT_EQ(f->create(type, nullptr, c), nullptr) << int(type);
    // Types without creators, and a type without a slot.
    for (uint8_t type = 7; type < 16; ++type)
        EXPECT_EQ(f->create(type, nullptr, c), nullptr);
    // Slots run from 0 to 15, so 16 is the first type that is refused.
    EXPECT_EQ(f->registerCreator(16, ElementCreator::bindFunction(&alwaysNull)), -1);
    // A later creator is asked only when the earlier ones decline.
    ASSERT_EQ(f->registerCreator(9, ElementCreator::bindFunction(&alwaysNull)), 0);
    // DiskGroup::create suits this check because it accepts null data, so a non-null result shows
    // that alwaysNull was passed over. Both registrations have to follow the loop over types 7 to
    // 15, which expects type 9 to give null.
    ASSERT_EQ(f->registerCreator(9, ElementCreator::bindFunction(&DiskGroup::create)), 0);
    RaidElement* late = f->create(9, nullptr, c);
    EXPECT_NE(dynamic_cast<DiskGroup*>(late), nullptr);
    delete late;
}

// One row: the three permissions given to set(), the two drive kinds to compare, and the expected
// answer. For example, {1, 0, 0, 2, 0, 1} allows a SAS SSD beside a SAS HDD through the media
// permission, while {1, 0, 0, 0, 1, 0} refuses two HDDs of different interface because the hdd
// permission is 0.
struct MixCase {
    uint8_t media, ssd, hdd;
    uint8_t a, b;
    uint8_t allowed;
};

TEST(ModelDriveMix, TableFromThePermissions)
{
    // Kinds: 0 SAS HDD, 1 other HDD, 2 SAS SSD, 3 other SSD.
    const MixCase cases[] = {
        {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 2, 0}, {0, 0, 0, 2, 3, 0},
        {1, 0, 0, 2, 0, 1}, {1, 0, 0, 1, 3, 1}, {1, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 3, 1},
        {2, 0, 0, 0, 2, 0}, // only exactly 1 permits mixing media
        {0, 1, 0, 2, 3, 1}, {0, 1, 0, 0, 1, 0}, {0, 0, 1, 0, 1, 1}, {0, 0, 1, 2, 3, 0},
        {0, 1, 1, 0, 3, 0}, // media and interface differ: the media flag decides
        {1, 1, 1, 4, 0, 0}, // no such kind
    };
    for (const MixCase& c : cases) {
        // Each row needs a fresh matrix, since a second set() on the same one has no effect.
        DriveMixMatrix m;
        ASSERT_EQ(m.set(c.media, c.ssd, c.hdd), 0);
        EXPECT_EQ(m.isMixAllowed(c.a, c.b), c.allowed)
            << int(c.media) << int(c.ssd) << int(c.hdd) << " " << int(c.a) << "/" << int(c.b);
        // The table has to be symmetric: swapping the two drives must not change the answer.
        EXPECT_EQ(m.isMixAllowed(c.b, c.a), c.allowed);
    }
    DriveMixMatrix once;
    once.set(1, 1, 1);
    // Had this call counted, kinds 0 and 3 would be refused, as they differ in media and the media
    // permission would be 0.
    once.set(0, 0, 0); // only the first call counts
    EXPECT_EQ(once.isMixAllowed(0, 3), 1);
    // The first argument is the interface and the second the media. Interface 2 counts as SAS and
    // other values add 1; media 1 adds 2. So (5, 1) gives 1 + 2 = 3.
    EXPECT_EQ(DriveMixMatrix::kindOf(2, 0), 0);
    EXPECT_EQ(DriveMixMatrix::kindOf(3, 0), 1);
    EXPECT_EQ(DriveMixMatrix::kindOf(2, 1), 2);
    EXPECT_EQ(DriveMixMatrix::kindOf(5, 1), 3);
}

TEST(ModelRegistry, OneManagerPerControllerAtMostThirtyTwo)
{
    SimController sim(machineWith({{"drives", Json::array()}}));
    RaidManager* first = sim.manager();
    ASSERT_NE(first, nullptr);
    // Asking again for the same controller returns the existing manager and uses no further place
    // in the registry.
    EXPECT_EQ(sim.manager(), first);
    std::vector<::Controller*> others;
    std::vector<LinuxCtrlId*> ids;
    // With the manager of the simulator already registered, 31 more fill the 32 places. The ids
    // all hold the same values, yet each controller object takes a place of its own.
    for (int i = 0; i < 31; ++i) {
        ids.push_back(new LinuxCtrlId(0, -1, 0, 0, 0, 0, 0));
        others.push_back(QtxSasHwrController::create(ids.back()));
        EXPECT_NE(RaidManager::getInstance(others.back()), nullptr) << i;
    }
    ids.push_back(new LinuxCtrlId(0, -1, 0, 0, 0, 0, 0));
    others.push_back(QtxSasHwrController::create(ids.back()));
    EXPECT_EQ(RaidManager::getInstance(others.back()), nullptr); // the 33rd
    // Releasing frees all the places, so the controller refused just before now gets a manager.
    // The pointer in first must not be used from here on.
    RaidManager::releaseAll();
    EXPECT_NE(RaidManager::getInstance(others.back()), nullptr);
    // Teardown goes backwards: the managers, then the controllers they were made for, then the ids
    // the controllers were created from.
    RaidManager::releaseAll();
    for (auto* c : others)
        delete c;
    for (auto* id : ids)
        delete id;
}

TEST(ModelRegistry, LastFirmwareStatusIsReadOnce)
{
    SimController sim(machineWith({{"drives", Json::array()}}));
    RaidManager* rm = sim.manager();
    struct Case {
        uint32_t word;
        uint32_t expected;
    } cases[] = {{0x0201000C, 0x0201000C}, {0x0202000C, 0}, {0x02010000, 0}, {0, 0}};
    // Only the first word is returned, and it is returned whole. 0x0202000C has the same low half
    // but a different high half and reads as 0; 0x02010000 has the right high half but nothing in
    // the low one and also reads as 0.
    for (const auto& c : cases) {
        setLastStatus(c.word);
        EXPECT_EQ(rm->getLastFwStatus(), c.expected) << std::hex << c.word;
        EXPECT_EQ(rm->getLastFwStatus(), 0u); // reset by the first read
    }
}

TEST(ModelSpares, HotSpareSectionOfTheDriveOutput)
{
    // Drive 3 is a global spare of type 6, which prints affinity and revertible as Yes. Drive 4 is
    // of type 1 and dedicated to arrays 0 and 1. The two arrays carry one virtual drive each, so a
    // spare can be looked up through either.
    Json m = machineWith(
        {{"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln"), drive(2, 2, "Onln"), drive(3, 3, "HSP"),
                                 drive(4, 4, "HSP")})},
         {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 1000}, {"members", {0}}},
                                 {{"ref", 1}, {"blocksPerDrive", 1000}, {"members", {1, 2}}}})},
         {"lds", Json::array({{{"targetId", 0}, {"raidLevel", 0}, {"drivesPerSpan", 1},
                               {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", 0}}})}},
                              {{"targetId", 1}, {"raidLevel", 1}, {"drivesPerSpan", 2},
                               {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000}, {"arrayRef", 1}}})}}})},
         {"spares", Json::array({{{"deviceId", 3}, {"type", 6}}, {{"deviceId", 4}, {"type", 1}, {"arrays", {0, 1}}}})}});
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    json::Object global;
    ASSERT_EQ(rm->getPd(uint16_t(3))->getSpareInfo(&global), 0);
    EXPECT_EQ(std::string(json::String(global["Type"]).Value()), "Global Hot Spare");
    EXPECT_EQ(std::string(json::String(global["Enclosure Affinity"]).Value()), "Yes");
    EXPECT_EQ(std::string(json::String(global["Revertible"]).Value()), "Yes");
    json::Object dedicated;
    ASSERT_EQ(rm->getPd(uint16_t(4))->getSpareInfo(&dedicated), 0);
    EXPECT_EQ(std::string(json::String(dedicated["Type"]).Value()), "Dedicated Hot Spare");
    EXPECT_EQ(std::string(json::String(dedicated["Enclosure Affinity"]).Value()), "No");
    EXPECT_EQ(std::string(json::String(dedicated["Dedicated Array(s)"]).Value()), "0, 1");
    json::Object none;
    // A drive that is no spare is not an error: the status is 0 and the object stays empty.
    ASSERT_EQ(rm->getPd(uint16_t(0))->getSpareInfo(&none), 0);
    EXPECT_TRUE(none.Empty());

    // Dedicated spares are reached through their arrays, listed once per virtual drive.
    ArrayList<Spare*>* globals = nullptr;
    // The manager's list holds global spares only, so it has drive 3 and not drive 4.
    ASSERT_EQ(rm->getSpareList(&globals), 0);
    EXPECT_EQ(globals->getCount(), 1);
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(rm->getVdList(&vds), 0);
    ArrayList<Spare*>* spares = nullptr;
    ASSERT_EQ(vds->get(1)->getSpareList(&spares), 0);
    ASSERT_NE(spares, nullptr);
    EXPECT_EQ(spares->getCount(), 1);
    // Starts true so that the false has to come from the call.
    bool foreign = true;
    ASSERT_EQ(vds->get(0)->doesContainFrnCfg(&foreign), 0);
    EXPECT_FALSE(foreign);

    // Equality looks at start and length. The owner takes no part: s1 has a virtual drive and s2
    // has none, yet they match, while one block more in s3 is enough to differ.
    ArraySpaceInfo s1(0, 100, vds->get(0));
    ArraySpaceInfo s2(0, 100, nullptr);
    ArraySpaceInfo s3(0, 101, nullptr);
    EXPECT_TRUE(s1.isEqual(&s2));
    EXPECT_FALSE(s1.isEqual(&s3));
}

// The model's debug lines go out up to the configured level, with their
// arguments, and not above it.
TEST(ModelDebugLines, WrittenUpToTheLevel)
{
    test::TempDir dir;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The log is written to quovarn.log in the working directory, so the test moves into a
    // temporary one before the log is opened.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    // The level is a global shared by the whole process, so it is saved here and put back once the
    // lines are written.
    const int saved = DEBUGLEVEL;
    DEBUGLEVEL = 3;
    DebugLog::getInstance(false);
    modelDebug(3, "Entering %s::%s", "RmDataCvf", "getPdCount");
    modelDebug(4, "Drive deviceID=%d", 7);
    modelDebug(2, "count=%d", 12);
    // The log is closed before the file is read, so that no line is still pending.
    DebugLog::destroyInstance();
    DEBUGLEVEL = saved;
    const std::string log = dir.read("quovarn.log");
    ASSERT_EQ(chdir(cwd), 0);
    // The leading separator and the final newline pin down the whole message, so missing arguments
    // or trailing text would be noticed.
    EXPECT_NE(log.find(" : Entering RmDataCvf::getPdCount\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" : count=12\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("deviceID"), std::string::npos) << log;
}

} // namespace
} // namespace quovarn::testing
