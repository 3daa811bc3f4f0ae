// Disk groups against the simulated firmware: sizes, free space and the
// TOPOLOGY rows of RAID 5, RAID 10 (with and without enhanced RAID 1E), a
// missing drive, two virtual drives on one array, a dedicated spare and a
// foreign group; legacy and extended array records give the same rows.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/VirtualDisk.h"
#include "runtime/json/Elements.h"
#include "runtime/messages/Messages.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

// Compares the text of each row that DiskGroup::getTopology returns with rows assembled by hand. A
// test describes a machine in JSON, SimController serves it, refresh reads the configuration, and
// topology() turns the resulting rows into strings through rowText. Expected rows are Row values
// collected in a Table, and each one starts as a copy of an earlier row, because cells that the
// next row doesn't set carry over from the one before. The column names below tie both sides
// together: rowText checks member names against them, and Row::text prints them.
const char* const kColumns[] = {"DG",   "Arr", "Row", "EID:Slot", "DID", "Type", "State",  "BT",
                                "Size", "PDC", "PI",  "SED",      "LW3", "FSpace", "TR"};

// Turns a value of whatever JSON type into its text, for the actual rows and for the expected
// cells taken from drive and virtual drive tables, so both sides are formatted alike.
std::string cell(const json::UnknownElement& e)
{
    json::UnknownElement::const_toStringVisitor v;
    e.Accept(v);
    return v.text;
}

// A row as "DG=0|Arr=-|...", checking that it has exactly the 15 members in column order.
std::string rowText(const json::Object& row)
{
    std::string out;
    size_t i = 0;
    for (const auto& member : row) {
        EXPECT_LT(i, 15u);
        // EXPECT_LT doesn't stop the loop, so this guard keeps a row with too many members from
        // reading past the end of kColumns.
        if (i < 15) {
            EXPECT_EQ(member.name, kColumns[i]);
        }
        out += (i == 0 ? "" : "|") + member.name + "=" + cell(member.element);
        ++i;
    }
    // Catches a row that is too short: with 14 matching members the loop reports nothing, but i
    // ends at 14.
    EXPECT_EQ(i, 15u);
    return out;
}

// index is the number that the DG column shows, not a position in the group list: the RAID 5 test
// passes 3 for the first group and expects "DG=3".
std::vector<std::string> topology(DiskGroup* dg, uint8_t index = 0, bool sscdOnly = false, bool foreign = false)
{
    json::Array rows;
    dg->getTopology(&rows, index, sscdOnly, foreign);
    std::vector<std::string> out;
    for (const auto& row : rows)
        out.push_back(rowText(static_cast<const json::Object&>(row)));
    return out;
}

// The expected row: 15 cells in column order.
struct Row {
    // Indexes used throughout the tests: 0 DG, 1 Arr, 2 Row, 3 EID:Slot, 4 DID, 5 Type, 6 State, 7
    // BT, 8 Size, 9 PDC, 10 PI, 11 SED, 12 LW3, 13 FSpace, 14 TR. A change to the order of
    // kColumns shifts all of them.
    std::string c[15];
    std::string text() const
    {
        std::string out;
        for (int i = 0; i < 15; ++i)
            out += (i == 0 ? "" : "|") + std::string(kColumns[i]) + "=" + c[i];
        return out;
    }
};

// The drive row a present drive gets: its drive-table cells ("EID:Slt",
// "DID", "State", "Size") and the group's drive columns; none when the
// drive's table row cannot be built.
std::optional<Row> driveRow(Row previous, PhysicalDevice* pd, const std::string& rowNo, const char* bt = "N")
{
    json::Object pdRow;
    if (pd->PdInfo(pdRow) != 0)
        return std::nullopt;
    bool foreign = false;
    pd->doesPdContainFrnCfg(&foreign);
    // DG, Arr, PDC, PI, SED, LW3 and TR are not set below, so they come from the previous row. The
    // caller must therefore pass the row that really precedes this drive.
    Row r = previous;
    r.c[2] = rowNo;
    // The drive table calls this column "EID:Slt", while the topology calls it "EID:Slot"; the
    // lookup needs the drive table's spelling.
    r.c[3] = cell(pdRow["EID:Slt"]);
    r.c[4] = cell(pdRow["DID"]);
    r.c[5] = "DRIVE";
    // A foreign configuration on the drive hides its own state, whatever that state is.
    r.c[6] = foreign ? "Frgn" : cell(pdRow["State"]);
    r.c[7] = bt;
    r.c[8] = cell(pdRow["Size"]);
    r.c[13] = "-";
    return r;
}

