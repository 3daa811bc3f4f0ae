// Corvane commands over several objects: with one request failing at each
// position (the objects after it succeeding), the failing object's row, the
// "Failure" status and the exit status of that first failure agree, in J
// and in text; every object is still asked.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

class FirstFailure : public test::VdPdRun {
protected:
    // Three RAID 0 volumes at targets 0 to 2, one drive each in slots 0 to 2.
    FirstFailure()
    {
        controller["drives"] = OJson::array({test::vdpdDrive(10, 0, "Onln"), test::vdpdDrive(11, 1, "Onln"),
                                             test::vdpdDrive(12, 2, "Onln")});
        controller["arrays"] =
            OJson::array({test::vdpdArray(0, {10}), test::vdpdArray(1, {11}), test::vdpdArray(2, {12})});
        controller["lds"] = OJson::array(
            {test::vdpdLd(0, 0, 0, 1, "a"), test::vdpdLd(1, 1, 0, 1, "b"), test::vdpdLd(2, 2, 0, 1, "c")});
        controller["info"]["vdOpWritePolicy"] = 1;
        controller["info"]["vdOpLdBbm"] = 1;
        for (auto& ld : controller["lds"]) {
            ld["bbmCorrected"] = 1;
            ld["badBlockStatus"] = 1;
        }
        controller["energyPack"] = {{"present", true}};
    }
    // The rows of the run's detailed status that name an object.
    static OJson objectRows(const OJson& d)
    {
        OJson rows = OJson::array();
        for (const auto& row : d["Command Status"].value("Detailed Status", OJson::array()))
            if (row.contains("VD") || row.contains("Drive") || row.contains("JBOD"))
                rows.push_back(row);
        return rows;
    }
};

struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* opcode;
    // The fault's effect: a firmware status or an errno of the request.
    const char* effect;
    // The exit status of the failure, the code and status word of the
    // failed row (a failure in the OS shows the transport's code).
    int exitStatus;
    long rowCode;
    const char* failedWord;
    // The objects' rows of a run without failure: every object's, or none
    // (a show lists the answers in its tables).
    bool successRows = true;
};

std::string caseName(const Case& c) { return c.name; }

