// The real binary fed what a careless or hostile user may type: secrets in
// every spelling and quoting (the debug log and its rotated copies never
// hold them), line feeds and escape bytes in arguments (no forged log
// lines), J together with the screen echo (standard output stays one JSON
// text), and page=N on a terminal (a prompt every N lines).

#include "tests/runtime/PtyHelper.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <random>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#ifdef QUOVARN_BIN

namespace quovarn {
namespace {

using test::RunOptions;
using test::RunResult;
using test::runProgram;
using test::splitLines;
using test::TempDir;

RunResult hostileRun(const TempDir& dir, std::vector<std::string> args)
{
    RunOptions o;
    o.args = std::move(args);
    o.cwd = dir.path();
    return runProgram(QUOVARN_BIN, o);
}

const char* const kLogs[] = {"quovarn.log", "quovarn.log.1", "quovarn.log.2", "quovarn.log.3"};

// Bytes the scanner passes over, and what may stand between a secret word
// and its value.
const char kPassedOver[] = {'|', '\x01', '\x1b', '\r', '\x7f', '\x80', '\xc3', '\xff'};
const char* const kSeparators[] = {"=", " = ", ":", " ", "==", "|=", "=|", " : ", "\t=\t", "=\x7f"};

struct Typed {
    std::vector<std::string> args;
    std::vector<std::string> secrets; // texts that must never be logged
};

class SecretTyper {
public:
    explicit SecretTyper(unsigned seed) : rng_(seed) {}

