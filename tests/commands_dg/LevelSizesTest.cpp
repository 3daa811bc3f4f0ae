// Drive-group and array sizes of every RAID level, in /cN/dN show and in the
// topology and missing-drive table of /cN show, for drives of 512-byte and
// of 4096-byte blocks. The expected sizes are worked out by hand: an array
// holds the group's smallest per-drive size times its data drives (all for
// RAID 0, half for RAID 1, all but one for RAID 5, all but two for RAID 6),
// the group the smallest array size times its arrays; blocks count 0.5 KiB
// each for 512-byte drives and 4 KiB each for 4096-byte drives.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#include <sstream>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// 100 GiB per drive: 209715200 blocks of 512 bytes or 26214400 of 4096.
constexpr unsigned long long kBlocks512 = 209715200ull;
constexpr unsigned long long kBlocks4k = 26214400ull;

struct LevelCase {
    const char* name;
    int raidLevel;    // the primary level of the virtual drive
    int arrays;       // spans
    int drivesPerArray;
    const char* groupType; // the virtual drive's type, the group row's "Type"
    const char* arrayType; // the array rows' "Type"
    const char* arraySize; // each array's size
    const char* groupSize;
    bool r1e = false; // the controller shows a RAID 1 group's arrays as one (enhanced RAID 1E)
};

const LevelCase kLevels[] = {
    {"RAID 0", 0, 1, 3, "RAID0", "RAID0", "300.000 GB", "300.000 GB"},
    {"RAID 1", 1, 1, 2, "RAID1", "RAID1", "100.000 GB", "100.000 GB"},
    {"RAID 5", 5, 1, 4, "RAID5", "RAID5", "300.000 GB", "300.000 GB"},
    {"RAID 6", 6, 1, 5, "RAID6", "RAID6", "300.000 GB", "300.000 GB"},
    {"RAID 10", 1, 2, 2, "RAID10", "RAID1", "100.000 GB", "200.000 GB"},
    {"RAID 50", 5, 2, 3, "RAID50", "RAID5", "200.000 GB", "400.000 GB"},
    {"RAID 60", 6, 2, 5, "RAID60", "RAID6", "300.000 GB", "600.000 GB"},
    // One array row of the group's size, numbered 0.
    {"RAID 10 with enhanced RAID 1E", 1, 2, 2, "RAID10", "RAID1", "200.000 GB", "200.000 GB", true},
};

class LevelSizes : public test::VdPdRun {
protected:
    // One drive group of the level on drives of the block size; the drive
    // at missingRow of the first array is missing when it is not -1.
    void describe(const LevelCase& c, int blockSize, int missingRow = -1)
    {
        const unsigned long long perDrive = blockSize == 4096 ? kBlocks4k : kBlocks512;
        OJson drives = OJson::array();
        OJson arrays = OJson::array();
        OJson spans = OJson::array();
        int id = 0;
        for (int a = 0; a < c.arrays; ++a) {
            OJson members = OJson::array();
            for (int j = 0; j < c.drivesPerArray; ++j, ++id) {
                if (a == 0 && j == missingRow) {
                    members.push_back(65535);
                    continue;
                }
                OJson d = test::vdpdDrive(id, id, "Onln");
                d["blockSize"] = blockSize;
                d["rawBlocks"] = perDrive + 1048576;
                drives.push_back(d);
                members.push_back(id);
            }
            arrays.push_back({{"ref", a}, {"blocksPerDrive", perDrive}, {"members", members}});
            spans.push_back({{"startBlock", 0}, {"blocks", perDrive}, {"arrayRef", a}});
        }
        OJson ld = test::vdpdLd(0, 0, c.raidLevel, c.drivesPerArray, "lv");
        ld["spans"] = spans;
        controller["drives"] = drives;
        controller["arrays"] = arrays;
        controller["lds"] = OJson::array({ld});
        controller["spares"] = OJson::array();
        controller["info"]["adpOp2UnevenSpans"] = c.r1e ? 1 : 0;
    }

    static int arrayRowsOf(const LevelCase& c) { return c.r1e ? 1 : c.arrays; }

    // The group and array rows of a TOPOLOGY table.
    static void expectSizes(const OJson& rows, const LevelCase& c, const std::string& where)
    {
        ASSERT_TRUE(rows.is_array()) << where;
        int arrayRows = 0;
        for (const auto& row : rows) {
            if (row["Arr"] == "-" && row["Type"] != "DRIVE") {
                EXPECT_EQ(row["Type"], c.groupType) << where << row;
                EXPECT_EQ(row["Size"], c.groupSize) << where << row;
            } else if (row["Type"] != "DRIVE") {
                EXPECT_EQ(row["Arr"], arrayRows) << where << row;
                EXPECT_EQ(row["Type"], c.arrayType) << where << row;
                EXPECT_EQ(row["Size"], c.arraySize) << where << row;
                ++arrayRows;
            }
        }
        EXPECT_EQ(arrayRows, arrayRowsOf(c)) << where;
        EXPECT_EQ(rows.size(), size_t(1 + arrayRowsOf(c) + c.arrays * c.drivesPerArray)) << where;
    }