// Collects the expected rows as text. The overload for an optional Row skips an empty one, so a
// drive whose table row can't be built is expected to have no topology row either.
struct Table {
    std::vector<std::string> rows;
    void add(const Row& r) { rows.push_back(r.text()); }
    void add(const std::optional<Row>& r)
    {
        if (r)
            rows.push_back(r->text());
    }
};

// blocks counts the share on one drive, not the usable size: 1000 blocks on a three-drive RAID 5
// give a virtual drive of 2000. ref must match the "ref" of an array, which is not its position in
// the list.
Json span(uint64_t start, uint64_t blocks, int ref)
{
    return Json{{"startBlock", start}, {"blocks", blocks}, {"arrayRef", ref}};
}

// The one virtual drive takes all 1000 blocks per drive of its array, so the group has no free
// space. Tests change a copy of this description before they start the simulator.
Json raid5Machine()
{
    return machineWith(
        {{"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln"), drive(2, 2, "Onln")})},
         {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 1000}, {"members", {0, 1, 2}}}})},
         {"lds", Json::array({{{"targetId", 0}, {"raidLevel", 5}, {"drivesPerSpan", 3},
                               {"spans", Json::array({span(0, 1000, 0)})}}})}});
}

// lastDrive is the second member of array 0; the tests pass 0xFFFF there for a missing drive.
// Array 1 lists drive 2 before drive 1, so rows sorted by device ID instead of member order would
// fail the comparison.
Json raid10Machine(bool enhancedR1E, bool extended, uint16_t lastDrive = 3)
{
    Json info = {{"adpOp2UnevenSpans", enhancedR1E ? 1 : 0}};
    // Both fields are set together; with them the configuration read returns 544-byte array
    // records instead of 288-byte ones.
    if (extended) {
        info["adpOp4CtrlInfoExt"] = 1;
        info["adpOp5KrArrayExt"] = 1;
    }
    return machineWith(
        {{"info", info},
         {"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln"), drive(2, 2, "Onln"), drive(3, 3, "Onln")})},
         {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 1000}, {"members", {0, lastDrive}}},
                                 {{"ref", 1}, {"blocksPerDrive", 1000}, {"members", {2, 1}}}})},
         {"lds", Json::array({{{"targetId", 0}, {"raidLevel", 1}, {"secondaryLevel", 3}, {"drivesPerSpan", 2},
                               {"spans", Json::array({span(0, 1000, 0), span(0, 1000, 1)})}}})}});
}

DiskGroup* group(RaidManager* rm, uint16_t index = 0)
{
    ArrayList<DiskGroup*>* dgs = nullptr;
    // The checks run from left to right, so the list is not touched when the call fails or leaves
    // it null. An index past the end also gives nullptr, which callers must test for.
    if (rm->getDiskGroupList(&dgs) != 0 || dgs == nullptr || index >= dgs->getCount())
        return nullptr;
    return dgs->get(index);
}

// Group row cells that come from the first virtual drive's list row.
Row groupRow(VirtualDisk* vd0, const std::string& dg, const std::string& size, const char* fspace)
{
    // vd0 must not be null, although firstVd returns null when there is no virtual drive.
    json::Object vdRow;
    vd0->getVdInfo(&vdRow);
    // The literal cells suit a group with default policies and no running task. A test that
    // expects otherwise overwrites them, as the background task test does with BT.
    return Row{{dg, "-", "-", "-", "-", cell(vdRow["TYPE"]), cell(vdRow["State"]), "N", size, "dflt", "N", "N", "dflt",
                fspace, "N"}};
}

// Gives null both when the list can't be read and when it is empty.
VirtualDisk* firstVd(RaidManager* rm)
{
    ArrayList<VirtualDisk*>* vds = nullptr;
    return rm->getVdList(&vds) == 0 && vds->getCount() > 0 ? vds->get(0) : nullptr;
}

