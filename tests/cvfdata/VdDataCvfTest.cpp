// VdDataCvf over the simulated firmware: the records behind the getters,
// the setters and their single write-back, the configuration-record rule of
// a foreign drive group, sizes, dates and the SSD-cache association list.

#include <gtest/gtest.h>

#include <cstring>

#include "cvfdata/VdDataCvf.h"
#include "cvfdata/records/KrDateTime.h"
#include "model/Adapter.h"
#include "model/RaidElement.h"
#include "model/VirtualDisk.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

// The tests read and change virtual disks over simulated firmware and check both the values and
// the commands sent for them. After a refresh the getters answer from the configuration record;
// beginUpdate normally reads the LD information (0x03020000), and the getters then follow that
// copy. Setters change only the copy in memory, and endUpdate sends the collected changes as one
// write (0x03040000). raid5 and spannedMachine describe the machines, and vdAt fetches a disk from
// the current snapshot, so it is called again after a refresh.
Json span(uint64_t start, uint64_t blocks, int ref)
{
    return Json{{"startBlock", start}, {"blocks", blocks}, {"arrayRef", ref}};
}

// RAID 5 on drives 0-2, target id 2, LD sequence number 0x0102.
Json raid5(Json ldExtra = Json::object(), Json info = Json::object())
{
    Json ld = {{"targetId", 2}, {"sequence", 0x0102}, {"name", "config"}, {"raidLevel", 5}, {"drivesPerSpan", 3},
               {"spans", Json::array({span(0, 1000, 0)})}};
    // Extra keys replace or extend the defaults. Adding infoName beside name gives the two records
    // different answers, so a test can tell which one a getter used.
    for (auto it = ldExtra.begin(); it != ldExtra.end(); ++it)
        ld[it.key()] = it.value();
    return machineWith({{"info", info},
                        {"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln"), drive(2, 2, "Onln")})},
                        {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 1000}, {"members", {0, 1, 2}}}})},
                        {"lds", Json::array({ld})}});
}

// One LD of the level over `spans` arrays of `members` drives each, every
// span `blocks` blocks from block 0; drive 1 reports an emulated block size.
Json spannedMachine(int level, int drivesPerSpan, int spans, int members, uint64_t blocks, Json extra = Json::object())
{
    Json drives = Json::array();
    Json arrays = Json::array();
    Json spanList = Json::array();
    // The id keeps counting across spans, so no drive sits in two arrays: with two spans of four
    // members, the second array holds drives 4 to 7.
    int id = 0;
    for (int s = 0; s < spans; ++s) {
        Json list = Json::array();
        for (int k = 0; k < members; ++k, ++id) {
            drives.push_back(drive(id, id, "Onln"));
            // Only the second drive reports an exponent other than 0, so a value taken from the
            // first drive alone would be seen as wrong.
            drives.back()["physicalBlockExp"] = id == 1 ? 3 : 0;
            list.push_back(id);
        }
        arrays.push_back({{"ref", s}, {"blocksPerDrive", blocks}, {"members", list}});
        // Every span may start at block 0 because each lies on an array of its own.
        spanList.push_back(span(0, blocks, s));
    }
    Json ld = {{"targetId", 0}, {"raidLevel", level}, {"drivesPerSpan", drivesPerSpan}, {"spans", spanList}};
    Json c = {{"drives", drives}, {"arrays", arrays}, {"lds", Json::array({ld})}};
    // Here the extras go to the controller and not to the LD, unlike the first argument of raid5.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        c[it.key()] = it.value();
    return machineWith(c);
}

// Gives nullptr when the list cannot be read or the index is past its end. The pointer is good for
// the current snapshot only.
VirtualDisk* vdAt(RaidManager* rm, uint16_t index = 0)
{
    ArrayList<VirtualDisk*>* vds = nullptr;
    return rm->getVdList(&vds) == 0 && index < vds->getCount() ? vds->get(index) : nullptr;
}

