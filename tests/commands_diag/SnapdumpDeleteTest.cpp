// /cN delete snapdump [force] on a simulated controller: force confirms the
// one delete request, after which a show finds nothing stored; without
// force, without support or under the OEM vocabulary nothing is sent.

#include "tests/commands_diag/SnapdumpRun.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// Runs the delete command against a simulated store of two snapdumps and checks the exit status,
// the answer and the requests sent. The tests set fixture strings first, then fresh() builds a
// machine from them; again() runs another command on that machine, so a show can confirm what a
// delete left. The trace helpers cover just the last run, so requests are checked before
// storedCount() starts a show of its own.
const std::vector<std::string> kShowSnapdumpJ = {"/c0", "show", "snapdump", "J"};
const std::vector<std::string> kDeleteForce = {"/c0", "delete", "snapdump", "force"};

class SnapdumpDelete : public test::SnapdumpRun {
protected:
    void SetUp() override
    {
        store = "[{\"id\": 1, \"year\": 2026, \"month\": 1, \"day\": 2, \"size\": 10}, "
                "{\"id\": 2, \"year\": 2026, \"month\": 1, \"day\": 3, \"size\": 20}]";
    }
    // Takes the count from a show, not from the fixture. A missing property gives a null value,
    // which equals neither 0 nor 2, so the caller's comparison fails instead of passing by
    // accident.
    OJson storedCount()
    {
        RunResult r = again(kShowSnapdumpJ);
        const OJson properties = document(r)["Response Data"]["SnapDump Properties"];
        for (const OJson& p : properties)
            if (p["Ctrl_Prop"] == "Snapdump Current Count")
                return p["Value"];
        return OJson();
    }
};

TEST_F(SnapdumpDelete, ForceDeletesEveryStoredSnapdump)
{
    RunResult r = fresh(with(kDeleteForce, "J"));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Success");
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Snapdump delete");
    EXPECT_FALSE(document(r)["Command Status"].contains("Detailed Status"));
    EXPECT_FALSE(document(r).contains("Response Data"));
    // The whole list is compared: two stored snapdumps take one request with a zero mailbox and
    // length 0, and no list read precedes it.
    EXPECT_EQ(snapRequests(), std::vector<std::string>{"0x01200400 000000000000000000000000 0"});
    EXPECT_EQ(storedCount(), 0);
    RunResult shown = again(kShowSnapdumpJ);
    EXPECT_FALSE(document(shown)["Response Data"].contains("SnapDump Details")) << shown.out;

    // The store is already empty here, and a second delete still reports success.
    RunResult text = again(kDeleteForce);
    EXPECT_EQ(text.exitStatus, 0) << text.out;
    EXPECT_NE(text.out.find("Status = Success\nDescription = Snapdump delete\n"), std::string::npos) << text.out;
}

TEST_F(SnapdumpDelete, NothingIsSentWithoutForceOrSupport)
{
    const std::string kConfirm = "This command deletes snapdumps on controller, use 'force' option to confirm.";
    RunResult r = fresh({"/c0", "delete", "snapdump", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], kConfirm);
    EXPECT_EQ(count("0x01200400"), 0u);
    EXPECT_EQ(storedCount(), 2);
    RunResult text = again({"/c0", "delete", "snapdump"});
    EXPECT_EQ(text.exitStatus, 255);
    EXPECT_NE(text.out.find("Description = " + kConfirm + "\n"), std::string::npos) << text.out;

    // Snapdumps stay supported and clearing alone is off, so the refusal comes from that
    // capability. The new string takes effect with the next fresh().
    info = "\"adpOp5SnapDump\": 1, \"adpOp5ClearSnapDump\": 0";
    r = fresh(with(kDeleteForce, "J"));
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "None");
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
              OJson::array({row(-1, "Snapdump delete", "Delete Snapdump is not supported.")}));
    EXPECT_EQ(count("0x01200400"), 0u);

    // Full support is restored so that the oem setting alone can cause the refusal.
    info = kAllSupport;
    more = "\"oem\": 3";
    r = fresh(with(kDeleteForce, "J"));
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Unsupported Command");
    EXPECT_EQ(count("0x01200400"), 0u);
}

TEST_F(SnapdumpDelete, ARefusalEndsWithTheFirmwareStatus)
{
    more = faults(fault("0x01200400", 3));
    RunResult r = fresh(with(kDeleteForce, "J"));
    // The firmware's 3 becomes the exit status, unlike the 255 of refusals made before sending.
    EXPECT_EQ(r.exitStatus, 3) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(document(r)["Command Status"]["Description"], "None");
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
              OJson::array({row(3, "Snapdump delete", "invalid arguments ")}));
    EXPECT_EQ(storedCount(), 2);
}

} // namespace
} // namespace quovarn

#endif
