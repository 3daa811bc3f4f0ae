#pragma once
// The event-log tests: one simulated Corvane controller whose log the test
// describes, runs of quovarn-sim that keep the machine's state between them
// (so a clear or a file written by one run is seen by the next), and the
// requests of the last run.

#include "tests/support/HostileFiles.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

// The 96 argument bytes of an event, written at record offsets (32 to 127).
class Args {
public:
    Args& u8(size_t at, uint64_t v) { return put(at, v, 1); }
    Args& u16(size_t at, uint64_t v) { return put(at, v, 2); }
    Args& u32(size_t at, uint64_t v) { return put(at, v, 4); }
    Args& u64(size_t at, uint64_t v) { return put(at, v, 8); }
    Args& text(size_t at, const std::string& s)
    {
        for (size_t i = 0; i < s.size(); ++i)
            bytes_.at(at - 32 + i) = static_cast<uint8_t>(s[i]);
        return *this;
    }
    // A drive reference: device id, enclosure index, slot.
    Args& pd(size_t at, uint16_t id, uint8_t index, uint8_t slot) { return u16(at, id).u8(at + 2, index).u8(at + 3, slot); }
    std::string hex() const
    {
        std::string s;
        char b[3];
        for (uint8_t v : bytes_) {
            std::snprintf(b, sizeof b, "%02x", v);
            s += b;
        }
        return s;
    }

private:
    Args& put(size_t at, uint64_t v, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            bytes_.at(at - 32 + i) = static_cast<uint8_t>(v >> (8 * i));
        return *this;
    }
    std::vector<uint8_t> bytes_ = std::vector<uint8_t>(96);
};

struct Event {
    explicit Event(uint32_t seq) : sequence(seq) {}
    uint32_t sequence;
    uint32_t code = 10;
    int eventClass = 0;
    uint16_t locale = 1;
    uint32_t time = 0;
    int argType = 0;
    std::string args;          // hex of Args, or empty
    std::string description = "event";
};

inline std::string jsonText(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

inline std::string eventJson(const Event& e)
{
    std::string j = "{\"sequence\": " + std::to_string(e.sequence) + ", \"time\": " + std::to_string(e.time) +
                    ", \"code\": " + std::to_string(e.code) + ", \"class\": " + std::to_string(e.eventClass) +
                    ", \"locale\": " + std::to_string(e.locale) + ", \"argType\": " + std::to_string(e.argType) +
                    ", \"description\": " + jsonText(e.description);
    if (!e.args.empty())
        j += ", \"args\": \"" + e.args + "\"";
    return j + "}";
}

inline std::string eventsMember(const std::vector<Event>& events)
{
    std::string j = "\"events\": [";
    for (size_t i = 0; i < events.size(); ++i)
        j += (i ? ", " : "") + eventJson(events[i]);
    return j + "]";
}

class EventLogRun : public testing::Test {
protected:
    // A fresh machine of one controller with these further members.
    void describe(const std::string& members, const std::string& sasAddress = "0x500605b000a0b000")
    {
        std::string controller = "{\"hostNo\": 0, \"pci\": \"0000:03:00.0\", \"driver\": \"corvane_sas\", "
                                 "\"procName\": \"corvane_sas\", \"sasAddress\": \"" +
                                 sasAddress + "\"" + (members.empty() ? "" : ", " + members) + "}";
        dir.write("machine.json", "{\"host\": {\"release\": \"5.14.0-sim\"}, \"clock\": {\"now\": " +
                                      std::to_string(clockNow) +
                                      "}, \"drivers\": {\"corvane_sas_ioctl\": 250, \"corvane_swr_ioctl\": 0}, "
                                      "\"controllers\": [" +
                                      controller + "]}");
        std::remove(dir.file("state.json").c_str());
    }

    RunResult run(std::vector<std::string> args, const std::string& tz = "UTC")
    {
        std::remove(dir.file("trace").c_str());
        RunOptions o;
        o.args = std::move(args);
        o.env = {{"QUOVARN_SIM_MACHINE", dir.file("machine.json")},
                 {"QUOVARN_SIM_STATE", dir.file("state.json")},
                 {"QUOVARN_SIM_TRACE", dir.file("trace")},
                 {"TZ", tz}};
        o.cwd = dir.path();
        o.timeoutSeconds = timeoutSeconds;
        o.fileSizeLimit = fileSizeLimit;
        return runProgram(QUOVARN_SIM_BIN, o);
    }
    // The bounds of the runs that follow: killed after so many seconds; not
    // 0, no file grows past so many bytes (a full disk).
    int timeoutSeconds = 60;
    unsigned long fileSizeLimit = 0;

    // The controller requests of the last run with this opcode ("0x01040300").
    std::vector<std::string> requests(const std::string& opcode) const
    {
        std::vector<std::string> v;
        for (const auto& line : splitLines(dir.read("trace")))
            if (line.rfind("cvf ", 0) == 0 && line.find("opcode=" + opcode) != std::string::npos)
                v.push_back(line);
        return v;
    }

    // The sequence numbers printed, in order.
    static std::vector<std::string> printedSequences(const std::string& out)
    {
        std::vector<std::string> v;
        const std::string mark = "\n\nseqNum: ";
        for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1))
            v.push_back(out.substr(at + mark.size(), out.find('\n', at + mark.size()) - at - mark.size()));
        return v;
    }

    static size_t occurrences(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    // 2026-01-01 00:00:00 UTC: 820540800 seconds after 2000-01-01.
    static constexpr long long clockNow = 1767225600;
    static constexpr uint32_t stampNow = 820540800;
    TempDir dir;
};

} // namespace quovarn::test

#endif