// The name is copied into a string, so the result stays valid when a later beginUpdate replaces
// the record behind it. A failed call gives a marker text and not a string built from null.
std::string nameOf(VirtualDisk* vd)
{
    char* name = nullptr;
    return vd->getName(&name) == 0 ? std::string(name) : std::string("<failed>");
}

TEST(VdDataCvfRecords, ConfigurationRecordAnswersWithoutACommandUntilBeginUpdate)
{
    // The configuration says "config" and state 3, the LD information "firmware" and state 2, so
    // each answer betrays its source.
    SimController sim(raid5({{"infoName", "firmware"}, {"infoState", 2}}));
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    VirtualDisk* vd = vdAt(rm);
    ASSERT_NE(vd, nullptr);
    sim.clearTrace();
    uint8_t state = 0, prl = 0;
    EXPECT_EQ(nameOf(vd), "config");
    ASSERT_EQ(vd->getState(&state), 0);
    ASSERT_EQ(vd->getPrl(&prl), 0);
    EXPECT_EQ(state, 3);
    EXPECT_EQ(prl, 5);
    EXPECT_EQ(sim.count("0x03020000"), 0u);
    // beginUpdate reads the LD information: the getters follow the fresh copy.
    ASSERT_EQ(vd->beginUpdate(), 0);
    auto reads = sim.requests("0x03020000");
    ASSERT_EQ(reads.size(), 1u);
    // The first mailbox byte is the target id 2. The read names no sequence number, unlike the
    // write in the update tests.
    EXPECT_EQ(SimController::mbox(reads[0]), "020000000000000000000000");
    EXPECT_EQ(SimController::length(reads[0]), 384u);
    EXPECT_EQ(nameOf(vd), "firmware");
    ASSERT_EQ(vd->getState(&state), 0);
    EXPECT_EQ(state, 2);
    // Reads replaced again and again leave nothing dangling.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(vd->beginUpdate(), 0);
        ASSERT_EQ(vd->getState(&state), 0);
        EXPECT_EQ(nameOf(vd), "firmware");
    }
    uint64_t size = 0;
    ASSERT_EQ(vd->getLdSize(&size), 0);
    // RAID 5 over three drives keeps two drives' worth of data: 2 x 1000 blocks.
    EXPECT_EQ(size, 2000u);
}

TEST(VdDataCvfRecords, ForeignDriveKeepsNameAndParametersFromTheConfiguration)
{
    Json m = raid5({{"infoName", "firmware"}, {"infoState", 2}});
    // One foreign member out of three is enough to put the whole virtual disk under the rule
    // tested here.
    m["controllers"][0]["drives"][1]["foreign"] = true;
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    VirtualDisk* vd = vdAt(rm);
    ASSERT_NE(vd, nullptr);
    sim.clearTrace();
    EXPECT_EQ(vd->beginUpdate(), 0);
    EXPECT_EQ(sim.count("0x03020000"), 0u); // the properties are there: nothing is read
    EXPECT_EQ(nameOf(vd), "config");
    uint64_t size = 0;
    ASSERT_EQ(vd->getLdSize(&size), 0); // reads the information once
    EXPECT_EQ(sim.count("0x03020000"), 1u);
    uint8_t state = 0;
    ASSERT_EQ(vd->getState(&state), 0);
    // The state still comes from the configuration even though the LD information says 2. Only the
    // name and the other properties switch to the copy that was read.
    EXPECT_EQ(state, 3);
    EXPECT_EQ(nameOf(vd), "firmware"); // the properties moved to the read copy
    ASSERT_EQ(vd->getLdSize(&size), 0);
    // The second size request is answered from the information already held, so the count does not
    // rise.
    EXPECT_EQ(sim.count("0x03020000"), 1u);
}

