// The dispatch chain in-process: command-execution controllers and their
// factory, the processor set tables, the base processor's response
// document (description, detailed-status and response-data rules) and the
// firmware status texts as processors see them.

#include "commands/flash/DrvOrEncFWDwnldCp.h"
#include "commands/diag/SystemGetCp.h"
#include "commands/flash/ITDrEnFwCp.h"
#include "driver/CmdToolManager.h"
#include "driver/CpController.h"
#include "driver/CpRegistry.h"
#include "driver/CtMain.h"
#include "driver/MWCliRootCp.h"
#include "driver/ProcessorTable.h"
#include "driver/support/RuntimeBridge.h"
#include "parser/CmdObject.h"
#include "parser/TokenIds.h"
#include "runtime/support/RunFlags.h"
#include "transport/controller/Controller.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quovarn {
namespace {

// Runs commands in-process through CpController, with no controller attached, and checks the JSON
// document they print. A probe processor is registered under a CPID of its own; a test puts a
// lambda into ProbeCp::body, and run() executes a command with that CPID and returns the first
// entry of "Controllers". Processors fill response parts that are shared across the process, so
// SetUp puts the shared settings back before a test starts. The tests without the fixture check
// status texts, exit codes, the two processor tables, their registration and the controller
// factory directly.
constexpr unsigned short kProbeCpid = 250; // no processor of the program uses it

// A processor whose work each test describes.
class ProbeCp : public MWCliRootCp {
public:
    using Body = std::function<int(ProbeCp&)>;
    // Static because the registry makes the ProbeCp objects through create(), so a test never
    // holds the instance that will run. An empty body is allowed: process() then answers 0.
    static Body body;
    static unsigned created;

    // Serves kind 0, which is what a CpController without a controller reports; null refuses any
    // other kind. The counter rises for refused kinds too.
    static CommandProcessor* create(std::uint16_t kind)
    {
        ++created;
        return kind == 0 ? new ProbeCp() : nullptr;
    }
    static ArrayList<unsigned short>* getTokenList()
    {
        auto* list = new ArrayList<unsigned short>(1);
        list->add(kProbeCpid);
        return list;
    }
    // Both arguments are ignored. The body's return value is the command's code, from which the
    // "Status" text and the result of execute() follow.
    int process(CpController*, CmdObject*) override { return body ? body(*this) : 0; }

    // What the shared response state looks like to a processor.
    json::Array& rows() { return *detailedStatus; }
    // A reference into shared state: what a body assigns here is printed as "Response Data"
    // without any further call.
    json::Object& data() { return *responseData; }
    json::Array& array() { return *responseArray; }
    std::string& operationName() { return *operationNameText; }
};
ProbeCp::Body ProbeCp::body;
unsigned ProbeCp::created = 0;

class Dispatch : public testing::Test {
protected:
    // Runs once for the suite. The local registration object is gone when this returns, yet the
    // tests still reach ProbeCp by its CPID, so what it registered outlives it.
    static void SetUpTestSuite()
    {
        registerCorvaneProcessors();
        CpSubRegistration<ProbeCp> probe;
    }
    void SetUp() override
    {
        disableFilePrint(); // as the command manager does at the start of every command
        // run() parses standard output as JSON, so the output mode has to be the one that prints
        // JSON.
        setOutputMode(1);
        setResponseCounts(1);
        // A body left by an earlier test may capture that test's locals by reference, as the case
        // table below does, so it must not survive into the next one.
        ProbeCp::body = nullptr;
        // A leftover operation name would turn an expected "None" into "<name> Succeeded.",
        // because the description falls back to it when a processor sets no text.
        sharedResponseParts().operationName->clear();
    }

