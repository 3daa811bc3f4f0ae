#pragma once
// A controller with drive security for the key commands, and the checks
// that no key or pass phrase of a run reached the log, the output, the
// simulator's state or its trace.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

class KeyRun : public VdPdRun {
protected:
    KeyRun()
    {
        controller["drives"] = OJson::array({vdpdDrive(0, 0, "UGood")});
        controller["info"]["adpOpSecurity"] = 1;
        controller["info"]["adpOp5VolatileKey"] = 1;
        controller["info"]["adpOpEkm"] = 1;
        controller["biosFields"] = {{"ekmStatus", 0x01}};
    }
    // Runs a key command on the machine as it stands and checks that none
    // of the secrets used so far shows anywhere.
    RunResult key(std::vector<std::string> args, bool fresh = false)
    {
        RunResult r = fresh ? cmd(std::move(args)) : again(std::move(args));
        expectNoSecret(r);
        return r;
    }
    // The trace, the machine's state, the tool's logs and the text of a
    // logfile, and the library's logs in the machine's /var/log.
    void expectNoSecret(const RunResult& r)
    {
        std::vector<std::pair<std::string, std::string>> places = {{"output", r.out + r.err},
                                                                     {"trace", dir.read("trace")},
                                                                     {"state", dir.read("state.json")}};
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind("quovarn", 0) == 0)
                places.push_back({entry.path().filename().string(), dir.read(entry.path().filename().string())});
        if (std::filesystem::is_directory(dir.file("var/log")))
            for (const auto& entry : std::filesystem::directory_iterator(dir.file("var/log")))
                places.push_back({entry.path().string(), dir.read("var/log/" + entry.path().filename().string())});
        for (const std::string& secret : secrets)
            for (const auto& [name, text] : places)
                EXPECT_EQ(text.find(secret), std::string::npos) << "'" << secret << "' in " << name;
    }
    static std::string description(const RunResult& r) { return doc(r)["Command Status"]["Description"]; }
    static OJson keyRow(const char* method, int code, const std::string& message)
    {
        OJson row = {{"Ctrl", 0}, {"Method", method}, {"Result", code == 0 ? message : "-"}};
        if (code != 0) {
            row["ErrMsg"] = message;
            row["ErrCd"] = code < 0 ? 255 : code;
        }
        return row;
    }
    // The key requests of the last run, as "<opcode> <mailbox>".
    std::vector<std::string> keyRequests() const
    {
        std::vector<std::string> v;
        for (const std::string& line : cvfLines())
            if (line.find("opcode=0x0115") != std::string::npos)
                v.push_back(line.substr(line.find("opcode=") + 7, 10) + " " + mbox(line));
        return v;
    }
    // Members of the controller's show all.
    OJson showAll()
    {
        RunResult r = again({"/c0", "show", "all", "J"});
        return doc(r)["Response Data"];
    }
    std::vector<std::string> secrets;
};

} // namespace quovarn::test

#endif
