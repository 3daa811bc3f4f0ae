// An enclosure at the capacity of its list, every bay holding a drive: 255
// bays in the legacy enclosure list (8-bit slot and drive counts), 256 in
// the extended one (the 8-bit slot numbers of the drive list). The
// enclosure's row counts them all, and the drives of the first and the
// last bay are shown, alone and in the tables of every drive, by every
// road that reads the enclosure and its slots.

#include "tests/commands_enclosure/EnclMachine.h"

#include <gtest/gtest.h>

#include <cstdio>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::Json;
using test::RunResult;

struct Capacity {
    const char* list;
    int extended; // the controller's extended enclosure list bit
    int bays;
};
const Capacity kCapacities[] = {{"legacy list", 0, 255}, {"extended list", 1, 256}};

// The device id of the drive in a bay: the bay number, past the
// enclosure's own id 252.
int deviceIdOf(int bay) { return bay < 252 ? bay : bay + 1; }

std::string sasOf(int bay)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x5fffff2000a1%04x", bay);
    return text;
}

// The product text of the drive in a bay, as the drive tables show it
// (16 characters).
std::string modelOf(int bay)
{
    std::string text = "P" + std::to_string(bay);
    return text + std::string(16 - text.size(), ' ');
}

class FullEnclosure : public test::EnclMachine {
protected:
    void fill(const Capacity& c)
    {
        ctrl["info"]["adpOp2ExtEnclosure"] = c.extended;
        ctrl["enclosures"] = Json::array({{{"deviceId", 252}, {"index", 1}, {"slots", c.bays}, {"product", "Full"},
                                           {"sasAddress", "0x5fffff1000a0b0fc"}}});
        ctrl["drives"] = Json::array();
        for (int bay = 0; bay < c.bays; ++bay) {
            Json d = test::enclDrive(deviceIdOf(bay), 252, bay, sasOf(bay));
            d["product"] = modelOf(bay);
            ctrl["drives"].push_back(d);
        }
    }
    static std::vector<std::string> driveColumn(const Json& rows, const char* column)
    {
        std::vector<std::string> v;
        for (const Json& row : rows)
            v.push_back(row[column].is_string() ? row[column].get<std::string>() : row[column].dump());
        return v;
    }
};

TEST_F(FullEnclosure, TheEnclosureRowCountsEveryBay)
{
    for (const Capacity& c : kCapacities) {
        SCOPED_TRACE(c.list);
        fill(c);
        RunResult r = runCmd({"/c0/e252", "show", "J"});
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        const Json rows = document(r)["Response Data"]["Properties"];
        ASSERT_EQ(rows.size(), 1u) << r.out;
        EXPECT_EQ(rows[0]["EID"], 252);
        EXPECT_EQ(rows[0]["Slots"], c.bays);
        EXPECT_EQ(rows[0]["PD"], c.bays);

        r = again({"/c0/eall", "show"});
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        char line[80];
        std::snprintf(line, sizeof line, "\n252 OK      %3d %3d  0    0   0    0   0       Full ", c.bays, c.bays);
        EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
    }
}

TEST_F(FullEnclosure, TheFirstAndTheLastBayAreShownByEveryDriveRoad)
{
    for (const Capacity& c : kCapacities) {
        SCOPED_TRACE(c.list);
        fill(c);
        const int last = c.bays - 1;
        const std::string lastSlot = "252:" + std::to_string(last);
        const std::string lastId = std::to_string(deviceIdOf(last));
        // The drive tables of every drive, of the enclosure's drives.
        for (const char* path : {"/c0/eall/sall", "/c0/e252/sall"}) {
            SCOPED_TRACE(path);
            RunResult r = runCmd({path, "show", "J"});
            ASSERT_EQ(r.exitStatus, 0) << r.out;
            const Json rows = document(r)["Response Data"]["Drive Information"];
            ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.bays));
            const std::vector<std::string> slots = driveColumn(rows, "EID:Slt");
            const std::vector<std::string> ids = driveColumn(rows, "DID");
            EXPECT_EQ(slots.front(), "252:0");
            EXPECT_EQ(ids.front(), "0");
            EXPECT_EQ(slots.back(), lastSlot);
            EXPECT_EQ(ids.back(), lastId);
            EXPECT_EQ(rows.back()["Model"], modelOf(last));
            // Every bay once, in order.
            for (int bay = 0; bay < c.bays; ++bay)
                EXPECT_EQ(slots[static_cast<std::size_t>(bay)], "252:" + std::to_string(bay));
        }
        // The first and the last bay alone, in text and J.
        for (int bay : {0, last}) {
            const std::string slot = "/c0/e252/s" + std::to_string(bay);
            RunResult r = runCmd({slot, "show", "J"});
            ASSERT_EQ(r.exitStatus, 0) << r.out;
            const Json rows = document(r)["Response Data"]["Drive Information"];
            ASSERT_EQ(rows.size(), 1u) << r.out;
            EXPECT_EQ(rows[0]["EID:Slt"], "252:" + std::to_string(bay));
            EXPECT_EQ(rows[0]["DID"], deviceIdOf(bay));
            r = again({slot, "show", "all", "J"});
            ASSERT_EQ(r.exitStatus, 0) << r.out;
            const Json detail = document(r)["Response Data"];
            EXPECT_TRUE(detail.contains("Drive " + slot)) << r.out;
            r = again({slot, "show"});
            ASSERT_EQ(r.exitStatus, 0) << r.out;
            char line[48];
            std::snprintf(line, sizeof line, "\n252:%-3d %3d UGood ", bay, deviceIdOf(bay));
            EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
        }
        // A bay past the last (where slot numbers reach it) holds no drive.
        if (c.bays < 256) {
            RunResult r = runCmd({"/c0/e252/s" + std::to_string(c.bays), "show", "J"});
            const Json status = document(r)["Command Status"];
            EXPECT_EQ(status["Status"], "Failure") << r.out;
            EXPECT_EQ(status["Description"], "No drive found!") << r.out;
        }
    }
}

} // namespace
} // namespace quovarn

#endif
