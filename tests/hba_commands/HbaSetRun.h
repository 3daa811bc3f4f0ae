#pragma once
// Runs for the HBA set commands: a fresh run on a machine, then further
// runs on the state the earlier ones saved; the page copies that state
// keeps; the document of a run whose console lines come before it.

#include "tests/hba_commands/BundledRun.h"

#include <cstdint>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd::hbasetrun {

inline std::vector<std::uint8_t> bytesOf(const std::string& hex)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

inline std::string hexOf(const std::vector<std::uint8_t>& bytes)
{
    static const char* const kDigits = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : bytes) {
        s.push_back(kDigits[b >> 4]);
        s.push_back(kDigits[b & 15]);
    }
    return s;
}

inline std::uint64_t le(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t width)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i)
        v |= static_cast<std::uint64_t>(bytes.at(at + i)) << (8 * i);
    return v;
}

class HbaSetRun : public BundledRun {
protected:
    // A run on the state the earlier runs left (the trace starts anew).
    test::RunResult next(std::vector<std::string> args)
    {
        std::remove(dir.file("trace").c_str());
        test::RunOptions o;
        o.args = std::move(args);
        o.env = {{"QUOVARN_SIM_MACHINE", dir.file("machine.json")},
                 {"QUOVARN_SIM_STATE", dir.file("state.json")},
                 {"QUOVARN_SIM_TRACE", dir.file("trace")}};
        o.cwd = dir.path();
        return test::runProgram(QUOVARN_SIM_BIN, o);
    }
    // One copy ("current", "default", "nvram") of a page of controller n in
    // the saved state; extType -1 for a plain page.
    std::vector<std::uint8_t> page(int n, int type, int number, const char* copy, int extType = -1) const
    {
        const Json state = Json::parse(dir.read("state.json"));
        for (const Json& p : state["hbas"][n - 2]["configPages"]) {
            if (p["type"] != type || p["number"] != number)
                continue;
            if (extType >= 0 && (!p.contains("extType") || p["extType"] != extType))
                continue;
            return bytesOf(p[copy].get<std::string>());
        }
        ADD_FAILURE() << "no page " << type << "/" << number;
        return {};
    }
    // The JSON document after whatever the console printed before it.
    static Json documentAfterConsole(const test::RunResult& r)
    {
        const std::size_t at = r.out.find('{');
        return Json::parse(r.out.substr(at == std::string::npos ? 0 : at))["Controllers"].at(0);
    }
    std::size_t tracedCount(std::initializer_list<const char*> parts) const { return traced(parts).size(); }
};

} // namespace quovarn::hbacmd::hbasetrun

#endif
