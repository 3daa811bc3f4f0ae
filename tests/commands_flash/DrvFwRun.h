#pragma once
// A fixture for drive and enclosure firmware download: one Corvane
// controller with an enclosure (252) holding SAS drives 4, 6 and 7 and
// SATA drive 5, raw firmware images written into the test's directory, and
// the download requests of a run as the simulator traced them.

#include "tests/commands_flash/FlashRun.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

class DrvFwRun : public FlashRun {
protected:
    static std::string drive(int id, int slot, const char* interface, const std::string& extra = "")
    {
        return "{\"deviceId\": " + std::to_string(id) + ", \"enclosure\": 252, \"slot\": " + std::to_string(slot) +
               ", \"interface\": \"" + interface + "\", \"state\": \"UGood\", \"rawBlocks\": 2000000, " +
               "\"revision\": \"QS01\", \"serial\": \"QS" + std::to_string(id) + "\"" +
               (extra.empty() ? "" : ", " + extra) + "}";
    }

    // info: further controller-information fields; members: further
    // controller members; drive4: further members of drive 4.
    static std::string machine(const std::string& info = "", const std::string& members = "",
                               const std::string& drive4 = "")
    {
        std::string m = "\"info\": {" + info + "}, "
                        "\"enclosures\": [{\"deviceId\": 252, \"index\": 1, \"slots\": 8, "
                        "\"sasAddress\": \"0x5fffff1000a0b0fd\", \"revision\": \"0100\"}], "
                        "\"drives\": [" +
                        drive(4, 0, "SAS", drive4) + ", " + drive(5, 1, "SATA") + ", " + drive(6, 2, "SAS") + ", " +
                        drive(7, 3, "SAS") + "]";
        if (!members.empty())
            m += ", " + members;
        return simController(0, "0000:03:00.0", m);
    }

    // A raw image of n bytes whose first four bytes name the revision it brings.
    static Bytes firmware(std::size_t n, const char* revision = "QV02", unsigned seed = 7)
    {
        Bytes b = randomBytes(n, seed);
        for (std::size_t i = 0; i < 4 && i < n; ++i)
            b[i] = static_cast<std::uint8_t>(revision[i]);
        return b;
    }

    // The command on a fresh machine with the image as src=.
    RunResult load(const Bytes& bytes, std::vector<std::string> args, const std::string& info = "",
                   const std::string& members = "", const std::string& drive4 = "")
    {
        const std::string path = image(bytes, "fw.bin");
        for (std::string& a : args)
            if (a == "src=")
                a = "src=" + path;
        return run({machine(info, members, drive4)}, args);
    }

    // The pass-through commands of the last run: "target cdb len", with
    // " status=.." when it failed.
    std::vector<std::string> scsi() const
    {
        std::vector<std::string> v;
        for (const std::string& line : cvfLines()) {
            if (line.find(" frame=4 ") == std::string::npos)
                continue;
            std::string s = field(line, "target") + " " + field(line, "cdb") + " " + field(line, "len");
            if (field(line, "status") != "0x00")
                s += " status=" + field(line, "status");
            v.push_back(s);
        }
        return v;
    }

    // The mailboxes of one opcode in the last run.
    std::vector<std::string> mailboxes(const std::string& opcode) const
    {
        std::vector<std::string> v;
        for (const std::string& line : cvfLines())
            if (line.find(" opcode=" + opcode + " ") != std::string::npos)
                v.push_back(field(line, "mbox"));
        return v;
    }

    // The simulator's own lines of the download ("drivefw <kind> ...").
    std::vector<std::string> downloadLines(const std::string& kind) const
    {
        std::vector<std::string> v;
        for (const std::string& line : splitLines(dir.read("trace")))
            if (line.rfind("drivefw " + kind + " ", 0) == 0)
                v.push_back(line);
        return v;
    }

    // The 1032-byte prepare block of the n-th prepare, as hex.
    std::string block(std::size_t n = 0) const
    {
        const std::vector<std::string> v = downloadLines("prepare");
        return n < v.size() ? field(v[n], "block") : "";
    }

    // A prepare block: count byte, the length, and the map bytes given (from map byte 0).
    static std::string expectedBlock(std::uint8_t count, std::uint32_t length, const std::string& mapHex = "")
    {
        char head[17];
        std::snprintf(head, sizeof head, "%02x000000%02x%02x%02x%02x", count, length & 0xFF, length >> 8 & 0xFF,
                      length >> 16 & 0xFF, length >> 24);
        std::string b = head + mapHex;
        b.resize(2064, '0');
        return b;
    }

    // WRITE BUFFER (10) as hex.
    static std::string wb10(int mode, std::uint32_t offset, std::uint32_t length, int buffer = 0)
    {
        char t[21];
        std::snprintf(t, sizeof t, "3b%02x%02x%06x%06x00", mode, buffer, offset, length);
        return t;
    }

    // The detailed-status rows of a J answer, and one such row (the
    // document shows a negative code by its low byte).
    static ojson rows(const RunResult& r) { return document(r)["Command Status"]["Detailed Status"]; }
    static ojson row(const std::string& drive, const std::string& message, int code)
    {
        return ojson{{"Drive", drive}, {"Status", code == 0 ? "Success" : "Failure"}, {"ErrCd", code & 0xFF},
                     {"ErrMsg", message}};
    }

    // The drive's revision in the machine state.
    std::string revision(int id)
    {
        const ojson s = state();
        for (const ojson& d : s["controllers"][0]["drives"])
            if (d["deviceId"] == id)
                return d.value("revision", std::string("QS01"));
        return "";
    }

    std::int64_t clock()
    {
        const ojson s = state();
        return s.contains("clock") ? s["clock"].value("now", std::int64_t(0)) : 0;
    }

    static constexpr std::int64_t kStart = 1767225600;
};

} // namespace quovarn::test

#endif
