// HBAs with more devices than the library walks (256 device pages, 256
// cached devices), run end to end on generated machines: every command on
// such an HBA says once, on the console ahead of its document (standard
// error with J), that not every device could be listed, and the library's
// log says where its walk ended; an HBA within the bound says nothing.

#include "tests/hba_commands/BundledRun.h"

#if defined(QUOVARN_SIM_BIN) && defined(QUOVARN_SIM_MACHINE_BIN)

namespace quovarn::hbacmd {
namespace {

std::string leftOutLine(int ctrl)
{
    return "Controller " + std::to_string(ctrl) + ": not every device could be listed (the adapter names more than 256)\n";
}

class DeviceBound : public BundledRun {
protected:
    // A machine of the generator: hbas HBAs of the flavour with drives drives each.
    Json generated(const char* flavour, int hbas, int drives)
    {
        test::RunOptions o;
        o.args = {"--flavour", flavour, "--hbas", std::to_string(hbas), "--drives", std::to_string(drives),
                  "--output", dir.file("generated.json")};
        const test::RunResult r = test::runProgram(QUOVARN_SIM_MACHINE_BIN, o);
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        return Json::parse(dir.read("generated.json"));
    }
};

// Two IT HBAs of 260 drives each (some 280 device pages): one line per
// controller on standard error, and standard output one JSON text of both.
TEST_F(DeviceBound, EachHbaBeyondTheBoundSaysSoOnceOnStandardErrorWithJ)
{
    const Json machine = generated("IT", 2, 260);
    dir.write("hadrixconfit.ini", "ROTATELOGSIZE=1000\n");
    const test::RunResult r = run({"/call", "show", "J"}, machine);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, leftOutLine(0) + leftOutLine(1));
    const Json all = Json::parse(r.out);
    ASSERT_EQ(all["Controllers"].size(), 2u);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(all["Controllers"][c]["Command Status"]["Controller"], c);
        EXPECT_EQ(all["Controllers"][c]["Command Status"]["Status"], "Success");
    }
    const std::string log = dir.read("var/log/hadrixdebugit.txt");
    EXPECT_EQ(countOf(log, "CollectSasDevInfo: The walk ended at its bound of 256 device pages while the IOC names "
                           "more devices: not every device is listed\n"),
              2u)
        << "one rebuild of each HBA";
}

// An IR3 HBA of 260 drives: the text answer of a drive show has the line
// once, ahead of its document.
TEST_F(DeviceBound, TheTextAnswerHasTheLineOnceAheadOfTheDocument)
{
    const Json machine = generated("IR3", 1, 260);
    dir.write("hadrixconf.ini", "DEBUGLEVEL=1\n");
    const test::RunResult r = run({"/c0/e0/s0", "show"}, machine);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out.rfind(leftOutLine(0) + "CLI Version = ", 0), 0u) << r.out.substr(0, 200);
    EXPECT_EQ(countOf(r.out, "not every device"), 1u);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Description = Show Drive Information Succeeded."), std::string::npos);
    EXPECT_EQ(countOf(dir.read("hadrixdebugir-3.txt"),
                      "UpdateCtrlCache: The walk ended at its bound of 256 device pages while the IOC names more "
                      "devices: not every device is listed\n"),
              1u);
}

// The bundled HBAs hold a handful of devices: no such line.
TEST_F(DeviceBound, AnHbaWithinTheBoundSaysNothing)
{
    const test::RunResult r = run({"/call", "show", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err.find("not every device"), std::string::npos) << r.err;
}

} // namespace
} // namespace quovarn::hbacmd

#endif