TEST(Topology, Raid5GroupArrayAndDrives)
{
    SimController sim(raid5Machine());
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    DiskGroup* dg = group(rm);
    ASSERT_NE(dg, nullptr);
    // 1000 blocks per drive, two data drives: 2000 blocks, shown in KiB.
    EXPECT_EQ(dg->getMinArraySize(), 1000u);
    EXPECT_EQ(dg->getArraySize(0), 2000u);
    EXPECT_EQ(dg->getSize(), 2000u);
    EXPECT_EQ(dg->getFreeSpace(), 0u);
    EXPECT_EQ(dg->getSpanSummary(), "Number of Spans: 1\n");

    Table t;
    // 2000 blocks of 512 bytes are 1,024,000 bytes, or 1000 KB.
    Row g = groupRow(firstVd(rm), "3", "1000 KB", "N");
    t.add(g);
    // With a single array the array row repeats the group's size and free-space cells, so just
    // Arr, Type and State change.
    Row a = g;
    a.c[1] = "0";
    a.c[5] = "RAID5";
    a.c[6] = "Optl";
    t.add(a);
    for (uint16_t j = 0; j < 3; ++j)
        t.add(driveRow(a, rm->getPd(j), std::to_string(j)));
    EXPECT_EQ(topology(dg, 3), t.rows);
    // The first virtual drive is no SSD-cache drive: nothing for the SSD-cache table.
    EXPECT_TRUE(topology(dg, 3, true).empty());
}

TEST(Topology, BackgroundTaskColumnOfTheGroupAndOfEachDrive)
{
    // A consistency check runs on the VD, a rebuild bit is set on drive 1.
    Json m = raid5Machine();
    // c refers into m, so these edits change the machine itself. They must come before
    // SimController is built, since its constructor converts the JSON into the simulated machine.
    Json& c = m["controllers"][0];
    c["lds"][0]["progress"] = {{"cc", {{"progress", 100}}}};
    c["drives"][1]["progress"] = "01" + std::string(62, '0');
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    DiskGroup* dg = group(rm);
    ASSERT_NE(dg, nullptr);

    Table t;
    Row g = groupRow(firstVd(rm), "0", "1000 KB", "N");
    g.c[7] = "Y";
    t.add(g);
    Row a = g; // the array row keeps the group's BT
    a.c[1] = "0";
    a.c[5] = "RAID5";
    a.c[6] = "Optl";
    t.add(a);
    // BT is decided for each drive on its own: drives 0 and 2 show "N" although the array row
    // above them shows "Y".
    for (uint16_t j = 0; j < 3; ++j)
        t.add(driveRow(a, rm->getPd(j), std::to_string(j), j == 1 ? "Y" : "N"));
    EXPECT_EQ(topology(dg, 0), t.rows);
}

TEST(Topology, Raid10RowsRestartPerArrayOrRunOnUnderEnhancedRaid1E)
{
    for (bool r1e : {false, true}) {
        SCOPED_TRACE(r1e ? "enhanced RAID 1E" : "plain RAID 10");
        // Built inside the loop so that its destructor releases the RaidManager objects before the
        // next machine is installed.
        SimController sim(raid10Machine(r1e, false));
        RaidManager* rm = sim.manager();
        ASSERT_EQ(rm->refresh(), 0);
        DiskGroup* dg = group(rm);
        ASSERT_NE(dg, nullptr);
        ASSERT_EQ(dg->getArrayCount(), 2);
        EXPECT_EQ(dg->getArraySize(1), 1000u); // two drives count as one
        EXPECT_EQ(dg->getSize(), 2000u);

        Table t;
        Row g = groupRow(firstVd(rm), "0", "1000 KB", "N");
        t.add(g);
        Row a = g;
        const uint16_t members[2][2] = {{0, 3}, {2, 1}};
        // Under enhanced RAID 1E the row numbers run 0, 1, 2, 3 across both arrays; otherwise they
        // are 0, 1 and again 0, 1.
        unsigned position = 0;
        for (int k = 0; k < 2; ++k) {
            a.c[1] = r1e ? "0" : std::to_string(k);
            // In the second round a holds the last drive row of the first array, so its row, slot
            // and device cells have to become dashes again.
            a.c[2] = a.c[3] = a.c[4] = "-";
            a.c[5] = "RAID1";
            a.c[6] = "Optl";
            // Each array has 1000 usable blocks, which is 500 KB. Under enhanced RAID 1E the
            // single array row keeps the 1000 KB of the whole group.
            if (!r1e)
                a.c[8] = "500 KB";
            a.c[13] = "N";
            // Enhanced RAID 1E shows one array row for both arrays. In the second round a is still
            // updated, but serves just as the base for the drive rows.
            if (!r1e || k == 0)
                t.add(a);
            for (int j = 0; j < 2; ++j, ++position) {
                auto d = driveRow(a, rm->getPd(members[k][j]), std::to_string(r1e ? position : j));
                t.add(d);
                if (d)
                    a = *d;
            }
        }
        EXPECT_EQ(topology(dg), t.rows);
    }
}

