// /cN set, delete and compare securitykey end to end: the rows, the exit
// status, the key requests with their mailboxes, the controller's key state
// in the next show, and no key in the log, output, state or trace.

#include "tests/commands_security/KeyMachine.h"
#include "tests/support/KeyOrderings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// Drives set, compare and delete securitykey through the tool on a simulated controller, and
// checks the rows, the exit status and the requests with their mailboxes. A run either starts a
// fresh machine from the controller member or continues on the standing one, where a key set
// earlier is still in place; many tests depend on that order. After each run key() searches the
// output, trace, state and logs for the entries of secrets. keyRequests() tells of the last run,
// so it is read before another command such as showAll() is run.
constexpr const char* kKey = "Qv#Key-2026a";
constexpr const char* kNewKey = "Nw!Secret9Key";

class SecurityKey : public test::KeyRun {
protected:
    // The list is filled before the first run. Tests with other keys replace it or add to it.
    SecurityKey() { secrets = {kKey, kNewKey, "Pass%Phrase77"}; }
    // The parameter hides the method of the same name, hence this->key. The machine is fresh, so
    // the set never meets a key from an earlier run.
    RunResult create(const std::string& key = kKey) { return this->key({"/c0", "set", "securitykey=" + key, "J"}, true); }
};

TEST_F(SecurityKey, CreateThenTheControllerHasAKey)
{
    // The create is followed through four places: the answer, the request, its trace line, and the
    // show of the controller afterwards.
    RunResult r = create();
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc(r)["Response Data"],
              OJson::parse(R"({"Controller Properties": [{"Ctrl": 0, "Method": "set Key", "Result": "Success"}]})"));
    EXPECT_EQ(keyRequests(), (std::vector<std::string>{"0x01150100 000000000000000000000000"}));
    // An assertion, because the next line reads the first element and must not do so on an empty
    // list.
    ASSERT_EQ(dcmds("0x01150100").size(), 1u);
    EXPECT_NE(dcmds("0x01150100")[0].find(" len=364 dir=write status=0x00"), std::string::npos);
    // This runs a command of its own, so the requests of the create had to be checked before it.
    // The key shows in two sections, as On in one and as Yes in the other.
    OJson all = showAll();
    EXPECT_EQ(all["Policies"]["Security Key Assigned"], "On");
    EXPECT_EQ(all["Status"]["Lock Key Assigned"], "Yes");

    // A second create finds the key: the status is Failure, the exit 0.
    r = key({"/c0", "set", std::string("securitykey=") + kNewKey, "J"});
    // The exit status alone does not tell this refusal from a success; only the status in the
    // answer does. The row has code 0 as well, so the text stands under Result and there is no
    // ErrCd.
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(doc(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"],
              OJson::array({keyRow("Set Security", 0, "FW Already Has Key")}));
    EXPECT_FALSE(doc(r).contains("Response Data"));
    EXPECT_TRUE(keyRequests().empty());

    // The same refusal as text: the machine still has its key, so the outcome does not change,
    // only the layout.
    r = key({"/c0", "set", std::string("securitykey=") + kNewKey});
    EXPECT_NE(r.out.find("Status = Failure\n"
                         "Description = None\n"
                         "\n"
                         "Detailed Status :\n"
                         "===============\n"
                         "\n"
                         "-------------------------------------\n"
                         "Ctrl Method       Result             \n"
                         "-------------------------------------\n"
                         "   0 Set Security FW Already Has Key \n"
                         "-------------------------------------\n"),
              std::string::npos)
        << r.out;
}