    // Runs a command without a controller and gives its JSON document.
    nlohmann::json run(unsigned short cpid, int* code = nullptr)
    {
        // Not deleted here: the CpController built over the command takes it over and deletes it.
        auto* command = new CmdObject();
        command->setVerb(parser::TOKEN_SHOW);
        command->setCpid(cpid);
        CpController controller(nullptr, command);
        setResponseCounts(1); // one document in this run
        testing::internal::CaptureStdout();
        int rc = controller.execute();
        // Ends the capture before anything below can throw, so that a parse error does not leave
        // standard output redirected for later tests.
        std::string out = testing::internal::GetCapturedStdout();
        if (code != nullptr)
            *code = rc;
        // The parser accepts exactly one JSON value and throws on trailing text, so a command that
        // printed two documents fails here.
        nlohmann::json doc = nlohmann::json::parse(out);
        // On a non-const document operator[] adds what is missing, so without a "Controllers"
        // member the caller gets a null value rather than an exception.
        return doc["Controllers"][0];
    }
};

TEST_F(Dispatch, ACommandWithoutProcessorIsUnsupported)
{
    int rc = 0;
    nlohmann::json doc = run(59, &rc); // a CPID that no processor serves
    EXPECT_EQ(rc, 255);
    const auto& status = doc["Command Status"];
    // The command ran without a controller, so the status has no number to name.
    EXPECT_FALSE(status.contains("Controller"));
    EXPECT_EQ(status["Status"], "Failure");
    EXPECT_EQ(status["Description"], "Un-supported command");
    EXPECT_FALSE(doc.contains("Response Data"));
}

// The description is chosen in order: the processor's own text, then the operation name with "
// Succeeded." or " Failed.", then "None". With code 2 and "Start Drive Locate" it reads "Start
// Drive Locate Failed." and the exit is 2. Rows are printed on a failure, and on success when
// detailedOnSuccess is set. Code -1 comes back from execute() as 255.
TEST_F(Dispatch, DescriptionAndDetailedStatusRules)
{
    struct Case {
        const char* name;
        int code;
        const char* description;
        const char* operation;
        bool addRow;
        bool detailedOnSuccess;
        const char* expectDescription;
        bool expectRows;
        int expectExit;
    } cases[] = {
        {"operation succeeded", 0, "", "Start Drive Locate", false, false, "Start Drive Locate Succeeded.", false, 0},
        {"operation failed", 2, "", "Start Drive Locate", false, false, "Start Drive Locate Failed.", false, 2},
        {"nothing to say", 0, "", "", false, false, "None", false, 0},
        {"own text wins", 3, "Bad thing", "Op", true, false, "Bad thing", true, 3},
        {"rows hidden on success", 0, "", "", true, false, "None", false, 0},
        {"rows shown on success when asked", 0, "", "", true, true, "None", true, 0},
        {"negative code", -1, "", "", false, false, "None", false, 255},
    };
    for (const Case& c : cases) {
        ProbeCp::body = [&c](ProbeCp& p) {
            p.setError(c.code, c.description);
            p.operationName() = c.operation;
            if (c.addRow)
                p.crtDtldStatusForPd("/c0/e252/s1", "device does not exist", 12);
            // The flag is static and so outlives the processor of one run; it is written for every
            // case, false included, and the last case leaves it false.
            MWCliRootCp::detailedOnSuccess = c.detailedOnSuccess;
            return c.code;
        };
        int rc = 0;
        nlohmann::json doc = run(kProbeCpid, &rc);
        const auto& status = doc["Command Status"];
        EXPECT_EQ(rc, c.expectExit) << c.name;
        EXPECT_EQ(status["Status"], c.code == 0 ? "Success" : "Failure") << c.name;
        EXPECT_EQ(status["Description"], c.expectDescription) << c.name;
        EXPECT_EQ(status.contains("Detailed Status"), c.expectRows) << c.name;
        if (c.expectRows) {
            const auto& row = status["Detailed Status"][0];
            EXPECT_EQ(row["Drive"], "/c0/e252/s1");
            EXPECT_EQ(row["Status"], "Failure");
            // The row keeps its own code: in "own text wins" the command ends with 3 while its row
            // says 12.
            EXPECT_EQ(row["ErrCd"], 12);
            EXPECT_EQ(row["ErrMsg"], "device does not exist");
        }
    }
}

TEST_F(Dispatch, StateOfOneCommandDoesNotReachTheNext)
{
    // The failure code 3 matters here, since rows are left out of the document on success unless
    // asked for.
    ProbeCp::body = [](ProbeCp& p) {
        p.crtDtldStatusForVd("/c0/v1", "failed", 3);
        p.data()["Info"] = json::TrivialType_T<std::string>("first");
        return 3;
    };
    nlohmann::json first = run(kProbeCpid);
    EXPECT_EQ(first["Response Data"]["Info"], "first");
    EXPECT_EQ(first["Command Status"]["Detailed Status"][0]["VD"], "/c0/v1");

    // This body writes nothing, so any data or row in the second document could come only from the
    // first command.
    ProbeCp::body = [](ProbeCp&) { return 0; };
    nlohmann::json second = run(kProbeCpid);
    EXPECT_FALSE(second.contains("Response Data"));
    EXPECT_FALSE(second["Command Status"].contains("Detailed Status"));
}

// With the array alone filled, "Response Data" is that array; once the object has a member too,
// the object is printed and the array is dropped.
TEST_F(Dispatch, ResponseDataPrefersTheObjectOverTheArray)
{
    ProbeCp::body = [](ProbeCp& p) {
        json::Object item;
        item["ID"] = json::TrivialType_T<long>(1);
        p.array().Insert(json::UnknownElement(item));
        return 0;
    };
    nlohmann::json onlyArray = run(kProbeCpid);
    EXPECT_EQ(onlyArray["Response Data"][0]["ID"], 1);

    ProbeCp::body = [](ProbeCp& p) {
        json::Object item;
        item["ID"] = json::TrivialType_T<long>(1);
        p.array().Insert(json::UnknownElement(item));
        p.data()["Name"] = json::TrivialType_T<std::string>("object");
        return 0;
    };
    nlohmann::json both = run(kProbeCpid);
    EXPECT_EQ(both["Response Data"]["Name"], "object");
}

TEST_F(Dispatch, OnlyTheFirstDocumentOfACommandIsPrinted)
{
    ProbeCp::body = [](ProbeCp& p) {
        // Allows one document. The first handleOuput() uses it up, so the second prints nothing,
        // and neither does the normal end of the command: a further document would make the parse
        // in run() throw.
        setResponseCounts(1);
        EXPECT_EQ(p.handleOuput(0, "early"), 0);
        EXPECT_EQ(p.handleOuput(7, "late"), 7); // prints nothing, answers its own code
        return 0;
    };
    nlohmann::json doc = run(kProbeCpid);
    EXPECT_EQ(doc["Command Status"]["Description"], "early");
}

TEST_F(Dispatch, OperationRowsOfVirtualDrivesEpdsAndJbods)
{
    // Called directly, with no command running: the row builders fill the object passed to them
    // and not the shared detailed status.
    ProbeCp probe;
    json::Object ok, failed, jbod;
    // The two flags choose the key of the number: true, false gives "VD"; false, true gives "EPD";
    // both false gives "JBOD". An empty operation becomes "-", and with code 0 the message is
    // replaced by "-" as well, so "ignored" must not appear.
    probe.crtDtldStatusForLdOp(1, "", 0, "ignored", ok, true, false);
    probe.crtDtldStatusForLdOp(2, "Start Init", 4, "busy", failed, false, true);
    probe.crtDtldStatusForLdOp(3, "Erase", 0, "", jbod, false, false);
    json::Array rows;
    rows.Insert(json::UnknownElement(ok));
    rows.Insert(json::UnknownElement(failed));
    rows.Insert(json::UnknownElement(jbod));
    json::Object document;
    document["Rows"] = rows;

    setResponseCounts(1);
    testing::internal::CaptureStdout();
    printResponse(document);
    nlohmann::json doc = nlohmann::json::parse(testing::internal::GetCapturedStdout())["Controllers"][0]["Rows"];
    // Compares the whole object, so an additional member in this row fails too.
    EXPECT_EQ(doc[0], (nlohmann::json{{"VD", 1}, {"Operation", "-"}, {"Status", "Success"}, {"ErrCd", 0}, {"ErrMsg", "-"}}));
    EXPECT_EQ(doc[1]["EPD"], 2);
    // Operation rows say "Failed", whereas the drive rows checked above say "Failure".
    EXPECT_EQ(doc[1]["Status"], "Failed");
    EXPECT_EQ(doc[1]["ErrMsg"], "busy");
    EXPECT_EQ(doc[2]["JBOD"], 3);
    EXPECT_EQ(doc[2]["Operation"], "Erase");
}

// The two lookups differ where there is no error text: for 0, 255 and -1 the message is "-" but
// the description is empty. For 91 and 41 both are empty.
TEST(FirmwareStatusTexts, AsProcessorsSeeThem)
{
    MWCliRootCp probe;
    struct Case {
        int code;
        const char* msg;
        const char* description;
    } cases[] = {
        {0, "-", ""}, {255, "-", ""}, {-1, "-", ""}, {12, "device does not exist", "device does not exist"},
        {91, "", ""}, {41, "", ""},
    };
    for (const Case& c : cases) {
        // Zeroed anew for every case, so text from the previous code cannot pass as this one's
        // answer.
        char buffer[256] = {};
        probe.getFWErrorMsg(c.code, buffer);
        EXPECT_STREQ(buffer, c.msg) << c.code;
        EXPECT_EQ(probe.getfwerrordescription(c.code), c.description) << c.code;
    }
    char buffer[256] = {};
    probe.getFWErrorMsg(21, buffer);
    EXPECT_STREQ(buffer, "controller cache could not be flushed");
}

// A shell sees just the low 8 bits of a status, so a non-zero code whose low byte is 0 is replaced
// by 255: 0x4100 would end as 0 and becomes 255. Codes with a non-zero low byte pass unchanged:
// 0x4008 stays and is seen as 8, and -1 is seen as 255.
TEST(ExitStatusOfACode, AFailureCodeNeverEndsAsZero)
{
    struct Case {
        int code;
        int status; // before the shell keeps its low 8 bits
    } cases[] = {
        {0, 0},         {1, 1},         {250, 250},     {255, 255},     {-1, -1},       {0x4008, 0x4008},
        {0x8017, 0x8017}, {0x100, 255}, {0x4100, 255}, {0x8000, 255}, {0xF0000, 255}, {-256, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exitStatusOf(c.code), c.status) << c.code;
}

TEST(RootProcessor, AcceptsOnlyKindZeroAndServesThirtyVerbs)
{
    for (std::uint16_t kind : {7, 15, 16}) {
        CommandProcessor* p = MWCliRootCp::create(kind);
        EXPECT_EQ(p, nullptr) << kind;
        delete p;
    }
    CommandProcessor* root = MWCliRootCp::create(0);
    EXPECT_NE(root, nullptr);
    delete root;

    ArrayList<unsigned short>* verbs = MWCliRootCp::getTokenList();
    // An assertion that stops the test, because the lines below read fixed positions up to 29.
    ASSERT_EQ(verbs->getCount(), 30);
    EXPECT_EQ(verbs->get(0), parser::TOKEN_SHOW);
    EXPECT_EQ(verbs->get(14), parser::TOKEN_HELP_MWCLI);
    EXPECT_EQ(verbs->get(23), 154);
    EXPECT_EQ(verbs->get(28), 799);
    EXPECT_EQ(verbs->get(29), 822);
    delete verbs;
}

// The registration order of both sets, class by class.
const std::vector<std::string> kHbaOrder = {
    "ShowSystemCp", "MWCliRootCp", "ITCtFlshCp", "ITSwCtPrCp", "ITSwCtAlCp", "ITStopDrCp", "ITShwEncCp",
    "ITShwDrvCp", "ITDrlocateCp", "ITStBootDevCp", "ITDrEnFwCp", "HelpCp", "ITCtPhyCp", "ITGetImageCp",
    "ITStCtPrCp", "ITRestartCp", "ITStVpdCp", "ITtestCp", "ITCtLaneCp", "ITEraseCp", "ITShowVdInfoCp",
    "ITCpDelVD", "ITAddHSPCp", "ITDeleteHSPCp", "ITForeignCp", "ITStartVdOpCp", "ITStopVdOpCp", "ITSetVdCp",
    "ITAddVdCp", "ITStEncCp", "SetShowOobCp", "SpdmSecurityCp", "ITSwEvtCp", "SystemGetCp", "ITDiagBuf"};
// Compared for equality with the table's class names, so a processor added, removed or moved there
// needs the same change here.
const std::vector<std::string> kCorvaneOrder = {
    "CtFlshCp", "DrvOrEncFWDwnldCp", "MWCliRootCp", "SwCtPrCp", "StCtPrCp", "ScrtyCp", "SwCtAlCp", "SwAliLogCp",
    "SwBbuCp", "ShowSystemCp", "ShowVdInfoCp", "ShowDriveCp", "StartDrvOps", "StopDrvOps", "ShowDrvOpStatus",
    "CpDelVD", "AddVDCp", "ForeignCp", "HelpCp", "StartVdOpCp", "CtPhyCp", "PreservedCacheCp", "ShowEncInfoCp",
    "SetFacDefaultsCp", "SetGetConfigCp", "SwEvtCp", "SetDrvStateCp", "StopVdOpCp", "NvmeErrorHandlerCp", "ResCtrP",
    "StopCtrP", "StrtCtrP", "SusCtrP", "StBbuCp", "AddHSPCp", "DeleteHSPCp", "PauseDrvOps", "ResumeDrvOps",
    "CpShowFreeSpc", "CpShowDgrp", "InsertDrvCp", "SetVdPropCp", "SuspendVdOpCp", "ResumeVdOpCp", "ExpandVdCp",
    "CtLaneCp", "ShwMcCp", "FlushCacheCp", "FlashEraseCp", "DownGradeCp", "RestartCp", "SetDgCp", "CtModeMuxCp",
    "ShutDownCp", "BbmtCp", "TrmLgCP", "MirrorCp", "CtProfileCp", "ShowEpdInfoCp", "SetPersonalityCp",
    "StartDiagCp", "ResetDrvPhyErrorCcounters", "CtGGFlashCp", "DeqLgCp", "SnapdumpCp", "SystemGetCp", "GetVPDCp",
    "DpmStatCp", "SetShowOobCp", "SpdmSecurityCp"};

// Every processor of both sets answers whether it only reads the
// controller (what runs on a number in doubt); only the root processor,
// whose commands the processor of their CPID answers, has no check.
TEST(ProcessorSets, EveryProcessorIsClassifiedAsReadingOrChanging)
{
    for (auto set : {&corvaneProcessorSet, &hbaProcessorSet}) {
        unsigned count = 0;
        const ProcessorRow* rows = set(count);
        // Without this an empty table would pass, as the loop would have nothing to check.
        ASSERT_GT(count, 0u);
        for (unsigned i = 0; i < count; ++i) {
            const bool root = std::string(rows[i].className) == "MWCliRootCp";
            // Checks both directions: the root processor must have no check, and any other row
            // must have one.
            EXPECT_EQ(rows[i].onlyReads == nullptr, root) << rows[i].className;
        }
    }
}

TEST(ProcessorSets, EveryRowIsRegisteredInOrderWithItsClasssIdList)
{
    struct Set {
        const ProcessorRow* rows;
        unsigned count;
        const std::vector<std::string>& order;
    };
    unsigned corvane = 0, hba = 0;
    // The call fills in the count, so both calls have to come before the Set values below copy the
    // counts.
    const ProcessorRow* r = corvaneProcessorSet(corvane);
    const ProcessorRow* h = hbaProcessorSet(hba);
    for (const Set& set : {Set{r, corvane, kCorvaneOrder}, Set{h, hba, kHbaOrder}}) {
        std::vector<std::string> names;
        for (unsigned i = 0; i < set.count; ++i) {
            const ProcessorRow& row = set.rows[i];
            names.push_back(row.className);
            // No row is left without its processor.
            EXPECT_NE(row.registerProcessor, nullptr) << row.className;
            ASSERT_NE(row.tokenList, nullptr) << row.className;
            std::vector<unsigned short> listed;
            // Zero entries in a row's CPID array are unused places and are skipped; the rest must
            // match the class's own list in content and order.
            for (unsigned short cpid : row.cpids)
                if (cpid != 0)
                    listed.push_back(cpid);
            std::vector<unsigned short> ids;
            // The root processor's list holds verbs rather than CPIDs. Its ids stay empty here,
            // which requires its row to list no CPID.
            if (std::string(row.className) != "MWCliRootCp") {
                ArrayList<unsigned short>* list = row.tokenList();
                ASSERT_NE(list, nullptr) << row.className;
                for (unsigned short j = 0; j < list->getCount(); ++j)
                    ids.push_back(list->get(j));
                // Every call of a token list function hands a new list to the caller, who deletes
                // it.
                delete list;
            }
            EXPECT_EQ(ids, listed) << row.className;
        }
        EXPECT_EQ(names, set.order);
    }
}

TEST(ProcessorSets, EachSetRegistersOnce)
{
    // Another test of this binary may have registered either set already:
    // the counts are taken once both are in, and a second registration of
    // each must change none of them.
    registerCorvaneProcessors();
    registerItProcessors();
    CpRootRegistry* root = CpRootRegistry::getInstance();
    const unsigned both = root->count(parser::TOKEN_SHOW);
    EXPECT_GE(both, 2u); // a root registration of each set
    const unsigned cpidCount = CpSubRegistry::getInstance()->count(parser::TOKEN_CPID_PD_FW_DOWNLOAD);
    registerCorvaneProcessors();
    registerItProcessors();
    EXPECT_EQ(root->count(parser::TOKEN_SHOW), both);
    EXPECT_EQ(CpSubRegistry::getInstance()->count(parser::TOKEN_CPID_PD_FW_DOWNLOAD), cpidCount);
    // 799 and 822 are the last two verbs of the root processor's list, so they must have as many
    // registrations as the show verb.
    EXPECT_EQ(root->count(799), both);
    EXPECT_EQ(root->count(822), both);
    // The CPIDs only HBA processors serve are served now; those no
    // processor serves stay empty.
    for (unsigned short cpid : {74, 76, 81, 86, 89, 95, 104, 115, 152})
        EXPECT_FALSE(CpSubRegistry::getInstance()->isEmpty(cpid)) << cpid;
    for (unsigned short cpid : {22, 59, 113})
        EXPECT_TRUE(CpSubRegistry::getInstance()->isEmpty(cpid)) << cpid;
    // The drive and enclosure download: one processor per set, each for its kinds.
    EXPECT_EQ(CpSubRegistry::getInstance()->count(parser::TOKEN_CPID_PD_FW_DOWNLOAD), 2u);
    for (unsigned short kind : {7, 15, 16}) {
        std::unique_ptr<CommandProcessor> p(
            CpSubRegistry::getInstance()->createFor(parser::TOKEN_CPID_PD_FW_DOWNLOAD, kind));
        // dynamic_cast gives null for a null pointer, so a kind that no processor accepts fails
        // this pair of checks too: kind 7 must give the one class, 15 and 16 the other.
        EXPECT_EQ(dynamic_cast<ITDrEnFwCp*>(p.get()) != nullptr, kind != 7) << kind;
        EXPECT_EQ(dynamic_cast<DrvOrEncFWDwnldCp*>(p.get()) != nullptr, kind == 7) << kind;
    }
    // The system-wide collection: in both sets, for a command without a controller only.
    EXPECT_EQ(CpSubRegistry::getInstance()->count(parser::TOKEN_CPID_SYSTEM_GET), 2u);
    for (unsigned short kind : {0, 7, 15, 16}) {
        std::unique_ptr<CommandProcessor> p(CpSubRegistry::getInstance()->createFor(parser::TOKEN_CPID_SYSTEM_GET, kind));
        EXPECT_EQ(dynamic_cast<SystemGetCp*>(p.get()) != nullptr, kind == 0) << kind;
    }
}

// Controllers of each kind, built over ids of their own.
struct TestId : ControllerId {
    explicit TestId(std::uint8_t type) { setType(type); }
};

TEST(CpControllerFactory, MakesTheKindOfTheControllersTypeCode)
{
    registerCpControllers();
    registerCpControllers(); // a second call changes nothing
    // The type in an id is not always the kind expected below: type 0 leads to kind 7, while type
    // 15 leads to kind 15.
    TestId corvaneId(0), hbaId(15);
    Controller* corvane = QtxSasHwrController::create(&corvaneId);
    Controller* hba = HxItController::create(&hbaId);
    ASSERT_NE(corvane, nullptr);
    ASSERT_NE(hba, nullptr);
    CpControllerFactory* factory = CpControllerFactory::getInstance();

    CpController* a = factory->create(corvane, new CmdObject());
    CpController* b = factory->create(hba, new CmdObject());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getKind(), 7);
    EXPECT_EQ(b->getKind(), 15);
    EXPECT_EQ(a->getController(), corvane);
    // Deletes the CpController and its command but not the controller, which is still used in the
    // loop below and released at the end.
    delete a;
    delete b;
    for (std::uint16_t code = 0; code < 40; ++code) {
        if (code == 7 || code == 15)
            continue;
        CmdObject* command = new CmdObject();
        // The code passed in decides, not the controller, which would itself give kind 7. When the
        // answer is null the command has not been taken over, so the caller deletes it.
        CpController* none = factory->createForType(code, corvane, command);
        EXPECT_EQ(none, nullptr) << code;
        delete command;
    }
    CpController plain(nullptr, new CmdObject());
    EXPECT_EQ(plain.getKind(), 0);
    EXPECT_TRUE(plain.isComplete()); // never executed: only the command is deleted
    // Comes after the last use of the controllers; they are given back with release() rather than
    // deleted.
    corvane->release();
    hba->release();
}

} // namespace
} // namespace quovarn