TEST(Topology, LegacyAndExtendedArrayRecordsGiveTheSameRows)
{
    std::vector<std::string> rows[2];
    for (int extended = 0; extended < 2; ++extended) {
        // The missing member makes the comparison cover a drive slot without a drive in both
        // record formats.
        SimController sim(raid10Machine(false, extended != 0, 0xFFFF));
        RaidManager* rm = sim.manager();
        ASSERT_EQ(rm->refresh(), 0);
        ASSERT_NE(group(rm), nullptr);
        rows[extended] = topology(group(rm));
        // The full read holds two 288-byte or two 544-byte array records and one LD record.
        auto reads = sim.requests("0x04010000");
        ASSERT_EQ(reads.size(), 2u);
        // That is 32 + 1088 + 256 = 1376 bytes with extended records and 32 + 576 + 256 = 864 with
        // legacy ones. The length proves that the intended format was really read; equal rows
        // alone wouldn't.
        EXPECT_EQ(SimController::length(reads[1]), extended != 0 ? 32u + 2 * 544 + 256 : 32u + 2 * 288 + 256);
    }
    // Without a minimum, two empty results would count as equal.
    EXPECT_GE(rows[0].size(), 4u); // at least the group, two arrays and the missing drive
    EXPECT_EQ(rows[0], rows[1]);
}

TEST(Topology, MissingDriveShowsDashesAndTheSmallestArraySize)
{
    SimController sim(raid10Machine(false, false, 0xFFFF));
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    DiskGroup* dg = group(rm);
    ASSERT_NE(dg, nullptr);
    Table t;
    Row g = groupRow(firstVd(rm), "0", "1000 KB", "N");
    t.add(g);
    Row a = g;
    a.c[1] = "0";
    a.c[5] = "RAID1";
    a.c[6] = "Optl";
    a.c[8] = "500 KB";
    t.add(a);
    auto d0 = driveRow(a, rm->getPd(uint16_t(0)), "0");
    t.add(d0);
    // The missing drive: its size is the smallest array size of the group.
    Row missing = d0 ? *d0 : a;
    // Arr still holds "0" from the row before, as the missing drive belongs to the first array.
    missing.c[2] = "1";
    missing.c[3] = missing.c[4] = "-";
    missing.c[5] = "DRIVE";
    missing.c[6] = "Msng";
    missing.c[7] = missing.c[9] = missing.c[10] = missing.c[11] = missing.c[12] = "-";
    missing.c[8] = "500 KB";
    missing.c[13] = "-";
    t.add(missing);
    // The next array row keeps the dashes of the missing drive.
    Row a1 = missing;
    // BT and PDC to LW3 stay "-" here, and Size stays "500 KB", which is also the size of this
    // second array.
    a1.c[1] = "1";
    a1.c[2] = "-";
    a1.c[5] = "RAID1";
    a1.c[6] = "Optl";
    a1.c[13] = "N";
    t.add(a1);
    // Drive rows take "PDC", "PI", "SED" and "LW3" from the group again.
    Row beforeDrives = a1;
    for (int c = 9; c <= 12; ++c)
        beforeDrives.c[c] = g.c[c];
    // driveRow sets BT itself, so the dash left by the missing drive ends here without being
    // reset.
    auto d2 = driveRow(beforeDrives, rm->getPd(uint16_t(2)), "0");
    t.add(d2);
    t.add(driveRow(d2 ? *d2 : beforeDrives, rm->getPd(uint16_t(1)), "1"));
    EXPECT_EQ(topology(dg), t.rows);
}

TEST(Topology, ArrayWithoutARecordShowsOneMisngRow)
{
    Json m = raid10Machine(false, false);
    m["controllers"][0]["lds"][0]["spans"][1]["arrayRef"] = 9; // no such array record
    SimController sim(m);
    RaidManager* rm = sim.manager();
    // refresh reports the drive-list read of the last array, which has no record.
    EXPECT_EQ(rm->refresh(), -1);
    // The failed refresh still leaves a usable group list, and the group counts both arrays that
    // the virtual drive's spans name.
    DiskGroup* dg = group(rm);
    ASSERT_NE(dg, nullptr);
    ASSERT_EQ(dg->getArrayCount(), 2);
    EXPECT_TRUE(dg->isArrayMissing(1));
    EXPECT_EQ(dg->getSize(), 2000u); // the present array's size, counted for both
    std::vector<std::string> rows = topology(dg);
    // At least the group and two array rows; the number of drive rows between them depends on
    // which drive table rows can be built.
    ASSERT_GE(rows.size(), 3u);
    Row g = groupRow(firstVd(rm), "0", "1000 KB", "N");
    EXPECT_EQ(rows[0], g.text());
    // The last row is the array without a record: no drive rows follow it.
    const std::string& last = rows.back();
    EXPECT_NE(last.find("DG=0|Arr=1|Row=-|EID:Slot=-|DID=-|Type=RAID1|State=Misng|"), std::string::npos) << last;
    EXPECT_NE(last.find("|Size=0 KB|"), std::string::npos) << last;
    EXPECT_NE(last.find("|FSpace=N|"), std::string::npos) << last;
}

