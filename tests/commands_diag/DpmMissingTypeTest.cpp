// A dpmstat command that reaches the processor without type= (the grammar
// always gives one): refused before anything is cleared or read, against
// the in-process simulator since the command line cannot say it.

#include <gtest/gtest.h>

#include "commands/diag/DpmStatCp.h"
#include "driver/CpController.h"
#include "parser/CmdObject.h"
#include "parser/TokenIds.h"
#include "runtime/messages/CtPrint.h"
#include "runtime/output/Output.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

int runWithoutType(SimController& sim, int verb, std::string* printed)
{
    CpController controller(sim.ctrl(), nullptr);
    parser::CmdObject command;
    command.setVerb(verb);
    command.setCpid(parser::TOKEN_CPID_DPM);
    DpmStatCp processor;
    MWCliRootCp::responsePrinted = false;
    ::testing::internal::CaptureStdout();
    const int code = processor.process(&controller, &command);
    *printed = ::testing::internal::GetCapturedStdout();
    return code;
}

TEST(DpmMissingType, DeleteAndShowAreRefusedWithoutARequest)
{
    outputToFile = false;
    CtPrint::getInstance()->setMode(CtPrint::MODE_CONSOLE);
    for (int verb : {parser::TOKEN_DELETE, parser::TOKEN_SHOW}) {
        SCOPED_TRACE(verb);
        SimController sim(machineWith({{"info", {{"adpOp5ExtDrivePerfMonitoring", 1}}},
                                       {"drives", Json::array({drive(10, 3, "UGood")})}}));
        std::string printed;
        EXPECT_EQ(runWithoutType(sim, verb, &printed), -1);
        EXPECT_NE(printed.find("DPM statistics type is not given"), std::string::npos) << printed;
        EXPECT_EQ(sim.count("0x0A030000"), 0u);
        EXPECT_EQ(sim.count("0x0A010000"), 0u);
        EXPECT_EQ(sim.count("0x0A020000"), 0u);
    }
}

} // namespace
} // namespace quovarn::testing