TEST_F(FirstFailure, TheFirstFailingRequestIsTheCommandsResult)
{
    const char* const status3 = R"("status": 3)";
    const char* const eio = R"("errno": "EIO")";
    const long osFailure = 0xFFFF;
    const Case cases[] = {
        {"write cache of all virtual drives", {"/c0/vall", "set", "wrcache=wt"}, "0x03040000", status3, 3, 3, "Failed"},
        {"read cache of all virtual drives", {"/c0/vall", "set", "rdcache=ra"}, "0x03040000", status3, 3, 3, "Failed"},
        {"write cache of listed virtual drives", {"/c0/v0,1,2", "set", "wrcache=wt"}, "0x03040000", status3, 3, 3,
         "Failed"},
        {"write cache failed by the OS", {"/c0/vall", "set", "wrcache=wt"}, "0x03040000", eio, 255, osFailure,
         "Failed"},
        {"read cache failed by the OS", {"/c0/v0,1,2", "set", "rdcache=ra"}, "0x03040000", eio, 255, osFailure,
         "Failed"},
        {"start of initialisations", {"/c0/vall", "start", "init"}, "0x03060100", status3, 3, 3, "Failed"},
        {"locate of listed drives", {"/c0/e252/s0,1,2", "start", "locate"}, "0x02070100", status3, 3, 3, "Failure"},
        {"end of locates", {"/c0/e252/sall", "stop", "locate"}, "0x02070200", status3, 3, 3, "Failure"},
        {"drives set offline", {"/c0/e252/s0,1,2", "set", "offline"}, "0x02030100", status3, 3, 3, "Failure"},
        {"bad block logs cleared", {"/c0/vall", "delete", "bbmt"}, "0x030E0000", status3, 3, 255, "Failed", false},
        {"progress of initialisations", {"/c0/vall", "show", "init"}, "0x03080000", status3, 3, 3, "Failed"},
        {"progress of drive rebuilds", {"/c0/e252/sall", "show", "rebuild"}, "0x02060000", status3, 3, 3, "Failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(caseName(c));
        for (int position = 0; position < 3; ++position) {
            SCOPED_TRACE("failing at " + std::to_string(position));
            controller["faults"] = OJson::parse(std::string(R"([{"opcode": ")") + c.opcode + R"(", "skip": )" +
                                                std::to_string(position) + R"(, "times": 1, )" + c.effect + "}]");
            std::vector<std::string> args = c.args;
            args.push_back("J");
            RunResult r = cmd(args);
            EXPECT_EQ(r.exitStatus, c.exitStatus) << r.out;
            const OJson d = doc(r);
            EXPECT_EQ(d["Command Status"]["Status"], "Failure");
            const OJson rows = objectRows(d);
            if (c.successRows) {
                ASSERT_EQ(rows.size(), 3u) << d.dump(1);
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(rows[i]["Status"], i == position ? c.failedWord : "Success") << rows[i].dump();
                EXPECT_EQ(rows[position]["ErrCd"], c.rowCode);
            } else {
                // Only the failed object has a row: the volume or drive of
                // the position (target ids and slots run from 0).
                ASSERT_EQ(rows.size(), 1u) << d.dump(1);
                EXPECT_EQ(rows[0]["Status"], c.failedWord);
                EXPECT_EQ(rows[0]["ErrCd"], c.rowCode);
                if (rows[0].contains("VD"))
                    EXPECT_EQ(rows[0]["VD"], position);
                else
                    EXPECT_EQ(rows[0]["Drive"], "/c0/e252/s" + std::to_string(position));
            }
            // The objects after the failure are still asked.
            EXPECT_EQ(dcmds(c.opcode).size(), 3u);

            r = cmd(c.args);
            EXPECT_EQ(r.exitStatus, c.exitStatus) << r.out;
            EXPECT_NE(r.out.find("\nStatus = Failure\n"), std::string::npos) << r.out;
        }
        controller.erase("faults");
        RunResult r = cmd(c.args);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_NE(r.out.find("\nStatus = Success\n"), std::string::npos) << r.out;
    }
}

// Two requests failing with different codes: the command ends with the
// code of the one asked first, whichever code that is, and the rows keep
// each failure's own code.
TEST_F(FirstFailure, OfTwoFailuresTheFirstAskedIsTheCommandsResult)
{
    struct TwoCase {
        const char* name;
        std::vector<std::string> args; // "src=" takes the test's image
        const char* match;             // the fault's request
    };
    const TwoCase cases[] = {
        {"locate of listed drives", {"/c0/e252/s0,1,2", "start", "locate"}, R"("opcode": "0x02070100")"},
        {"drives set offline", {"/c0/e252/s0,1,2", "set", "offline"}, R"("opcode": "0x02030100")"},
        {"progress of initialisations", {"/c0/vall", "show", "init"}, R"("opcode": "0x03080000")"},
        {"progress of drive rebuilds", {"/c0/e252/sall", "show", "rebuild"}, R"("opcode": "0x02060000")"},
        // Mode 7 named: a refused chunk is the drive's failure, with no
        // second try in mode 5.
        {"drive firmware download", {"/c0/e252/s0,1,2", "download", "src=", "mode=7"}, R"("cdb": "0x3B")"},
    };
    dir.write("fw.bin", std::string(4096, 'Q'));
    // (first failing position, its status), (second, its status): the
    // first with the lower code, then with the higher one.
    const struct {
        int first, firstStatus, second, secondStatus;
    } pairs[] = {{0, 3, 2, 4}, {1, 4, 2, 3}};
    for (const TwoCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        for (std::string& a : args)
            if (a == "src=")
                a += dir.file("fw.bin");
        args.push_back("J");
        for (const auto& p : pairs) {
            SCOPED_TRACE("failing at " + std::to_string(p.first) + " and " + std::to_string(p.second));
            auto fault = [&](int skip, int status) {
                return std::string("{") + c.match + R"(, "skip": )" + std::to_string(skip) +
                       R"(, "times": 1, "status": )" + std::to_string(status) + "}";
            };
            // The later request's fault stands first in the list: the order
            // of the requests decides, not that of the faults.
            controller["faults"] =
                OJson::parse("[" + fault(p.second, p.secondStatus) + ", " + fault(p.first, p.firstStatus) + "]");
            RunResult r = cmd(args);
            EXPECT_EQ(r.exitStatus, p.firstStatus) << r.out;
            const OJson d = doc(r);
            EXPECT_EQ(d["Command Status"]["Status"], "Failure");
            const OJson rows = objectRows(d);
            ASSERT_EQ(rows.size(), 3u) << d.dump(1);
            EXPECT_EQ(rows[p.first]["ErrCd"], p.firstStatus);
            EXPECT_EQ(rows[p.second]["ErrCd"], p.secondStatus);
            EXPECT_EQ(rows[3 - p.first - p.second]["ErrCd"], 0);
        }
    }
    controller.erase("faults");
}

} // namespace
} // namespace quovarn

#endif