TEST(Topology, TwoVirtualDrivesOnOneArrayShareOneGroupWithFreeSpace)
{
    Json m = machineWith(
        {{"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln"), drive(2, 2, "Onln")})},
         {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 2000}, {"members", {0, 1, 2}}}})},
         {"lds", Json::array({{{"targetId", 0}, {"raidLevel", 5}, {"drivesPerSpan", 3},
                               {"spans", Json::array({span(0, 500, 0)})}},
                              {{"targetId", 1}, {"raidLevel", 5}, {"drivesPerSpan", 3},
                               {"spans", Json::array({span(500, 500, 0)})}}})}});
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    ArrayList<DiskGroup*>* dgs = nullptr;
    ASSERT_EQ(rm->getDiskGroupList(&dgs), 0);
    // Groups follow the arrays, not the virtual drives: two drives on the same array must not
    // yield two groups.
    ASSERT_EQ(dgs->getCount(), 1);
    DiskGroup* dg = dgs->get(0);
    // Shares of 500 blocks each from block 0, then 1000 free blocks per drive.
    EXPECT_EQ(dg->getArrayFreeSpace(0), 2000u);
    std::vector<std::string> rows = topology(dg);
    ASSERT_GE(rows.size(), 2u);
    // The size covers the whole array, not the virtual drives on it: 2000 blocks on each of two
    // data drives are 4000 blocks, or 2000 KB, and 2000 / 1024 = 1.953 MB. The free half turns
    // FSpace to "Y".
    Row g = groupRow(firstVd(rm), "0", "1.953 MB", "Y");
    EXPECT_EQ(rows[0], g.text());
    Row a = g;
    a.c[1] = "0";
    a.c[5] = "RAID5";
    a.c[6] = "Optl";
    EXPECT_EQ(rows[1], a.text());
}

TEST(Topology, DedicatedSpareIsTheLastRowAndForeignGroupsSayFrgn)
{
    Json m = raid5Machine();
    auto& c = m["controllers"][0];
    c["drives"].push_back(drive(3, 3, "HSP"));
    c["drives"].back()["disabledForRemoval"] = 1;
    // This marks one drive of an otherwise own group, so its row says "Frgn" in both passes below.
    c["drives"][1]["foreign"] = true;
    c["spares"] = Json::array({{{"deviceId", 3}, {"type", 1}, {"arrays", {0}}}});
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_EQ(rm->refresh(), 0);
    DiskGroup* dg = group(rm);
    ASSERT_NE(dg, nullptr);
    // Both passes render the same group after a single refresh; the difference comes from the
    // argument to getTopology alone.
    for (bool foreign : {false, true}) {
        SCOPED_TRACE(foreign ? "foreign" : "own");
        Table t;
        Row g = groupRow(firstVd(rm), "0", "1000 KB", "N");
        if (foreign)
            g.c[6] = "Frgn";
        t.add(g);
        Row a = g;
        a.c[1] = "0";
        a.c[5] = "RAID5";
        a.c[6] = foreign ? "Frgn" : "Optl";
        t.add(a);
        Row last = a;
        for (uint16_t j = 0; j < 3; ++j) {
            // The foreign argument does not reach the drive rows: drives 0 and 2 keep their own
            // state even in the foreign pass, unlike the group, the array and the spare.
            auto d = driveRow(last, rm->getPd(j), std::to_string(j));
            t.add(d);
            if (d)
                last = *d;
        }
        json::Object pdRow;
        PhysicalDevice* spare = rm->getPd(uint16_t(3));
        if (spare->PdInfo(pdRow) == 0) {
            Row s = last;
            // A spare belongs to no array row, so Arr and Row are dashes as well, and just DG is
            // left from the row before.
            s.c[1] = s.c[2] = s.c[7] = s.c[9] = s.c[10] = s.c[11] = s.c[12] = s.c[13] = "-";
            s.c[3] = cell(pdRow["EID:Slt"]);
            s.c[4] = cell(pdRow["DID"]);
            s.c[5] = "DRIVE";
            s.c[6] = foreign ? "Frgn" : "DHS";
            s.c[8] = cell(pdRow["Size"]);
            s.c[14] = "Y"; // disabled for removal
            t.add(s);
        }
        EXPECT_EQ(topology(dg, 0, false, foreign), t.rows);
    }
    // The answer comes from drive 1, not from the flag passed to getTopology. The same drive
    // doesn't keep the virtual drives from counting as optimal.
    bool frn = false;
    ASSERT_EQ(dg->doesContainFrnCfg(&frn), 0);
    EXPECT_TRUE(frn);
    bool optimal = false;
    ASSERT_EQ(dg->areAllVdsOptimal(&optimal), 0);
    EXPECT_TRUE(optimal);
}

