// The read checks of the processor table through the sub-registry, for
// parsed commands of both roads, and the answers its processors give before
// any request, by id type. A binary of its own: it registers both
// processor sets, which the dispatch tests must find unregistered.

#include "driver/CpController.h"
#include "driver/CpRegistry.h"
#include "driver/ProcessorTable.h"
#include "parser/CmdObject.h"
#include "parser/CommandLine.h"
#include "parser/ParseDriver.h"
#include "transport/controller/Controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace quovarn {
namespace {

// Parses the command line into the command.
bool parseInto(const std::string& line, CmdObject* command)
{
    std::vector<std::string> args{"quovarn"};
    std::istringstream words(line);
    for (std::string w; words >> w;)
        args.push_back(w);
    const parser::PreparedCommandLine prepared = parser::prepareCommandLine(args);
    const std::string text = parser::normalizeCommand(prepared.text, prepared.helpMode);
    std::unique_ptr<parser::TokenList> tokens(parser::parseCommand(text.c_str(), command));
    return tokens != nullptr;
}

// What the processor a command finds sends decides whether it only reads
// the controller, not the verb: a backup of the firmware written "get" that
// the grammar carries under the set verb reads, a drive's power-on hours
// (a self-test, unless it is left out), a foreign show with a key (an unlock) and a stop of a
// repair (under the show verb) change; on both roads.
TEST(ReadChecks, ReadingIsDecidedByWhatTheProcessorSends)
{
    registerCorvaneProcessors();
    registerItProcessors();
    struct Case {
        const char* line;
        bool hba;
        bool reads;
    };
    const Case cases[] = {
        {"/c0 show", false, true},
        {"/c0 show all", false, true},
        {"/c0/vall show", false, true},
        {"/c0/eall/sall show", false, true},
        {"/c0/eall show", false, true},
        {"/c0 show events", false, true},
        {"/c0/fall show", false, true},
        {"/c0 get config file=saved.cfg", false, true},
        {"/c0 get vpd file=vpd.bin", false, true},
        {"/c0 get snapdump id=1 file=dump.zip", false, true},
        {"/c0 show snapdump", false, true},
        {"/c0/e252/s1 show repair", false, true},
        {"/c0 show failednvmedevices", false, true},
        {"/c0/v0 show expansion", false, true},
        {"/c0/e252/s2 show rebuild", false, true},
        {"/c0/e252/s2 show poh", false, false},
        {"/c0/e252/s2 show poh ignoreselftest", false, true},
        {"/c0/fall show securitykey=Quovarn123", false, false},
        {"/c0/fall import preview", false, true},
        {"/c0/fall import preview securitykey=Quovarn123", false, false},
        {"/c0/eall/sall download status", false, true},
        {"/c0/e252/s1 download src=drive.bin", false, false},
        {"/c0/e252/s1 stop repair", false, false},
        {"/c0/e252/s1 start repair", false, false},
        {"/c0 get snapdump", false, false},
        {"/c0 set config file=saved.cfg", false, false},
        {"/c0 delete events", false, false},
        {"/c0/v0 expand size=10GB", false, false},
        {"/c0 restart", false, false},
        {"/c0 set securitykey=Quovarn123!@ keyid=numbers", false, false},
        {"/c2 get firmware file=fw.bin", true, true},
        {"/c2 get bios file=bios.bin", true, true},
        {"/c2 get nvdata file=nv.bin", true, true},
        {"/c2 db query type=trace", true, true},
        {"/c2 db read type=trace file=db.bin", true, true},
        {"/c2 db get type=all", true, true},
        {"/c2 show vpd", true, true},
        {"/c2 compare firmware ver=24.00.00.00", true, true},
        {"/c2 show", true, true},
        {"/c2 show all", true, true},
        {"/c2/eall/sall show", true, true},
        {"/c2 show events", true, true},
        {"/c2/fall show", true, true},
        {"/c2 db release type=trace", true, false},
        {"/c2 db register type=trace", true, false},
        {"/c2 db unregister type=trace", true, false},
        // An HBA's drive show answers power-on hours "Un-supported command"
        // and sends nothing: no self-test to start.
        {"/c2/e0/s1 show poh", true, true},
        {"/c2/e0/s1 show poh ignoreselftest", true, true},
        {"/c2/fall show securitykey=Quovarn123", true, false},
        {"/c2/e0/s1 stop repair", true, false},
        {"/c2 delete events", true, false},
        {"/c2 restart", true, false},
        {"/c2 download file=image.rom", true, false},
        {"/c2/eall/sall download status", true, true},
        {"/c2/e0/s1 download src=drive.bin", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto* command = new CmdObject();
        // The controller owns the command.
        std::unique_ptr<CpController> controller(c.hba ? static_cast<CpController*>(new ITCpController(nullptr, command))
                                                       : new QtxSasHwrCpController(nullptr, command));
        ASSERT_TRUE(parseInto(c.line, command));
        EXPECT_EQ(CpSubRegistry::getInstance()->onlyReads(controller.get(), command), c.reads);
    }
}

// What a command that may change a controller is answered with before any
// request, on a controller of each id type: "Un-supported command" where no
// processor of the kind serves it, the processor's own answer where it
// refuses the form before sending anything, and nothing where it may send.
// A number that may name controllers of several types is answered so only
// when each of them answers alike.
TEST(ReadChecks, AnswersGivenBeforeAnyRequestByIdType)
{
    registerCorvaneProcessors();
    registerItProcessors();
    const char* const kSmall = "Un-supported command";
    const char* const kCapital = "Un-supported Command";
    constexpr std::uint32_t kHw = idTypeBit(CTRL_ID_HWR_NODE);
    constexpr std::uint32_t kSw = idTypeBit(CTRL_ID_SWR_NODE);
    constexpr std::uint32_t kIt = idTypeBit(CTRL_ID_HX_IT);
    constexpr std::uint32_t kIr3 = idTypeBit(CTRL_ID_HX_IR3);
    constexpr std::uint32_t kHbas = kIt | kIr3;
    struct Case {
        const char* line;
        // The answer on a hardware-RAID, a software-RAID, an IT and an IR3
        // controller; null where it may send a request.
        const char* answers[4];
        // The sets of id types each of which answers it alike.
        std::vector<std::uint32_t> alike;
        std::vector<std::uint32_t> notAlike;
    };
    const Case cases[] = {
        // No HBA sets a PHY's link speed; a Corvane controller does.
        {"/c0/p0 set linkspeed=6", {nullptr, nullptr, kSmall, kSmall}, {kIt, kIr3, kHbas}, {kHw | kIt, kEveryIdType}},
        // The PHY state and resets are the IT flavour's only.
        {"/c0/p0 set state=off", {nullptr, nullptr, nullptr, kCapital}, {kIr3}, {kIt, kHbas, kHw | kIr3}},
        {"/c0/p0 reset", {nullptr, nullptr, nullptr, kCapital}, {kIr3}, {kHbas}},
        // A property no HBA has; the host trace buffer only the IT flavour has.
        {"/c0 set alarm=off", {nullptr, nullptr, kCapital, kCapital}, {kHbas, kIt}, {kHw, kHw | kHbas}},
        {"/c0 set htbparams=off", {nullptr, nullptr, nullptr, kCapital}, {kIr3}, {kHbas}},
        {"/c0 set sasadd=5000c5a000000000", {nullptr, nullptr, nullptr, nullptr}, {}, {kIt, kIr3, kHbas}},
        // No processor of the kind: an HBA repairs no NVMe device, a
        // Corvane controller erases no NVSRAM this way.
        {"/c0/e0/s1 stop repair", {nullptr, nullptr, kSmall, kSmall}, {kHbas}, {kHw, kHw | kIt}},
        {"/c0 erase nvsram", {kSmall, kSmall, nullptr, nullptr}, {kHw, kHw | kSw}, {kHw | kIt, kIr3}},
        {"/c0 restart", {nullptr, nullptr, nullptr, nullptr}, {}, {kHw, kIt, kIr3, kEveryIdType}},
    };
    CpSubRegistry* registry = CpSubRegistry::getInstance();
    const unsigned types[] = {CTRL_ID_HWR_NODE, CTRL_ID_SWR_NODE, CTRL_ID_HX_IT, CTRL_ID_HX_IR3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CmdObject command;
        ASSERT_TRUE(parseInto(c.line, &command));
        for (std::size_t t = 0; t < 4; ++t) {
            SCOPED_TRACE(types[t]);
            const char* answer = registry->unsentAnswer(&command, types[t]);
            EXPECT_EQ(answer == nullptr ? std::string("(sends)") : std::string(answer),
                      c.answers[t] == nullptr ? std::string("(sends)") : std::string(c.answers[t]));
        }
        for (const std::uint32_t set : c.alike)
            EXPECT_TRUE(registry->answeredAlikeUnsent(&command, set)) << set;
        for (const std::uint32_t set : c.notAlike)
            EXPECT_FALSE(registry->answeredAlikeUnsent(&command, set)) << set;
    }
}

} // namespace
} // namespace quovarn