TEST_F(SecurityKey, NoSpellingOfASecretReachesAnyFileOrOutput)
{
    // Every log line is also echoed on standard output, and the text goes to
    // a logfile whose name the secret check reads too.
    dir.write("quovarnconf.ini", "SCREEN=1\n");
    // The second secret is the first with a 2 after it, so a search for the shorter text finds
    // either of them.
    const std::string s = "Abc1%Secret";
    secrets = {s, "Abc1%Secret2"};
    // The lines put the secret after an equals sign, after a colon, glued to the key word, as a
    // word of its own, or all in one argument. One literal is split in two because the c after the
    // hex escape would otherwise be read as another hex digit.
    const std::vector<std::vector<std::string>> lines = {
        {"/c0", "set", "securitykey=" + s},
        {"/c0", "set", "securitykey" + s},
        {"/c0", "set", "SECURITYKEY" + s, "passphrase" + s},
        {"/c0", "set", "SecurityKey", s},
        {"/c0", "set", "securitykey", "=", s},
        {"/c0", "set", "securitykey:" + s},
        {"/c0", "set", "securitykey=" + s, "passphrase=" + s + "2"},
        {"/c0", "set", "securitykey=" + s + "2", "oldsecuritykey" + s},
        {"/c0", "set", "securitykey=" + s + "2", "OldSecurityKey=" + s},
        {"/c0", "compare", "securitykey" + s},
        {"/c0", "delete", "securitykey", "passphrase" + s},
        {"/c0 set securitykey" + s},
        {"-CreateSecurityKey", "-SecurityKey" + s, "-a0"},
        {"-CreateSecurityKey", "-SecurityKey", s, "-Passphrase" + s, "-a0"},
        {"-CreateSecurityKey", "-SecurityKey" + s, "-Passphrase", s, "-a0"},
        {"-ChangeSecurityKey", "-OldSecurityKey" + s, "-SecurityKey" + s + "2", "-a0"},
        // The older syntax's verbs that take the key straight after them,
        // a letter in front, bytes the scanner passes over, a mistyped word.
        {"-VerifySecurityKey", s, "-a0"},
        {"-CreateSecurityKey", s, "-a0"},
        {"-CREATESECURITYKEY " + s + " -a0"},
        {"/c0", "set", "xsecuritykey=" + s},
        {"/c0", "set", "s\xc3\xa9" "curitykey=" + s},
        {"/c0", "set", "securtykey", s},
        {"/c0", "set", "securitykey=" + s + "2", "pasphrase=" + s},
    };
    // Only the first run starts a fresh machine.
    bool fresh = true;
    for (const auto& line : lines) {
        // Each line is run once with JSON output and once with a logfile. The logfile's name has
        // to begin with quovarn, since the secret check picks the files in the directory by that
        // prefix.
        for (const char* mode : {"J", "logfile=quovarn-out.txt"}) {
            SCOPED_TRACE(::testing::PrintToString(line) + " " + mode);
            std::vector<std::string> args = line;
            args.push_back(mode);
            // The result is dropped on purpose: many of these lines are refused, and what counts
            // is the search inside key().
            key(args, fresh);
            fresh = false;
        }
    }
}

// A key typed after words that may follow a key word typed alone, or after
// a key word split, mistyped or typed in part, in the command syntax and in
// the older one, stays out of quovarn.log at the default level, on lines
// the grammar refuses as on those it takes; the log's command line keeps
// the grammar's words as typed.
TEST_F(SecurityKey, AKeyAfterTheWordsThatFollowAKeyWordStaysOutOfTheLog)
{
    const std::string s = "Abc1%Secret";
    secrets = {s, "Pp2%Phrase"};
    // The second member is the command line as the log must show it, each hidden word as four
    // asterisks and a blank after each word. The path /c0 appears split as / c 0. An exit status
    // of 255 marks a refused line, 0 a line that is carried out.
    const struct { std::vector<std::string> args; std::string logged; int exitStatus; } runs[] = {
        {{"/c0", "set", "securitykey", "J", "keyid=abc", s}, "/ c 0 set securitykey J keyid=**** **** ", 255},
        {{"-CreateSecurityKey", "-SecurityKey", "-a0", s}, "-CreateSecurityKey -SecurityKey -a0 **** ", 255},
        {{"-CreateSecurityKey", "-Security", "Key", s, "-a0"}, "-CreateSecurityKey **** **** **** -a0 ", 255},
        {{"-CreateSecurityKey", "-Secur", "ityKey", s, "-a0"}, "-CreateSecurityKey **** **** **** -a0 ", 255},
        {{"-CreateSecurityKey", "-Security", "-Key", s, "-a0"}, "-CreateSecurityKey **** **** **** -a0 ", 255},
        {{"/c0", "set", "secrtkey=" + s}, "/ c 0 set secrtkey=**** ", 255},
        {{"/c0", "set", "seckey=" + s}, "/ c 0 set seckey=**** ", 255},
        {{"/c0", "set", "key=" + s}, "/ c 0 set key=**** ", 255},
        // A key word split over two arguments, found in the joined text.
        {{"/c0", "set", "security", "kay=" + s, "J"}, "/ c 0 set security kay=**** J ", 255},
        // One argument: a hidden word runs to its end.
        {{"/c0 set Secur ityKey " + s + " J"}, "/ c 0 set Secur ityKey **** ", 255},
        {{"/c0", "set", "securitykey=" + s, "pasphrase=Pp2%Phrase", "J"}, "/ c 0 set securitykey=**** **** J ", 255},
        {{"/c0", "compare", "securitykey", "show", s}, "/ c 0 compare securitykey **** **** ", 255},
        // Lines the grammar takes.
        {{"/c0", "set", "securitykey=" + s, "passphrase=Pp2%Phrase", "keyid=Id7", "J"},
         "/ c 0 set securitykey=**** passphrase=**** keyid=**** J ", 0},
        {{"/c0", "compare", "securitykey=" + s, "J"}, "/ c 0 compare securitykey=**** J ", 0},
    };
    // The order of the table matters because all runs share one machine. The refused lines leave
    // no key behind, so the set near the end can create one, and the compare after it succeeds
    // only because that key is then in place.
    bool fresh = true;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.logged);
        const RunResult r = key(run.args, fresh);
        fresh = false;
        EXPECT_EQ(r.exitStatus, run.exitStatus) << r.out;
        // The line break closes the searched text, so a log line with anything more after the
        // expected words does not match.
        EXPECT_NE(dir.read("quovarn.log").find(" : CtMain::main processing for command=" + run.logged + "\n"),
                  std::string::npos)
            << dir.read("quovarn.log");
    }
}