TEST(VdDataCvfUpdate, TwoSettersAndOneEndUpdateSendOneWriteThatTheNextRefreshShows)
{
    SimController sim(raid5());
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    VirtualDisk* vd = vdAt(rm);
    ASSERT_NE(vd, nullptr);
    ASSERT_EQ(vd->beginUpdate(), 0);
    // The read made by beginUpdate is dropped from the trace, and what follows shows only what
    // endUpdate sends.
    sim.clearTrace();
    EXPECT_EQ(vd->endUpdate(), 0); // nothing changed: nothing sent
    EXPECT_EQ(sim.count("0x03040000"), 0u);
    ASSERT_EQ(vd->setName("renamed"), 0);
    ASSERT_EQ(vd->setdefaultCachePolicy(0x01), 0);
    ASSERT_EQ(vd->endUpdate(), 0);
    auto writes = sim.requests("0x03040000");
    ASSERT_EQ(writes.size(), 1u);
    // The mailbox holds target 2 and then the sequence number 0x0102 with its low byte first, as
    // 02 01. The firmware compares this number with its own before it accepts the write.
    EXPECT_EQ(SimController::mbox(writes[0]), "020002010000000000000000");
    EXPECT_EQ(SimController::length(writes[0]), 32u);
    // A successful write leaves nothing pending, so another endUpdate succeeds without sending
    // anything.
    EXPECT_EQ(vd->endUpdate(), 0);
    EXPECT_EQ(sim.count("0x03040000"), 1u);

    ASSERT_EQ(rm->refresh(), 0);
    // The refresh built new objects, so the disk is fetched again before it is used.
    vd = vdAt(rm);
    uint8_t policy = 0;
    EXPECT_EQ(nameOf(vd), "renamed"); // from the configuration record
    ASSERT_EQ(vd->getDefaultCachePolicy(&policy), 0);
    EXPECT_EQ(policy, 0x01);
    ASSERT_EQ(vd->beginUpdate(), 0); // and from the LD information
    EXPECT_EQ(nameOf(vd), "renamed");
    ASSERT_EQ(vd->getDefaultCachePolicy(&policy), 0);
    EXPECT_EQ(policy, 0x01);
}