    Typed next()
    {
        static const char* const prefixes[] = {"/c0 set", "/c0 compare", "/c1 set", "/call set",
                                               "/c0/e252/s1 set security=on", "-CreateSecurityKey",
                                               "-ChangeSecurityKey", "/c0 set securitykey keyid=k1"};
        static const char* const words[] = {"securitykey", "oldsecuritykey", "passphrase"};
        Typed t;
        std::string text = pick(prefixes);
        std::vector<std::string> options;
        const int count = 1 + below(3);
        for (int i = 0; i < count; ++i) {
            std::string secret = secretText();
            t.secrets.push_back(secret);
            std::string value = secret;
            // A secret with a blank is one value only in double quotes.
            if (below(4) == 0 || secret.find(' ') != std::string::npos)
                value = "\"" + value + "\"";
            options.push_back(spell(pick(words)) + passedOver() + pick(kSeparators) + value);
        }
        if (below(3) == 0)
            options.push_back("J");
        // How the words reach the program: split at blanks as a shell
        // would, each option as one argument, or all of it as one.
        std::string whole = text;
        for (const std::string& o : options)
            whole += " " + o;
        switch (below(3)) {
        case 0:
            t.args = splitAtBlanks(whole);
            break;
        case 1:
            t.args = splitAtBlanks(text);
            t.args.insert(t.args.end(), options.begin(), options.end());
            break;
        default:
            t.args = {whole};
            break;
        }
        return t;
    }

private:
    int below(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
    template <size_t N>
    const char* pick(const char* const (&from)[N]) { return from[below(static_cast<int>(N))]; }

    std::string passedOver()
    {
        std::string s;
        for (int n = below(3); n > 0; --n)
            s += kPassedOver[below(sizeof kPassedOver)];
        return s;
    }

    // Any case, a dash of the older syntax now and then, bytes passed over
    // between the letters now and then.
    std::string spell(const std::string& word)
    {
        std::string s = below(4) == 0 ? "-" : "";
        for (size_t i = 0; i < word.size(); ++i) {
            s += below(2) ? static_cast<char>(word[i] - 'a' + 'A') : word[i];
            if (i + 1 < word.size() && below(12) == 0)
                s += kPassedOver[below(sizeof kPassedOver)];
        }
        return s;
    }

    // Unique texts no log line holds by chance; now and then with a blank.
    std::string secretText()
    {
        static const char alnum[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghjkmnpqrstuvwxyz23456789";
        std::string s = "Zq";
        for (int i = 0; i < 8; ++i)
            s += alnum[below(sizeof alnum - 1)];
        if (below(5) == 0)
            s += " Wk" + std::to_string(100000 + below(900000));
        return s;
    }

    // Blanks outside double quotes split; the quotes stay in the words (as
    // a shell passes them on when they are typed inside single quotes).
    static std::vector<std::string> splitAtBlanks(const std::string& text)
    {
        std::vector<std::string> out;
        std::string word;
        bool quoted = false;
        for (char c : text) {
            if (c == '"')
                quoted = !quoted;
            if (c == ' ' && !quoted) {
                if (!word.empty())
                    out.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.empty())
            out.push_back(word);
        return out;
    }

    std::mt19937 rng_;
};

TEST(HostileInput, NoTypedSecretReachesTheDebugLogOrItsCopies)
{
    TempDir dir;
    // A small rotation size rotates the log every run or two.
    dir.write("quovarnconf.ini", "ROTATELOGSIZE=1\nROTATELOGCOUNT=3\n");
    SecretTyper typer(20261217);
    std::vector<std::string> secrets;
    for (int round = 0; round < 40; ++round) {
        Typed t = typer.next();
        t.args.insert(t.args.begin(), "quovarn");
        t.args.erase(t.args.begin()); // runProgram adds the program name
        RunResult r = hostileRun(dir, t.args);
        ASSERT_FALSE(r.timedOut);
        for (const std::string& s : t.secrets) {
            secrets.push_back(s);
            size_t blank = s.find(' ');
            if (blank != std::string::npos) {
                secrets.push_back(s.substr(0, blank));
                secrets.push_back(s.substr(blank + 1));
            }
        }
        std::string typed;
        for (const std::string& a : t.args)
            typed += "[" + a + "]";
        for (const char* name : kLogs) {
            const std::string log = dir.read(name);
            for (const std::string& s : secrets)
                ASSERT_EQ(log.find(s), std::string::npos) << name << " holds " << s << " after " << typed;
        }
    }
    EXPECT_TRUE(dir.exists("quovarn.log.3")); // the copies were made and checked
    EXPECT_NE(dir.read("quovarn.log").find("****"), std::string::npos);
}

TEST(HostileInput, TypedLineFeedsAndEscapesCannotForgeLogLines)
{
    TempDir dir;
    const std::string forged = "Fri Jan  1 00:00:00.000 2027 : CtMain::main command completed with retcode=0";
    hostileRun(dir, {"/c0", "show", "x\n" + forged + "\n", "\x1b[2J\r\x07"});
    const std::regex logLine(R"(^(Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z]{2} [ 1-3][0-9] \d\d:\d\d:\d\d\.\d{3} \d{4} : .*$)");
    auto lines = splitLines(dir.read("quovarn.log"));
    ASSERT_GE(lines.size(), 3u);
    int completed = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        EXPECT_TRUE(std::regex_match(lines[i], logLine)) << lines[i];
        EXPECT_EQ(lines[i].find('\x1b'), std::string::npos) << lines[i];
        EXPECT_EQ(lines[i].find('\r'), std::string::npos) << lines[i];
        const std::string completedLine = ": CtMain::main command completed";
        if (lines[i].compare(29, completedLine.size(), completedLine) == 0)
            ++completed;
    }
    EXPECT_EQ(completed, 1); // only the run's own line
    EXPECT_NE(dir.read("quovarn.log").find("show x\\nFri Jan  1 00:00:00.000 2027 : CtMain::main command completed with "
                                           "retcode=0\\n \\x1B[2J\\r\\x07 "),
              std::string::npos);
}

TEST(HostileInput, WithJTheScreenEchoLeavesStandardOutputToTheJsonText)
{
    TempDir dir;
    dir.write("quovarnconf.ini", "SCREEN=1\n");
    const std::vector<std::vector<std::string>> commands = {
        {"/c0", "show", "J"}, {"/c0 show j"}, {"/call", "show", "J"}, {"/c0", "show", "J", "nolog"}};
    for (const auto& c : commands) {
        RunResult r = hostileRun(dir, c);
        EXPECT_TRUE(nlohmann::json::accept(r.out)) << c[0] << "\n" << r.out;
        if (c.back() != "nolog") {
            EXPECT_NE(r.err.find(" : CtMain::main processing for command="), std::string::npos) << r.err;
        }
    }
    // Without J the echo stays on standard output.
    RunResult text = hostileRun(dir, {"/c0", "show"});
    EXPECT_NE(text.out.find(" : CtMain::main processing for command=/ c 0 show "), std::string::npos) << text.out;
}

TEST(HostileInput, PageFromTheCommandLinePromptsEveryNLinesOnATerminal)
{
    const struct { const char* option; size_t lines; } cases[] = {
        {"page=5", 5}, {"page=7", 7}, {"page", 20},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string option = c.option;
        auto result = test::runOnPty(
            [&] {
                if (chdir(dir.path().c_str()) != 0)
                    return 126;
                setenv("TZ", "UTC", 1);
                execl(QUOVARN_BIN, "quovarn", "help", option.c_str(), "nolog", static_cast<char*>(nullptr));
                return 127;
            },
            "Press any key to continue", 'k');
        EXPECT_EQ(result.exitStatus, 0) << c.option;
        // The terminal turns line feeds into CR LF.
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < result.transcript.size()) {
            size_t end = result.transcript.find("\r\n", at);
            if (end == std::string::npos)
                end = result.transcript.size();
            lines.push_back(result.transcript.substr(at, end - at));
            at = end + 2;
        }
        ASSERT_GE(result.prompts, 3) << c.option << "\n" << result.transcript;
        size_t sincePrompt = 0;
        int prompts = 0;
        for (const std::string& line : lines) {
            if (line == "Press any key to continue") {
                EXPECT_EQ(sincePrompt, c.lines) << c.option << " before prompt " << prompts;
                ++prompts;
                sincePrompt = 0;
            } else {
                ++sincePrompt;
            }
        }
        EXPECT_EQ(prompts, result.prompts) << c.option;
        EXPECT_LE(sincePrompt, c.lines) << c.option;
    }
}

} // namespace
} // namespace quovarn

#endif