// A few lines of each key word of the table of orderings the mask's own
// tests walk whole (a key with a blank right after the key word, the key
// among the words after it, the last of them), run as the shell passes
// them on: every one is refused, the key reaches no file and no output,
// and the log's line is the table's.
TEST_F(SecurityKey, TheTableOfOrderingsEndToEnd)
{
    // Three secrets for the whole table, set once before the first run, so each run is searched
    // for all of them.
    secrets = {"Abc1%Secret", "1%Words", "Old1%Key"};
    bool fresh = true;
    size_t runs = 0;
    for (const std::vector<test::KeyOrdering>& of : test::keyOrderingsByKeyWord()) {
        // Takes the second entry, the one a third of the way in, and the last. For a list of 30
        // entries these are 1, 10 and 29.
        for (const size_t at : {size_t{1}, of.size() / 3, of.size() - 1}) {
            const test::KeyOrdering& o = of.at(at);
            SCOPED_TRACE(o.text);
            // Two words change what the log should hold: nolog keeps the line out of it, and a
            // question mark asks for help, which writes the path differently.
            bool noLog = false;
            bool help = false;
            for (const std::string& a : o.args) {
                noLog = noLog || a == "nolog";
                help = help || a == "?";
            }
            // Taken before the run, so that afterwards the new part of the log can be told from
            // what was there.
            const std::string before = dir.read("quovarn.log");
            const RunResult r = key(o.args, fresh);
            fresh = false;
            ++runs;
            EXPECT_EQ(r.exitStatus, 255);
            // The command text splits a path after its slash and, outside
            // help, before its number.
            std::vector<std::string> logged = o.logged;
            // The table gives the words as typed, so the path is rewritten to the form in the log:
            // / c 0 normally, / cx in help.
            if (logged.front() == "/c0")
                logged.front() = help ? "/ cx" : "/ c 0";
            const std::string log = dir.read("quovarn.log");
            // With nolog the log must be the same to the byte. The run has already been counted,
            // so skipping the rest does not upset the total.
            if (noLog) {
                EXPECT_EQ(log, before);
                continue;
            }
            // The search starts where the old log ended; an equal line from an earlier run would
            // otherwise pass for this one.
            EXPECT_NE(log.find(" : CtMain::main processing for command=" + test::joinedWords(logged) + "\n",
                               before.size()),
                      std::string::npos)
                << log.substr(before.size(), 400);
        }
    }
    // Three runs for each key word make 72 for 24 key words. A key word added to the table or lost
    // from it changes the total and is noticed here.
    EXPECT_EQ(runs, 72u);
}

TEST_F(SecurityKey, TheCreateTextAndKeyOrder)
{
    // Without J the answer is a table, whose Method column is as wide as its longest entry: seven
    // characters for set Key here, twelve for Set Security in the refused create.
    RunResult r = key({"/c0", "set", std::string("securitykey=") + kKey}, true);
    EXPECT_NE(r.out.find("Status = Success\n"
                         "Description = None\n"
                         "\n"
                         "\n"
                         "Controller Properties :\n"
                         "=====================\n"
                         "\n"
                         "---------------------\n"
                         "Ctrl Method  Result  \n"
                         "---------------------\n"
                         "   0 set Key Success \n"
                         "---------------------\n"),
              std::string::npos)
        << r.out;
}