TEST(Topology, TextsOfThePoliciesAndTheLegend)
{
    struct Case {
        uint8_t code;
        const char* power;
        const char* cache;
    } cases[] = {{0, "dflt", "dflt"}, {1, "auto", "enbl"}, {2, "max", "dsbl"},
                 {3, "dflt", "dsbl"}, {6, "maxnchc", "dsbl"}, {254, "none", "dsbl"}};
    for (const Case& c : cases) {
        EXPECT_EQ(DiskGroup::getPowerPolicyText(c.code), c.power) << int(c.code);
        EXPECT_EQ(DiskGroup::getDiskCachePolicyText(c.code), c.cache) << int(c.code);
    }
    Resource::getInstance()->setPersonality(0);
    EXPECT_EQ(DiskGroup::getTopologyLegend(),
              "DG=Disk Group Index|Arr=Array Index|Row=Row Index|EID=Enclosure Device ID\n"
              "DID=Device ID|Type=Drive or RAID Type|Onln=Online|Rbld=Rebuild|Optl=Optimal\n"
              "Dgrd=Degraded|Pdgd=Partially degraded|Offln=Offline|BT=Background Task Active\n"
              "PDC=PD Cache|PI=Protection Info|SED=Self Encrypting Drive|Frgn=Foreign\n"
              "LW3=Lullwave 3|dflt=Default|Msng=Missing|FSpace=Free Space Present\n"
              "TR=Transport Ready\n");
    Resource::getInstance()->setPersonality(3);
    EXPECT_EQ(DiskGroup::getTopologyLegend(),
              "DG=Array|VD=Logical Drive|Slot=Drive Bay No|Span=Span Index|Row=Row Index|EID=Enclosure Device ID\n"
              "DID=Device ID|Type=Physical Drive or RAID Type|Onln=Online|Rbld=Rebuild|Optl=Optimal|Dgrd=Degraded\n"
              "Pdgd=Partially degraded|Offln=Offline|BT=Background Task Active\n"
              "PDC=Drive Cache|PI=Data Integrity Info|SED=Self Encrypting Drive|Frgn=Foreign\n"
              "LW3=Lullwave 3|dflt=Default|Msng=Missing|FSpace=Free Space Present\n"
              "TR=Transport Ready\n");
    // Resource is shared by the whole process, so the vocabulary has to go back to 0 for the tests
    // that run later.
    Resource::getInstance()->setPersonality(0);
}

TEST(Topology, FourKibBlocksAndTheOemVocabularyChangeTheSizeTexts)
{
    Json m = raid5Machine();
    for (auto& d : m["controllers"][0]["drives"])
        d["blockSizeField"] = 4096;
    for (int oem : {0, 3}) {
        SCOPED_TRACE(oem);
        SimController sim(m);
        RaidManager* rm = sim.manager();
        ASSERT_EQ(rm->refresh(), 0);
        Resource::getInstance()->setPersonality(oem);
        std::vector<std::string> rows = topology(group(rm));
        // Restored before the next ASSERT, which would leave the test on failure and hand the
        // changed vocabulary to later tests.
        Resource::getInstance()->setPersonality(0);
        ASSERT_GE(rows.size(), 2u);
        // 2000 blocks of 4096 bytes: 8000 KiB.
        const char* size = oem == 3 ? "Size=7.812 MiB" : "Size=7.812 MB";
        EXPECT_NE(rows[0].find(size), std::string::npos) << rows[0];
        EXPECT_NE(rows[1].find(size), std::string::npos) << rows[1];
    }
}

} // namespace
} // namespace quovarn::testing