TEST(VdDataCvfUpdate, EverySetterChangesItsFieldAndOnlyTheCachedCopy)
{
    SimController sim(raid5());
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    VirtualDisk* vd = vdAt(rm);
    ASSERT_EQ(vd->beginUpdate(), 0);
    // Each row pairs a setter with its getter. Value 3 for non shared comes back as 1 and value 2
    // for emulation as 0, because these fields keep only the lowest bit. The last row sets
    // emulation a second time, to show that a bit set earlier can be cleared again.
    struct Case {
        const char* what;
        int (VirtualDisk::*set)(uint8_t);
        int (VirtualDisk::*get)(uint8_t*);
        uint8_t value;
        uint8_t expected;
    } cases[] = {
        {"access", &VirtualDisk::setAccessPolicy, &VirtualDisk::getAccessPolicy, 2, 2},
        {"disk cache", &VirtualDisk::setDiskCachePolicy, &VirtualDisk::getDiskCachePolicy, 1, 1},
        {"current cache", &VirtualDisk::setCurrentCachePolicy, &VirtualDisk::getCurrentCachePolicy, 0x11, 0x11},
        {"no bgi", &VirtualDisk::setNoBgi, &VirtualDisk::getNoBgi, 1, 1},
        {"non shared", &VirtualDisk::setNonShared, &VirtualDisk::getNonShared, 3, 1},
        {"emulation", &VirtualDisk::setEmulationType, &VirtualDisk::getEmulationType, 1, 1},
        {"unmap", &VirtualDisk::setScsiUnmap, &VirtualDisk::getScsiUnmapConfig, 1, 1},
        {"force emulation", &VirtualDisk::setForceEmulation, &VirtualDisk::getForceEmulation, 1, 1},
        {"power", &VirtualDisk::setPowerPolicy, &VirtualDisk::getPowerPolicy, 6, 6},
        {"pi", &VirtualDisk::setDsblPIInfo, &VirtualDisk::getDsblPIInfo, 1, 1},
        {"emulation off", &VirtualDisk::setEmulationType, &VirtualDisk::getEmulationType, 2, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ((vd->*c.set)(c.value), 0) << c.what;
        // The preset 0xEE equals none of the expected values, so a getter that writes nothing is
        // noticed.
        uint8_t got = 0xEE;
        ASSERT_EQ((vd->*c.get)(&got), 0) << c.what;
        EXPECT_EQ(got, c.expected) << c.what;
    }
    ASSERT_EQ(vd->setCachebypassType(5, 6), 0);
    uint8_t size = 0, mode = 0;
    ASSERT_EQ(vd->getCachebypassType(&size, &mode), 0);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(mode, 6);
    uint8_t bits = 0;
    ASSERT_EQ(vd->getNonShared(&bits), 0);
    EXPECT_EQ(bits, 1); // the other bits of byte 25 stay
    // After all these setters the firmware has received nothing, and its access policy is still 0.
    // The single endUpdate below delivers every change at once.
    EXPECT_EQ(sim.count("0x03040000"), 0u);
    EXPECT_EQ(sim.model().lds[0].accessPolicy, 0);
    ASSERT_EQ(vd->endUpdate(), 0);
    EXPECT_EQ(sim.count("0x03040000"), 1u);
    EXPECT_EQ(sim.model().lds[0].accessPolicy, 2);
    EXPECT_EQ(sim.model().lds[0].fields.value("powerPolicy", 0), 6);
}

TEST(VdDataCvfUpdate, RefusedNamesAndMissingPropertiesSendNothing)
{
    SimController sim(raid5());
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    VirtualDisk* vd = vdAt(rm);
    ASSERT_EQ(vd->beginUpdate(), 0);
    // Sixteen characters are refused and fifteen accepted. The refused name leaves the record
    // usable for the next call.
    EXPECT_EQ(vd->setName("sixteen-chars-xx"), -1);
    ASSERT_EQ(vd->setName("fifteen-chars-x"), 0);
    EXPECT_EQ(nameOf(vd), "fifteen-chars-x");
    uint8_t policy = 0;
    ASSERT_EQ(vd->getDefaultCachePolicy(&policy), 0);
    EXPECT_EQ(policy, 0x05); // the name did not run into the policies

    // A data object without records: the setters fail, endUpdate sends nothing.
    VdDataCvf bare(sim.ctrl(), new VdIdCvf(0, 2, 0x0102));
    sim.clearTrace();
    // The setter fails for lack of records but still marks the object as changed. endUpdate then
    // reports the failure with -1 and drops the mark, so the error is not repeated for ever.
    EXPECT_EQ(bare.setdefaultCachePolicy(1), -1);
    EXPECT_TRUE(bare.isDirty());
    EXPECT_EQ(bare.setName("x"), -1);
    EXPECT_EQ(bare.endUpdate(), -1);
    EXPECT_FALSE(bare.isDirty());
    uint8_t v = 0;
    EXPECT_EQ(bare.getEmulationType(&v), -1); // never loads
    // The sum is 0 only if neither a read nor a write was sent.
    EXPECT_EQ(sim.count("0x03040000") + sim.count("0x03020000"), 0u);
    // A refused write is reported once.
    VdDataCvf wrong(sim.ctrl(), new VdIdCvf(0, 2, 0x0999));
    // Reading works despite the wrong sequence number, because the read goes by target id alone.
    // The write carries 0x0999 against the firmware's 0x0102 and is refused with status 3; the
    // change is then no longer pending, and the second endUpdate returns 0.
    ASSERT_EQ(wrong.beginUpdate(), 0);
    ASSERT_EQ(wrong.setNoBgi(1), 0);
    EXPECT_EQ(wrong.endUpdate(), 3);
    EXPECT_EQ(wrong.endUpdate(), 0);
}

TEST(VdDataCvfUpdate, VirtualDriveToBeCreatedHasItsOwnRecords)
{
    SimController sim(raid5());
    // Target 255 and sequence 0xFFFF match no LD of this machine, so the getters can answer only
    // from the constructor's values: level 6, stripe size 7, current cache policy 0x15, default
    // 0x05, encryption 1 and power policy 2.
    VdDataCvf created(sim.ctrl(), new VdIdCvf(0, 255, 0xFFFF), 6, 7, 0x15, 0x05, 1, 2);
    uint8_t v = 0;
    ASSERT_EQ(created.getPrl(&v), 0);
    EXPECT_EQ(v, 6);
    ASSERT_EQ(created.getStripeSize(&v), 0);
    EXPECT_EQ(v, 7);
    ASSERT_EQ(created.getEncryptionType(&v), 0);
    EXPECT_EQ(v, 1);
    ASSERT_EQ(created.getCurrentCachePolicy(&v), 0);
    EXPECT_EQ(v, 0x15);
    ASSERT_EQ(created.getDefaultCachePolicy(&v), 0);
    EXPECT_EQ(v, 0x05);
    ASSERT_EQ(created.getPowerPolicy(&v), 0);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(sim.count("0x03020000"), 0u);
}

TEST(VdDataCvfDerived, SizesOfTheLevels)
{
    // RAID 1E over three drives gives 3 x 1000 / 2 = 1500 blocks. RAID 50 loses one drive in each
    // span: 2 x (4 - 1) x 100 = 600 for data and 2 x 100 for parity. RAID 60 loses two of four,
    // leaving 200 and 200. RAID 3 is not supported by the size calculation and returns -1.
    struct Case {
        const char* what;
        int level;
        int drivesPerSpan;
        int spans;
        uint64_t blocks;
        int members;
        int status;
        uint64_t size;
        uint64_t data;
        uint64_t parity;
    } cases[] = {
        {"RAID 1E over 3 drives", 17, 3, 1, 1000, 3, 0, 1500, 1500, 1500},
        {"RAID 50 of two spans of 4", 5, 4, 2, 100, 4, 0, 600, 600, 200},
        {"RAID 60", 6, 4, 1, 100, 4, 0, 200, 200, 200},
        {"RAID 0", 0, 2, 1, 100, 2, 0, 200, 200, 0},
        {"RAID 3", 3, 3, 1, 100, 3, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimController sim(spannedMachine(c.level, c.drivesPerSpan, c.spans, c.members, c.blocks));
        RaidManager* rm = sim.manager();
        ASSERT_EQ(rm->refresh(), 0);
        VirtualDisk* vd = vdAt(rm);
        ASSERT_NE(vd, nullptr);
        uint64_t size = 0, data = 0, parity = 0;
        EXPECT_EQ(vd->getSize(&size), c.status);
        EXPECT_EQ(vd->getDataAndParitySize(&data, &parity), c.status);
        // On failure the output values are not part of the contract checked here, only the status
        // is.
        if (c.status == 0) {
            EXPECT_EQ(size, c.size);
            EXPECT_EQ(data, c.data);
            EXPECT_EQ(parity, c.parity);
        }
        auto* vdData = dynamic_cast<VdDataCvf*>(vd->getData());
        ASSERT_NE(vdData, nullptr);
        uint8_t drivesOfVd = 0;
        // The number of drives does not depend on the level, so RAID 3 answers as well. Two spans
        // of four members give 8.
        ASSERT_EQ(vdData->getNumberOfDrives(&drivesOfVd), 0);
        EXPECT_EQ(drivesOfVd, c.spans * c.members);
    }
}

TEST(VdDataCvfDerived, RaidLevelTextAndTheDriveBasedValues)
{
    // More than one span adds a 0 to the level, so 5 becomes "50" and 0 becomes "00". A single
    // span of RAID 1 reads "10" only with the flag set and more than two drives: four members
    // change, two stay "1".
    struct Case {
        int level;
        int members;
        int spans;
        int treatR1EAsR10;
        const char* text;
    } cases[] = {{1, 2, 1, 0, "1"}, {1, 4, 1, 0, "1"}, {1, 4, 1, 1, "10"}, {1, 2, 1, 1, "1"},
                 {5, 3, 2, 0, "50"}, {0, 2, 2, 0, "00"}, {6, 4, 1, 0, "6"},  {1, 2, 2, 0, "10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SimController sim(
            spannedMachine(c.level, c.members, c.spans, c.members, 100, {{"mfcFields", {{"treatR1EAsR10", c.treatR1EAsR10}}}}));
        RaidManager* rm = sim.manager();
        ASSERT_EQ(rm->refresh(), 0);
        auto* vdData = dynamic_cast<VdDataCvf*>(vdAt(rm)->getData());
        ASSERT_NE(vdData, nullptr);
        // The preset text shows up in the comparison if the call succeeds without writing.
        char text[8] = "?";
        ASSERT_EQ(vdData->getRAIDLvl(text), 0);
        // The manufacturing-data flag counts only as far as the controller answers it.
        Adapter* adapter = nullptr;
        uint8_t treats = 0;
        ASSERT_EQ(rm->getAdapter(&adapter), 0);
        const bool answered = adapter->isTreatR1EAsR10(&treats) == 0 && treats != 0;
        // If the adapter does not answer the flag or answers 0, a case that sets it has to fall
        // back to "1".
        EXPECT_STREQ(text, c.treatR1EAsR10 != 0 && !answered ? "1" : c.text);
        uint16_t blockSize = 0, emulated = 0;
        ASSERT_EQ(vdData->getBlockSizeOfVd(&blockSize), 0);
        EXPECT_EQ(blockSize, 512);
        ASSERT_EQ(vdData->isVdEmulated(&emulated), 0);
        // Drive 0 reports 0 and drive 1 reports 3, so one emulating member decides the value for
        // the whole disk.
        EXPECT_EQ(emulated, 3);
        EXPECT_FALSE(vdData->isFenwaVd()); // rotating drives
    }
}

TEST(VdDataCvfDerived, SecondsSince2000ToDateAndTime)
{
    // The year 2000 has 366 days, so day 366 is the first of 2001 and day 365 is still 31
    // December. January and February's first 28 days make 59, so day 59 is 29 February. The last
    // row is 7734 days and 50829 seconds, which gives 5 March 2021, 14:07:09.
    struct Case {
        uint32_t seconds;
        uint16_t year;
        uint8_t month, day, hour, minute, second;
    } cases[] = {
        {0, 2000, 1, 1, 0, 0, 0},
        {366u * 86400, 2001, 1, 1, 0, 0, 0},
        {59u * 86400, 2000, 2, 29, 0, 0, 0},
        {60u * 86400, 2000, 3, 1, 0, 0, 0},
        {365u * 86400, 2000, 12, 31, 0, 0, 0},
        {(366u + 365u) * 86400 - 1, 2001, 12, 31, 23, 59, 59},
        {668268429u, 2021, 3, 5, 14, 7, 9},
    };
    SimController sim(raid5());
    // The conversion needs no records, so the object is used without a refresh or a read.
    VdDataCvf vd(sim.ctrl(), new VdIdCvf(0, 2, 1));
    for (const Case& c : cases) {
        KrDateTime dt{};
        ASSERT_EQ(vd.secondsToDateTime(c.seconds, &dt), 0);
        EXPECT_EQ(dt.year, c.year) << c.seconds;
        EXPECT_EQ(dt.month, c.month) << c.seconds;
        EXPECT_EQ(dt.day, c.day) << c.seconds;
        EXPECT_EQ(dt.hour, c.hour) << c.seconds;
        EXPECT_EQ(dt.minute, c.minute) << c.seconds;
        EXPECT_EQ(dt.second, c.second) << c.seconds;
    }
}

TEST(VdDataCvfDerived, CreationDateAndTimeTexts)
{
    // Dates are written day first and times on a 12-hour clock: 45005 seconds are 12:30:05 after
    // midnight and read PM, while 300 seconds read 12:05:00 AM. An absent time and one with 0xFF
    // in its top byte succeed with N/A. A time of 0 fails and leaves both buffers as they were.
    struct Case {
        Json created; // absent: no time recorded
        int status;
        const char* date;
        const char* time;
    } cases[] = {
        {668268429u, 0, "05-03-2021", "02:07:09 PM"},
        {45005u, 0, "01-01-2000", "12:30:05 PM"},
        {300u, 0, "01-01-2000", "12:05:00 AM"},
        {Json(), 0, "N/A", "N/A"},
        {0xFF123456u, 0, "N/A", "N/A"},
        {0u, -1, "untouched", "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        Json extra = Json::object();
        // For the absent case the key is left out altogether and not passed on as null.
        if (!c.created.is_null())
            extra["createdTime"] = c.created;
        SimController sim(raid5(extra));
        RaidManager* rm = sim.manager();
        ASSERT_EQ(rm->refresh(), 0);
        char date[kVdDateTimeTextBytes] = "untouched";
        char time[kVdDateTimeTextBytes] = "untouched";
        EXPECT_EQ(vdAt(rm)->getVdCreatedDateTime(date, time), c.status);
        EXPECT_STREQ(date, c.date);
        EXPECT_STREQ(time, c.time);
    }
}

TEST(VdDataCvfDerived, SscdAssociationListIsReadInTwoSteps)
{
    Json m = raid5();
    auto& c = m["controllers"][0];
    // Target 7 is the SSD cache and becomes the second disk in the list, so index 1 finds it. It
    // names the targets 2, 4 and 9 as associated.
    c["lds"].push_back({{"targetId", 7}, {"raidLevel", 0}, {"drivesPerSpan", 1}, {"sscType", 1},
                        {"associations", {2, 4, 9}}, {"spans", Json::array({span(1000, 0, 0)})}});
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    VirtualDisk* cache = vdAt(rm, 1);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->isVdSSCD(), 1);
    EXPECT_EQ(vdAt(rm, 0)->isVdSSCD(), 0);
    sim.clearTrace();
    uint8_t* list = nullptr;
    ASSERT_EQ(cache->getSscdTargetIdsList(&list), 0);
    ASSERT_NE(list, nullptr);
    auto reads = sim.requests("0x03100200");
    // The first request asks for 16 bytes, enough to learn the number of entries, and the second
    // for 48 bytes to fetch the list itself.
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(SimController::mbox(reads[0]), "070000000100000000000000");
    EXPECT_EQ(SimController::length(reads[0]), 16u);
    EXPECT_EQ(SimController::length(reads[1]), 48u);
    // Byte 4 holds the number of associated targets, and their ids follow from byte 11, one byte
    // each.
    EXPECT_EQ(list[4], 3);
    EXPECT_EQ(list[11], 2);
    EXPECT_EQ(list[12], 4);
    EXPECT_EQ(list[13], 9);
    // The buffer comes from new[] and belongs to the caller. It is released before the next call
    // stores another buffer in the same pointer.
    delete[] list;
    // No association: the 16-byte answer alone.
    sim.clearTrace();
    ASSERT_EQ(vdAt(rm, 0)->getSscdTargetIdsList(&list), 0);
    EXPECT_EQ(sim.count("0x03100200"), 1u);
    EXPECT_EQ(list[4], 0);
    delete[] list;
}

} // namespace
} // namespace quovarn::testing