TEST_F(SecurityKey, StrengthRule)
{
    // Each refused key breaks one rule and meets the others, so a rule that was dropped shows up
    // as one failing case. The lengths 7, 8, 32 and 33 lie on both sides of the two limits.
    const struct {
        std::string key;
        bool accepted;
    } cases[] = {
        {"Abc1#de", false},                           // 7 characters
        {"Abcd1#ef", true},                           // 8
        {"Abcd1#efAbcd1#efAbcd1#efAbcd1#ef", true},   // 32
        {"Abcd1#efAbcd1#efAbcd1#efAbcd1#efX", false}, // 33
        {"Abcdefg#", false},                          // no digit
        {"ABCDEF1#", false},                          // no lower-case letter
        {"abcdef1#", false},                          // no upper-case letter
        {"Abcdefg1", false},                          // no special character
        {"Abcdef1\xE9", true},                        // a special byte from 0x80 on
        {"Abcdef1\xFF", false},                       // 0xFF is of no class
        {"Abcdef1#\xFF", true},                       // and does not spoil a good key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The list is replaced, not extended, so each run is searched for the key of its own case.
        secrets = {c.key};
        // A fresh machine for each case, because a key accepted earlier would turn the next set
        // into FW Already Has Key.
        RunResult r = key({"/c0", "set", "securitykey=" + c.key, "J"}, true);
        if (c.accepted) {
            EXPECT_EQ(r.exitStatus, 0) << r.out;
            EXPECT_EQ(keyRequests().size(), 1u);
        } else {
            EXPECT_EQ(r.exitStatus, 255) << r.out;
            EXPECT_EQ(description(r), "Invalid Key");
            // keyRow turns the code -1 into an ErrCd of 255, the same number as the exit status.
            EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"],
                      OJson::array({keyRow("Set Security", -1, "Invalid Key")}));
            EXPECT_TRUE(keyRequests().empty());
        }
    }
    // A weak pass phrase is refused the same way.
    RunResult r = key({"/c0", "set", std::string("securitykey=") + kKey, "passphrase=weakpass", "J"}, true);
    EXPECT_EQ(description(r), "Invalid Key");
    EXPECT_TRUE(keyRequests().empty());
}

