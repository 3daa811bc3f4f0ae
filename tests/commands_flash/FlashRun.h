#pragma once
// A fixture for the flash commands: one Corvane controller whose running
// firmware and capabilities the test sets, image files written into the
// test's directory, and the flash requests of a run.

#include "tests/commands_flash/ImageMaker.h"
#include "tests/driver/SimMachineRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

using ojson = nlohmann::ordered_json;

class FlashRun : public SimMachineRun {
protected:
    // The running firmware: package 52.30.0-5220, APP 5.300.02-4011.
    static std::string controller(const std::string& infoExtra = "", const std::string& members = "")
    {
        std::string info = "\"imageCheckWord\": \"0x32425651\", \"packageVersion\": \"52.30.0-5220\"";
        if (!infoExtra.empty())
            info += ", " + infoExtra;
        std::string m = "\"info\": {" + info +
                        "}, \"images\": [{\"name\": \"APP\", \"version\": \"5.300.02-4011\"}, "
                        "{\"name\": \"BIOS\", \"version\": \"7.30.00.0\"}]";
        if (!members.empty())
            m += ", " + members;
        return simController(0, "0000:03:00.0", m);
    }

    std::string image(const Bytes& bytes, const std::string& name = "fw.rom")
    {
        std::ofstream out(dir.file(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return dir.file(name);
    }

    // /c0 download file=<image> with further words, on a fresh machine.
    RunResult download(const Bytes& bytes, const std::vector<std::string>& words, const std::string& infoExtra = "",
                       const std::string& members = "")
    {
        std::vector<std::string> args = {"/c0", "download", "file=" + image(bytes)};
        args.insert(args.end(), words.begin(), words.end());
        return run({controller(infoExtra, members)}, args);
    }

    static ojson document(const RunResult& r)
    {
        ojson all = ojson::parse(r.out, nullptr, false);
        if (all.is_discarded() || !all.contains("Controllers"))
            return ojson::object();
        return all["Controllers"].at(0);
    }
    static ojson status(const RunResult& r) { return document(r)["Command Status"]; }

    // The flash requests of the last run in order, as "open <mbox>",
    // "download <mbox> <len>", "flash <mbox>", "close", "info" (the
    // controller information) and "vpd <mbox> <len>".
    std::vector<std::string> flashSteps() const
    {
        static const struct {
            const char* opcode;
            const char* name;
            bool mbox;
            bool length;
        } kinds[] = {{"0x010F0100", "open", true, false}, {"0x010F0200", "download", true, true},
                     {"0x010F0300", "flash", true, false}, {"0x010F0400", "close", false, false},
                     {"0x01010000", "info", false, false}, {"0x010EE101", "vpd", true, true},
                     {"0x05030000", "design", false, false}, {"0x01050000", "restart", true, false}};
        std::vector<std::string> steps;
        for (const std::string& line : cvfLines()) {
            for (const auto& k : kinds) {
                if (line.find(std::string(" opcode=") + k.opcode + " ") == std::string::npos)
                    continue;
                std::string step = k.name;
                if (k.mbox)
                    step += " " + field(line, "mbox");
                if (k.length)
                    step += " " + field(line, "len");
                if (field(line, "status") != "0x00")
                    step += " status=" + field(line, "status");
                steps.push_back(step);
            }
        }
        return steps;
    }

    // The controller-information reads and flash requests from the first
    // open on (the command's own reads before it are left out).
    std::vector<std::string> transfer() const
    {
        std::vector<std::string> all = flashSteps();
        std::vector<std::string> from;
        bool on = false;
        for (const std::string& s : all) {
            on = on || s.rfind("open", 0) == 0 || s == "close";
            if (on)
                from.push_back(s);
        }
        return from;
    }

    bool opened() const
    {
        for (const std::string& s : flashSteps())
            if (s.rfind("open", 0) == 0)
                return true;
        return false;
    }

    // The "flash image" line of the simulator.
    std::string flashedImage() const
    {
        for (const std::string& line : splitLines(dir.read("trace")))
            if (line.rfind("flash image ", 0) == 0)
                return line;
        return "";
    }

    static std::string field(const std::string& line, const std::string& name)
    {
        const size_t at = line.find(" " + name + "=");
        if (at == std::string::npos)
            return "";
        const size_t start = at + name.size() + 2;
        return line.substr(start, line.find(' ', start) - start);
    }

public:
    // A mailbox whose word 0 is v and the rest zero.
    static std::string word0(std::uint32_t v)
    {
        char text[25];
        std::snprintf(text, sizeof text, "%02x%02x%02x%02x0000000000000000", v & 0xFF, v >> 8 & 0xFF,
                      v >> 16 & 0xFF, v >> 24);
        return text;
    }

protected:
    static std::string hash(std::uint64_t h)
    {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
        return text;
    }

    ojson state() const { return ojson::parse(dir.read("state.json"), nullptr, false); }
};

} // namespace quovarn::test

#endif
