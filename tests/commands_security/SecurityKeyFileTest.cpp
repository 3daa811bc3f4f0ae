// /cN set securitykey file=F and /cN compare securitykey file=F end to end:
// the line rules of the key file, the mode rules, the refusals and their
// texts, and no value of the file anywhere but in the firmware's digest.

#include "tests/commands_security/KeyMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// Writes a key file into the test's directory, passes it to set or compare securitykey with file=,
// and checks the description, the exit status and the key requests. Each run goes through key(),
// which afterwards searches the output, trace, state and logs for the entries of secrets, so a new
// secret has to be added before the run that uses it. keyRequests() tells of the last run, so it
// has to be read before controllerKeyIs(), which runs a compare of its own.
constexpr const char* kFileKey = "Fi1e%KeyText";

class KeyFile : public test::KeyRun {
protected:
    // Both keys are registered before any test body runs, so the first command is checked for them
    // too.
    KeyFile() { secrets = {kFileKey, "Sec0nd%Key!"}; }
    // Starts a fresh machine unless told otherwise, the reverse of key(). A changed controller
    // member therefore takes effect on the next call, and a key set by an earlier call is gone.
    RunResult withFile(const std::string& verb, const std::string& content, bool fresh = true)
    {
        dir.write("keys.txt", content);
        std::vector<std::string> args = {"/c0", verb, "securitykey", "file=" + dir.file("keys.txt"), "J"};
        return key(args, fresh);
    }
    // Whether the controller's key is the text (the compare says so).
    bool controllerKeyIs(const std::string& text)
    {
        // Runs on the machine as it stands, so it sees the key the last set left. Any exit status
        // other than 0 counts as no, whatever the reason.
        RunResult r = key({"/c0", "compare", "securitykey=" + text, "J"});
        return r.exitStatus == 0;
    }
};

TEST_F(KeyFile, CommentsBlankLinesAndLowerCaseKeyWords)
{
    // One file holds the forms a line may take: a comment, an empty line, blanks alone, blanks
    // before and between words, a comment after the value, and extra words after the key id.
    RunResult r = withFile("set", std::string("# the key of the array\n"
                                              "\n"
                                              "   \n"
                                              "  securitykey   ") +
                                      kFileKey + "   # kept apart\n"
                                             "KeyId  Rack-7 ignored words\n");
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(doc(r)["Response Data"]["Controller Properties"], OJson::array({keyRow("set Key", 0, "Success")}));
    // The file gives a key and a key id, but one request carries both; the state checked next
    // shows that the id arrived.
    EXPECT_EQ(keyRequests(), (std::vector<std::string>{"0x01150100 000000000000000000000000"}));
    EXPECT_EQ(OJson::parse(dir.read("state.json"))["controllers"][0]["lockKey"]["keyId"], "Rack-7");
    EXPECT_TRUE(controllerKeyIs(kFileKey));
}

TEST_F(KeyFile, WordsThatDoNotSeparate)
{
    // Only blanks part a key word from its value, and # ends a line even inside a value.
    // Fi1e#KeyText is thus read as Fi1e, four characters where the strength rule asks for at least
    // eight.
    const struct {
        const char* name;
        std::string content;
        const char* description;
    } cases[] = {
        {"a tab between the words", std::string("SECURITYKEY\t") + kFileKey + "\n", "Invalid Key"},
        {"key word, equals sign and value in one word", std::string("SECURITYKEY=") + kFileKey + "\n", "Invalid Key"},
        {"an equals sign between blanks", std::string("SECURITYKEY = ") + kFileKey + "\n", "Invalid Key"},
        {"a value cut at #", "SECURITYKEY Fi1e#KeyText\n", "Invalid Key"},
        {"an empty file", "", "Invalid Key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = withFile("set", c.content);
        EXPECT_EQ(description(r), c.description) << r.out;
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_TRUE(keyRequests().empty());
    }
    // With a key in place, an empty file meets it.
    controller["info"]["stsLockKeyAssigned"] = 1;
    // The key in place is looked at before the new one is judged, so the empty file that gave
    // Invalid Key above now gets this answer, with 0 as its code.
    RunResult r = withFile("set", "");
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"], OJson::array({keyRow("Set Security", 0, "FW Already Has Key")}));
}

TEST_F(KeyFile, TheLastLineOfAKeyWinsAndHighBytesAreSpecial)
{
    // The two lines spell the key word differently and still name the same setting. The second
    // ends in a carriage return, which must not become part of the key, or the compare below would
    // not match.
    RunResult r = withFile("set", std::string("SECURITYKEY ") + kFileKey + "\nsecurityKEY Sec0nd%Key!\r\n");
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_TRUE(controllerKeyIs("Sec0nd%Key!"));
    secrets.push_back("Abcdef1\xE9");
    // The key has exactly eight characters, and the byte 0xE9 is its only special one, so it
    // passes only if that byte counts as special.
    r = withFile("set", "SECURITYKEY Abcdef1\xE9\n");
    EXPECT_EQ(r.exitStatus, 0) << r.out;
}

TEST_F(KeyFile, ModeRules)
{
    const std::string k = std::string("SECURITYKEY ") + kFileKey + "\n";
    // A compare takes a key and puts up with VOLATILEKEY, but not with the words that only a set
    // can use. A set may have KEYID alone, while a pass phrase or an old key needs a new key
    // beside it.
    const struct {
        const char* verb;
        std::string content;
        bool accepted;
    } cases[] = {
        {"compare", k, true},
        {"compare", k + "VOLATILEKEY on\n", true},
        {"compare", k + "KEYID Rack-7\n", false},
        {"compare", k + "PASSPHRASE Pass%Phrase77\n", false},
        {"compare", k + "OLDSECURITYKEY Old#Key1234\n", false},
        {"compare", "", false},
        {"set", "KEYID Rack-7\n", true},
        {"set", "PASSPHRASE Pass%Phrase77\n", false},
        {"set", "OLDSECURITYKEY Old#Key1234\nKEYID Rack-7\n", false},
        {"set", k + "PASSPHRASE Pass%Phrase77\nKEYID Rack-7\n", true},
    };
    secrets.push_back("Pass%Phrase77");
    secrets.push_back("Old#Key1234");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.verb) + ": " + c.content);
        RunResult r = withFile(c.verb, c.content);
        if (c.accepted) {
            // Accepted means that the mix of words passed. The command may still fail later, as a
            // compare does on a fresh machine without a key, so only the description is checked.
            EXPECT_NE(description(r), "invalid options present in the file") << r.out;
        } else {
            EXPECT_EQ(r.exitStatus, 255) << r.out;
            EXPECT_EQ(description(r), "invalid options present in the file");
            EXPECT_FALSE(doc(r)["Command Status"].contains("Detailed Status"));
            EXPECT_TRUE(keyRequests().empty());
        }
    }
}

