// get vpd on a controller the in-house library manages: refused before
// anything is read (against the in-process simulator, since no such
// controller is discovered yet).

#include <gtest/gtest.h>

#include "commands/maint/GetVPDCp.h"
#include "driver/CpController.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/TokenIds.h"
#include "runtime/output/Output.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

int runGetVpd(SimController& sim, const std::string& path)
{
    CpController controller(sim.ctrl(), nullptr);
    parser::KeyValue vpd(parser::TOKEN_VPD, "");
    parser::KeyValue file(parser::TOKEN_FILEPATH, path);
    parser::CmdObject command;
    command.getOptionList()->append(&vpd);
    command.getOptionList()->append(&file);
    GetVPDCp processor;
    MWCliRootCp::responsePrinted = false;
    ::testing::internal::CaptureStdout();
    const int code = processor.process(&controller, &command);
    ::testing::internal::GetCapturedStdout();
    return code;
}

TEST(VpdControllerKind, ALibraryManagedControllerIsRefused)
{
    test::TempDir dir;
    outputToFile = false;
    for (std::uint8_t type : {CTRL_ID_HX_IT, CTRL_ID_HX_IR3}) {
        SimController sim(machineWith(Json::object()));
        sim.ctrl()->getControllerId()->setType(type);
        EXPECT_EQ(runGetVpd(sim, dir.file("v.txt")), -1) << int(type);
        EXPECT_EQ(sim.count("0x010E0384"), 0u) << int(type);
        EXPECT_FALSE(dir.exists("v.txt"));
    }
    // The same command on a controller of the Corvane driver reads and saves.
    SimController sim(machineWith(Json::object()));
    EXPECT_EQ(runGetVpd(sim, dir.file("v.txt")), 0);
    EXPECT_EQ(sim.count("0x010E0384"), 1u);
    EXPECT_TRUE(dir.exists("v.txt"));
}

} // namespace
} // namespace quovarn::testing