TEST_F(SecurityKey, RekeyNeedsTheOldKey)
{
    // A change of key needs a key in place, so the result of this set is not looked at.
    create();
    RunResult r = key({"/c0", "set", std::string("securitykey=") + kNewKey, "oldsecuritykey=Wrong#Key99", "J"});
    secrets.push_back("Wrong#Key99");
    // The old key is judged by the firmware, not by the tool: the request goes out, and status 3
    // comes back as both exit status and ErrCd.
    EXPECT_EQ(r.exitStatus, 3) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"], OJson::array({keyRow("update Key", 3, "rekeyLock failed")}));
    // A change uses the opcode of a create with 0x04 in the first mailbox byte. After the refusal
    // a second request, 0x01150700, follows.
    EXPECT_EQ(keyRequests(), (std::vector<std::string>{"0x01150100 040000000000000000000000",
                                                       "0x01150700 000000000000000000000000"}));
    // The old key still opens the controller.
    r = key({"/c0", "compare", std::string("securitykey=") + kKey, "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;

    // The same change with the right old key. It works on the same machine, so the failed attempt
    // has not locked the controller.
    r = key({"/c0", "set", std::string("securitykey=") + kNewKey, std::string("oldsecuritykey=") + kKey, "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(doc(r)["Response Data"]["Controller Properties"], OJson::array({keyRow("update Key", 0, "Success")}));
    // The two compares belong together: the new key matches and the old one no longer does, so the
    // key was replaced and not added beside the first.
    r = key({"/c0", "compare", std::string("securitykey=") + kNewKey, "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(doc(r)["Response Data"]["Controller Properties"], OJson::array({keyRow("compare Key", 0, "Success")}));
    r = key({"/c0", "compare", std::string("securitykey=") + kKey, "J"});
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"][0]["ErrCd"], 3);
    // Of the last compare: a wrong key is still sent, in one request, and the controller's answer
    // decides.
    EXPECT_EQ(keyRequests(), (std::vector<std::string>{"0x01150500 000000000000000000000000"}));
}

TEST_F(SecurityKey, KeysTooLongForTheirRecordAreRefusedNotCut)
{
    create();
    // The first four characters bring a capital, a small letter, a digit and a special character,
    // which leaves the length as the reason for the refusal.
    const std::string longKey = "Ab1#" + std::string(100, 'x'); // 104 characters
    secrets.push_back(longKey);
    RunResult r = key({"/c0", "compare", "securitykey=" + longKey, "J"});
    // Refused by the tool with 255 and without a request, unlike a wrong key of fitting length,
    // which the controller refuses with 3.
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(r), "Invalid Key");
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"], OJson::array({keyRow("compare Key", -1, "Invalid Key")}));
    EXPECT_TRUE(keyRequests().empty());
    // The old key of a change has the same limit, although the new key beside it is good.
    r = key({"/c0", "set", std::string("securitykey=") + kNewKey, "oldsecuritykey=" + longKey, "J"});
    EXPECT_EQ(description(r), "Invalid Key");
    EXPECT_TRUE(keyRequests().empty());
    // 103 characters still fit.
    r = key({"/c0", "compare", "securitykey=" + longKey.substr(0, 103), "J"});
    // The key is not the controller's, so the compare cannot succeed; one request is enough to
    // show that 103 characters got past the length check. The limit of 32 applies to new keys, not
    // to a compare.
    EXPECT_EQ(keyRequests().size(), 1u);
}

TEST_F(SecurityKey, DeleteWithAndWithoutKey)
{
    create();
    RunResult r = key({"/c0", "delete", "securitykey", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(doc(r)["Response Data"]["Controller Properties"], OJson::array({keyRow("delete Key", 0, "Success")}));
    // The delete asks for no key and sends one request with an empty mailbox.
    EXPECT_EQ(keyRequests(), (std::vector<std::string>{"0x01150900 000000000000000000000000"}));
    EXPECT_EQ(showAll()["Policies"]["Security Key Assigned"], "Off");

    // del is accepted for delete. There is no key left, which gives Failure with exit status 0 and
    // sends nothing.
    r = key({"/c0", "del", "securitykey", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(doc(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"],
              OJson::array({keyRow("delete Key", 0, "There is no Security key")}));
    EXPECT_TRUE(keyRequests().empty());

    controller["info"]["adpOpSecurity"] = 0;
    // The machine has to be fresh for the changed member to count. Here the exit status is 255,
    // while a set on a controller without drive security ends with 0.
    r = key({"/c0", "delete", "securitykey", "J"}, true);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"], OJson::array({keyRow("delete Key", 0, "Security Not Enabled")}));
}

TEST_F(SecurityKey, SecurityDisabled)
{
    controller["info"]["adpOpSecurity"] = 0;
    // The set is refused before anything is sent. The status in the answer is Failure, but the
    // exit status stays 0.
    RunResult r = key({"/c0", "set", std::string("securitykey=") + kKey, "J"}, true);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"],
              OJson::parse(R"([{"Ctrl": 0, "Method": "Set Security", "Result": "Security Not Enabled"}])"));
    EXPECT_TRUE(keyRequests().empty());
    // Compare asks the controller all the same.
    r = key({"/c0", "compare", std::string("securitykey=") + kKey, "J"});
    EXPECT_EQ(keyRequests().size(), 1u);
    // There is no key on this machine, so the controller answers the compare with status 3.
    EXPECT_EQ(r.exitStatus, 3);
}

TEST_F(SecurityKey, KeyIdAlone)
{
    // The id is changed on a controller that has a key; no key is given in the command that
    // follows.
    create();
    const std::string id256(256, 'i');
    RunResult r = key({"/c0", "set", "securitykey", "keyid=" + id256, "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(doc(r)["Response Data"]["Controller Properties"], OJson::array({keyRow("set Keyid", 0, "Success")}));
    // A new id goes out under an opcode of its own, without the create's request.
    EXPECT_EQ(keyRequests(), (std::vector<std::string>{"0x01150302 ffff00000000000000000000"}));
    // The state holds all 256 characters, so the longest accepted id is stored uncut.
    EXPECT_EQ(OJson::parse(dir.read("state.json"))["controllers"][0]["lockKey"]["keyId"], id256);

    // One character more makes 257, which is refused without a request. The exit status is 0 all
    // the same, so only the row tells of it.
    r = key({"/c0", "set", "securitykey", "keyid=" + id256 + "j", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"], OJson::array({keyRow("set Keyid", 0, "KeyId Wrong Length")}));
    EXPECT_TRUE(keyRequests().empty());
}

TEST_F(SecurityKey, VolatileKeys)
{
    // volatilekey=on sets 0x20 in the first mailbox byte of the create; the state then shows that
    // the controller took it.
    RunResult r = key({"/c0", "set", std::string("securitykey=") + kKey, "volatilekey=on", "J"}, true);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(keyRequests(), (std::vector<std::string>{"0x01150100 200000000000000000000000"}));
    EXPECT_EQ(OJson::parse(dir.read("state.json"))["controllers"][0]["lockKey"]["volatile"], true);
    // Needs a fresh machine, since the key just created would refuse another create. OFF in
    // capitals is understood and leaves the mailbox at zero.
    r = key({"/c0", "set", std::string("securitykey=") + kKey, "volatilekey=OFF", "J"}, true);
    EXPECT_EQ(keyRequests(), (std::vector<std::string>{"0x01150100 000000000000000000000000"}));

    controller["info"]["adpOp5VolatileKey"] = 0;
    // Even off is refused where the controller has no volatile keys: giving the option is what
    // counts, not its value.
    r = key({"/c0", "set", std::string("securitykey=") + kKey, "volatilekey=off", "J"}, true);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(r), "VolatileKey is not supported");
    EXPECT_TRUE(keyRequests().empty());
}

TEST_F(SecurityKey, PassPhraseIsTheKeyOnOem2)
{
    controller["oem"] = 2;
    // With oem 2 the pass phrase takes the place of the key. The word weak has four characters and
    // would fail the strength rule, so the set can succeed only if it is not used as the key.
    RunResult r = key({"/c0", "set", "securitykey=weak", "passphrase=Pass%Phrase77", "J"}, true);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    // The compare proves what was stored: the pass phrase, given as securitykey, opens the
    // controller.
    r = key({"/c0", "compare", "securitykey=Pass%Phrase77", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
}

TEST_F(SecurityKey, KeyManagementServer)
{
    const char* method = "Set Security using EKMS";
    // The test goes through the conditions one by one: first the controller's support, then the
    // BIOS status, then a run that succeeds. Each changed member is followed by a fresh machine.
    controller["info"]["adpOpEkm"] = 0;
    RunResult r = key({"/c0", "set", "securitykey", "useekms", "J"}, true);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"],
              OJson::array({keyRow(method, -1, "External Key Management Server is not supported")}));
    EXPECT_TRUE(keyRequests().empty());

    controller["info"]["adpOpEkm"] = 1;
    controller["biosFields"]["ekmStatus"] = 0x02;
    r = key({"/c0", "set", "securitykey", "useekms", "J"}, true);
    // Unlike missing support, a wrong BIOS status ends with exit status 0, although both rows have
    // ErrCd 255.
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"], OJson::array({keyRow(method, -1, "Invalid BIOS EKM status")}));
    EXPECT_TRUE(keyRequests().empty());

    controller["biosFields"]["ekmStatus"] = 0x10;
    r = key({"/c0", "set", "securitykey", "useekms", "J"}, true);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(doc(r)["Response Data"]["Controller Properties"],
              OJson::array({keyRow(method, 0, "Please reboot the system for the changes to take effect")}));
    // The create opcode again, this time with 0x10 in the first mailbox byte, and no key was given
    // on the command line.
    EXPECT_EQ(keyRequests(), (std::vector<std::string>{"0x01150100 100000000000000000000000"}));
    EXPECT_EQ(showAll()["Enterprise Key management"]["Configured"], "Yes");

    // With a key in place the server is not asked.
    r = key({"/c0", "set", "securitykey", "useekms", "J"});
    // Runs on the standing machine: the setup that just succeeded counts as a key in place, so the
    // usual refusal comes before anything about the server.
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"], OJson::array({keyRow("Set Security", 0, "FW Already Has Key")}));
    EXPECT_TRUE(keyRequests().empty());

    // Without this member the simulator asked for a reboot above. Set to false, the same command
    // answers with a plain Success.
    controller["ekmsRebootRequired"] = false;
    r = key({"/c0", "set", "securitykey", "useekms", "J"}, true);
    EXPECT_EQ(doc(r)["Response Data"]["Controller Properties"], OJson::array({keyRow(method, 0, "Success")}));
}

} // namespace
} // namespace quovarn

#endif