TEST_F(KeyFile, VolatileKeyWord)
{
    const std::string k = std::string("SECURITYKEY ") + kFileKey + "\n";
    const struct {
        const char* value;
        const char* mbox;
    } cases[] = {{"On", "200000000000000000000000"}, {"OFF", "000000000000000000000000"},
                 {"yes", "000000000000000000000000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // On sets 0x20 in the first mailbox byte. A word that is neither on nor off, such as yes,
        // is taken as off and not refused.
        RunResult r = withFile("set", k + "VOLATILEKEY " + c.value + "\n");
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(keyRequests(), (std::vector<std::string>{std::string("0x01150100 ") + c.mbox}));
    }
    controller["info"]["adpOp5VolatileKey"] = 0;
    // Where the controller has no volatile keys, the word itself is refused, even with OFF as its
    // value.
    RunResult r = withFile("set", k + "VOLATILEKEY OFF\n");
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(r), "VolatileKey is not supported");
    EXPECT_TRUE(keyRequests().empty());
}

TEST_F(KeyFile, RefusedFiles)
{
    RunResult r = key({"/c0", "set", "securitykey", "file=" + dir.file("absent.txt"), "J"}, true);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(r), "source file not found");
    // The list of members shows that there is no Detailed Status: a missing file is told in the
    // description alone.
    EXPECT_EQ(keys(doc(r)["Command Status"]),
              (std::vector<std::string>{"CLI Version", "Operating system", "Controller", "Status", "Description"}));

    // One unknown word refuses the whole file, although its key line is good.
    r = withFile("set", std::string("SECURITYKEY ") + kFileKey + "\nCOLOUR blue\n");
    EXPECT_EQ(description(r), "invalid input");
    EXPECT_TRUE(keyRequests().empty());

    // A line longer than 254 characters is refused, not read as two
    // settings; one of exactly 254 is read.
    const std::string id = std::string(250, 'i');
    // KEYID and its blank take 6 characters, so with an id of 250 the line has 256, two over the
    // limit.
    r = withFile("set", std::string("SECURITYKEY ") + kFileKey + "\nKEYID " + id + "\n");
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(r), "invalid input");
    EXPECT_TRUE(keyRequests().empty());
    // With 248 the line has 6 + 248 = 254 characters, the longest that is read, and the id must
    // arrive uncut.
    r = withFile("set", std::string("SECURITYKEY ") + kFileKey + "\nKEYID " + id.substr(0, 248) + "\n");
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(OJson::parse(dir.read("state.json"))["controllers"][0]["lockKey"]["keyId"], id.substr(0, 248));

    // A file larger than any key file is not read.
    dir.write("keys.txt", std::string(64 * 1024 + 1, '#'));
    r = key({"/c0", "set", "securitykey", "file=" + dir.file("keys.txt"), "J"});
    EXPECT_EQ(description(r), "invalid input");
    EXPECT_TRUE(keyRequests().empty());

    // What is no regular file is not opened.
    for (const auto& [what, path] : test::makeHostileInputs(dir)) {
        SCOPED_TRACE(what);
        // Opening or reading some of these inputs could block, and the time limit turns a hang
        // into a failed check.
        timeoutSeconds = test::kHostileRunSeconds;
        for (const char* verb : {"set", "compare"}) {
            r = key({"/c0", verb, "securitykey", "file=" + path, "J"});
            ASSERT_FALSE(r.timedOut);
            EXPECT_EQ(r.exitStatus, 255);
            // The sparse file is a regular file, so it is found and then refused for its size; the
            // others are treated as if they were not there.
            EXPECT_EQ(description(r), what == "a 5 GiB sparse file" ? "invalid input" : "source file not found");
            EXPECT_TRUE(writeRequests().empty());
        }
    }
    // keys.txt still holds the oversized text from above, so a good file is written and used once
    // more before its bytes are compared.
    r = withFile("set", std::string("SECURITYKEY ") + kFileKey + "\nKEYID " + id.substr(0, 248) + "\n");

    // The file is only read: it stays as the user wrote it.
    EXPECT_EQ(dir.read("keys.txt"), std::string("SECURITYKEY ") + kFileKey + "\nKEYID " + id.substr(0, 248) + "\n");
}

} // namespace
} // namespace quovarn

#endif