    // The text table's rows of the group ("0 -") and its arrays ("0 N"):
    // their type and size columns.
    static std::vector<std::string> textRows(const std::string& out)
    {
        std::vector<std::string> v;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream cells(line);
            std::string dg, arr, row, eid, did, type, state, bt, number, unit;
            if (!(cells >> dg >> arr >> row >> eid >> did >> type >> state >> bt >> number >> unit))
                continue;
            if (dg == "0" && type.rfind("RAID", 0) == 0)
                v.push_back(arr + " " + type + " " + number + " " + unit);
        }
        return v;
    }

    static std::vector<std::string> expectedTextRows(const LevelCase& c)
    {
        std::vector<std::string> v = {std::string("- ") + c.groupType + " " + c.groupSize};
        for (int a = 0; a < arrayRowsOf(c); ++a)
            v.push_back(std::to_string(a) + " " + c.arrayType + " " + c.arraySize);
        return v;
    }

    static std::string label(const LevelCase& c, int blockSize)
    {
        return std::string(c.name) + ", " + std::to_string(blockSize) + "-byte blocks: ";
    }
};

TEST_F(LevelSizes, DriveGroupShowGivesTheSizesOfEveryLevel)
{
    for (const LevelCase& c : kLevels)
        for (int blockSize : {512, 4096}) {
            describe(c, blockSize);
            const std::string where = label(c, blockSize);
            RunResult r = cmd({"/c0/d0", "show", "J"});
            ASSERT_EQ(r.exitStatus, 0) << where << r.out << r.err;
            expectSizes(doc(r)["Response Data"]["Response Data"]["TOPOLOGY"], c, where);

            r = again({"/c0/d0", "show"});
            ASSERT_EQ(r.exitStatus, 0) << where << r.out;
            EXPECT_EQ(textRows(r.out), expectedTextRows(c)) << where << r.out;
        }
}

TEST_F(LevelSizes, ControllerSummaryTopologyGivesTheSizesOfEveryLevel)
{
    for (const LevelCase& c : kLevels)
        for (int blockSize : {512, 4096}) {
            describe(c, blockSize);
            const std::string where = label(c, blockSize);
            RunResult r = cmd({"/c0", "show", "J"});
            ASSERT_EQ(r.exitStatus, 0) << where << r.out << r.err;
            const OJson data = doc(r)["Response Data"];
            EXPECT_EQ(data["Drive Groups"], 1) << where;
            expectSizes(data["TOPOLOGY"], c, where);
            EXPECT_FALSE(data.contains("Missing Drives")) << where;

            r = again({"/c0", "show"});
            ASSERT_EQ(r.exitStatus, 0) << where << r.out;
            EXPECT_EQ(textRows(r.out), expectedTextRows(c)) << where << r.out;
        }
}

// A missing drive of the first array: its topology row and the summary's
// missing-drive table both give the per-drive size, 100 GB, in the block
// size of the array's drives (a 4096-byte array read as 512-byte blocks
// would give 12.500 GB).
TEST_F(LevelSizes, MissingDrivesShowThePerDriveSizeInTheArraysBlocks)
{
    for (const LevelCase& c : kLevels)
        for (int blockSize : {512, 4096}) {
            const int missingRow = c.drivesPerArray - 1;
            describe(c, blockSize, missingRow);
            const std::string where = label(c, blockSize);
            RunResult r = cmd({"/c0", "show", "J"});
            ASSERT_EQ(r.exitStatus, 0) << where << r.out << r.err;
            const OJson data = doc(r)["Response Data"];
            EXPECT_EQ(data["Missing Drives Count"], 1) << where;
            EXPECT_EQ(data["Missing Drives"],
                      OJson::array({{{"Array", 0}, {"Row", missingRow}, {"Size", "100.000 GB"}}}))
                << where << data["Missing Drives"];
            int missing = 0;
            for (const auto& row : data["TOPOLOGY"])
                if (row["State"] == "Msng") {
                    EXPECT_EQ(row["Row"], missingRow) << where << row;
                    EXPECT_EQ(row["Size"], "100.000 GB") << where << row;
                    ++missing;
                }
            EXPECT_EQ(missing, 1) << where;

            r = again({"/c0", "show"});
            ASSERT_EQ(r.exitStatus, 0) << where << r.out;
            EXPECT_NE(r.out.find("Missing Drives Count = 1\n"), std::string::npos) << where << r.out;
            std::istringstream lines(r.out);
            int textRows = 0;
            for (std::string line; std::getline(lines, line);) {
                std::istringstream cells(line);
                std::string array, row, number, unit, rest;
                if (cells >> array >> row >> number >> unit && !(cells >> rest) && array == "0" &&
                    row == std::to_string(missingRow)) {
                    EXPECT_EQ(number + " " + unit, "100.000 GB") << where << line;
                    ++textRows;
                }
            }
            EXPECT_EQ(textRows, 1) << where << r.out;
        }
}

} // namespace
} // namespace quovarn

#endif
