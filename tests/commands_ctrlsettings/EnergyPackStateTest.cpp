// /c0 show energypack end to end: one state line from the energy-pack
// status record, on runs of the alternative vocabulary (OEM value 3).

#include "tests/commands_ctrlsettings/SettingsRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

// Runs show energypack against a simulated controller whose status record pack() fills in, and
// checks that the bits become exactly one State row. The OEM value and the presence of the pack
// are checked before the record is read, so those refusals leave no 0x05010000 request in the
// trace; a failed read gives the firmware's text and status instead. pack() rebuilds the machine,
// so it has to come before the run it is meant for.
class EnergyPackState : public test::SettingsRun {
protected:
    void pack(int oem, const std::string& pack, const std::string& extra = "")
    {
        machine(capable("", "\"oem\": " + std::to_string(oem) + ", \"energyPack\": " + pack +
                                (extra.empty() ? "" : ", " + extra)));
    }
    ordered_json showJson(RunResult* result = nullptr) { return commandJson({"/c0", "show", "energypack"}, result); }
    static ordered_json stateRows(const std::string& state)
    {
        ordered_json row;
        row["Property"] = "State";
        row["Value"] = state;
        return ordered_json::array({row});
    }
};

TEST_F(EnergyPackState, TheFirstConditionOfTheStatusBitsNamesTheState)
{
    // Order decides when several bits are set. 0x000009 has the charging bit 0x08 and still is
    // Missing, 0x080002 is Missing cable although 0x02 alone is Power Loss, and 0x000208 is
    // charging although 0x200 alone is Failed. Bit 0x10 names no state, so the result stays
    // Optimal.
    const struct {
        unsigned bits; // record bytes 8 (low), 9 and 10
        const char* state;
    } cases[] = {
        {0x000009, "Missing"},       {0x080002, "Missing cable"}, {0x000000, "Optimal"},
        {0x000208, "charging"},      {0x000200, "Failed"},        {0x000400, "Failed"},
        {0x000002, "Power Loss"},    {0x000010, "Optimal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state + std::string(" ") + std::to_string(c.bits));
        pack(3, "{\"type\": \"BBU\", \"fwStatus\": " + std::to_string(c.bits) + "}");
        RunResult r;
        ordered_json doc = showJson(&r);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(doc["Command Status"]["Status"], "Success");
        EXPECT_EQ(doc["Command Status"]["Description"], "None");
        EXPECT_FALSE(doc["Command Status"].contains("Detailed Status"));
        ASSERT_TRUE(doc.contains("Response Data"));
        EXPECT_EQ(doc["Response Data"]["Energy Pack Status"], stateRows(c.state));
        std::vector<std::string> reads = requests("0x05010000");
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(mbox(reads[0]), "000000000000000000000000");
        EXPECT_NE(reads[0].find(" len=64 "), std::string::npos) << reads[0];
    }

    pack(3, "{\"type\": \"BBU\", \"charging\": 1}");
    RunResult r = run({"/c0", "show", "energypack"});
    EXPECT_EQ(r.exitStatus, 0);
    for (const char* text : {"Energy Pack Status :\n", "Property Value", "State    charging"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
}

TEST_F(EnergyPackState, RefusalsAndFailedReads)
{
    // fwStatus 9 would read as Missing under OEM value 3, so the refusal comes from the OEM value
    // alone.
    pack(0, "{\"type\": \"BBU\", \"fwStatus\": 9}");
    RunResult r;
    ordered_json doc = showJson(&r);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(doc["Command Status"]["Description"], "Unsupported Command");
    EXPECT_TRUE(requests("0x05010000").empty());

    pack(3, "{\"present\": false}");
    doc = showJson(&r);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(doc["Command Status"]["Description"], "Unsupported command as energy pack hardware is not present");
    EXPECT_TRUE(requests("0x05010000").empty());

    pack(3, "{\"type\": \"BBU\"}", "\"faults\": [{\"opcode\": \"0x05010000\", \"status\": 34}]");
    doc = showJson(&r);
    // A refused read passes the firmware status 34 on as the exit status, where the two refusals
    // above give 255.
    EXPECT_EQ(r.exitStatus, 34);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Description"], "Battery is absent!");
    EXPECT_FALSE(doc.contains("Response Data"));
}

} // namespace
} // namespace quovarn

#endif
