#pragma once
// What the numbering tables share: HBAs copied to other ioc numbers, what a
// number names in a run in which nothing fails, and the request kinds of a
// trace by controller.

#include "tests/driver/BundledMachine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quovarn::test::numbering {

using Json = nlohmann::ordered_json;

// A copy of one of the bundled HBAs at another ioc, with every SAS address
// of it and behind it moved, so that both stand side by side.
inline Json movedHba(const Json& hba, const std::vector<std::pair<std::string, std::string>>& moves, int ioc, int host,
              const char* pci, const char* board)
{
    std::string text = hba.dump();
    for (const auto& [from, to] : moves)
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    Json copy = Json::parse(text);
    copy["ioc"] = ioc;
    copy["hostNo"] = host;
    copy["pci"] = pci;
    copy["boardName"] = board;
    return copy;
}

// The bundled machine with two IT HBAs (iocs 0 and 2) and two IR3 HBAs
// (iocs 1 and 3): nothing failing, /c2 is ioc 0, /c3 ioc 2, /c4 ioc 1 and
// /c5 ioc 3.
inline Json fourHbaMachine()
{
    Json m = bundledDescription();
    const Json it = m["hbas"][0];
    const Json ir3 = m["hbas"][1];
    m["hbas"].push_back(movedHba(it, {{"5fffff1000e0f", "5fffff1000e2f"}, {"5fffff3000e0f", "5fffff3000e2f"},
                                      {"5000c5a0", "5000c5b0"}},
                                 2, 4, "0000:43:00.0", "SIM-HBA-16i IT B"));
    m["hbas"].push_back(movedHba(ir3, {{"5fffff1000f10", "5fffff1000f30"}, {"5000c5a0", "5000c5c0"},
                                       {"5000c5a1", "5000c5c1"}},
                                 3, 5, "0000:44:00.0", "SIM-HBA-8i IR B"));
    return m;
}

inline Json movedIt(const Json& it, const char* tag, int ioc, int host, const char* pci, const char* board)
{
    return movedHba(it,
                    {{"5fffff1000e0f", std::string("5fffff1000e") + tag + "f"},
                     {"5fffff3000e0f", std::string("5fffff3000e") + tag + "f"},
                     {"5000c5a0", std::string("5000c5") + tag + "0"}},
                    ioc, host, pci, board);
}

// An IR3 HBA copied to another ioc, every address of it and behind it
// moved by the tag.
inline Json movedIr3(const Json& ir3, const char* tag, int ioc, int host, const char* pci, const char* board)
{
    return movedHba(ir3,
                    {{"5fffff1000f10", std::string("5fffff1000f") + tag + "0"},
                     {"5000c5a0", std::string("5000c5") + tag + "0"},
                     {"5000c5a1", std::string("5000c5") + tag + "1"}},
                    ioc, host, pci, board);
}

// Iocs 0 IT, 1 IR3, 2 a switch (of the IT adapter type), 3 IT, 4 IR3: /c2
// ioc 0, /c3 ioc 3, /c4 ioc 1, /c5 ioc 4; the switch has no number.
inline Json mixedDescription()
{
    Json m = bundledDescription();
    const Json it = m["hbas"][0];
    const Json ir3 = m["hbas"][1];
    Json sw = movedIt(it, "9", 2, 4, "0000:43:00.0", "SIM-SWITCH");
    sw["portType"] = "0x31";
    m["hbas"].push_back(sw);
    m["hbas"].push_back(movedIt(it, "b", 3, 5, "0000:44:00.0", "SIM-HBA-16i IT B"));
    m["hbas"].push_back(movedIr3(ir3, "c", 4, 6, "0000:45:00.0", "SIM-HBA-8i IR B"));
    return m;
}

// Eight HBAs: the mixed machine's with its second IR3 HBA on ioc 5, an IT
// HBA on ioc 7 and IR3 HBAs on iocs 128 and 200 (above the IT walk): /c2
// ioc 0, /c3 ioc 3, /c4 ioc 7, /c5 ioc 1, /c6 ioc 5, /c7 ioc 128, /c8 ioc
// 200.
inline Json highDescription()
{
    Json m = mixedDescription();
    const Json it = m["hbas"][0];
    const Json ir3 = m["hbas"][1];
    m["hbas"][4]["ioc"] = 5;
    m["hbas"].push_back(movedIt(it, "d", 7, 7, "0000:46:00.0", "SIM-HBA-16i IT C"));
    m["hbas"].push_back(movedIr3(ir3, "e", 128, 8, "0000:47:00.0", "SIM-HBA-8i IR C"));
    m["hbas"].push_back(movedIr3(ir3, "f", 200, 9, "0000:48:00.0", "SIM-HBA-8i IR D"));
    return m;
}

// The machine with an IR3 HBA added on ioc 255, the last ioc number the
// driver serves (SCSI host 5, 0000:46:00.0): after every other HBA.
inline Json withLastIr3(Json m)
{
    m["hbas"].push_back(movedIr3(m["hbas"][1], "6", 255, 5, "0000:46:00.0", "SIM-HBA-8i IR E"));
    return m;
}

// What a number names in a run in which nothing fails: its key in the
// trace, its place in the machine's state, and its road.
struct Target {
    std::string traceKey; // "host=0", "ioc=2"
    const char* list;     // "controllers" or "hbas"
    int index;
    enum Kind { Corvane, It, Ir3 } kind;
};

inline std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The words of a trace line without the thread a request came from
// ("[monitor] mpi ..."), which does not change what it is.
inline std::vector<std::string> requestWords(const std::string& line)
{
    std::vector<std::string> w = words(line);
    if (!w.empty() && w[0].front() == '[')
        w.erase(w.begin());
    return w;
}

// The request kinds of a trace by controller: for each request line its
// road and the fields that tell what it does (the DCMD and its direction,
// the MPI function with its configuration action, CDB operation code and
// whether data goes out, the driver's ioctl), without the values that vary
// from run to run.
inline std::map<std::string, std::set<std::string>> requestKinds(const std::string& trace)
{
    static const char* const kept[] = {"function=", "name=", "ioctl=", "frame=", "opcode=", "dir=", "action=", "tool="};
    std::map<std::string, std::set<std::string>> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> w = requestWords(line);
        if (w.size() < 2)
            continue;
        std::string key;
        for (const std::string& part : w)
            if (part.rfind("host=", 0) == 0 || part.rfind("ioc=", 0) == 0) {
                key = part;
                break;
            }
        if (key.empty())
            continue;
        std::string kind = w[0];
        const bool request = w[0] == "mpi" || w[0] == "mpt" || w[0] == "cvf";
        if (!request)
            kind += " " + w[1];
        for (std::size_t i = 1; request && i < w.size(); ++i) {
            const std::string& f = w[i];
            for (const char* k : kept)
                if (f.rfind(k, 0) == 0)
                    kind += " " + f;
            if (f.rfind("cdb=", 0) == 0)
                kind += " " + f.substr(0, 6);
            if (f.rfind("out=", 0) == 0 && f != "out=0")
                kind += " out";
        }
        out[key].insert(kind);
    }
    return out;
}

// The request that carries a change to a Corvane controller and to an HBA,
// by the parts of its trace line (none: the road does not carry it).
struct ChangeRequests {
    std::vector<std::string> corvane;
    std::vector<std::string> hba;
};
// A reset: the restart DCMD, the driver's hard reset.
inline const ChangeRequests kRestartRequests = {{"opcode=0x01050000"}, {"ioctl=MPT3HARDRESET"}};

// The devices a change was sent to, by their keys in the trace ("host=0",
// "ioc=2"), in the order the trace shows them: one entry for each request
// that carries it (each change sends one to a device), so that a device
// sent it twice shows twice.
inline std::vector<std::string> devicesSent(const std::string& trace, const ChangeRequests& change)
{
    std::vector<std::string> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> w = requestWords(line);
        auto carries = [&w](const std::vector<std::string>& parts) {
            if (parts.empty())
                return false;
            for (const std::string& part : parts)
                if (std::find(w.begin(), w.end(), part) == w.end())
                    return false;
            return true;
        };
        const bool corvane = carries(change.corvane);
        if (!corvane && !carries(change.hba))
            continue;
        for (const std::string& part : w)
            if (part.rfind(corvane ? "host=" : "ioc=", 0) == 0)
                out.push_back(part);
    }
    return out;
}

// What a command that may change a controller reads again of the HBAs
// first, as discovery reads it (adapter information, and PORT FACTS of the
// IT flavour's adapter type): reads of any HBA, not a command's doing.
inline const std::set<std::string> kConfirmationReads = {"mpt ioctl=MPT3IOCINFO",
                                                         "mpi function=0x05 name=PORT_FACTS frame=12"};

// The event mask an HBA is left with is the library's when a flavour
// starts, not a command's doing: a flavour that could not be started at
// discovery is started again when the controller-not-found answer asks for
// its version, so a run that addresses no controller enables events a
// command run never asked for.
inline Json member(const Json& state, const Target& t)
{
    if (!state.contains(t.list) || !state[t.list].is_array() || state[t.list].size() <= std::size_t(t.index))
        return Json();
    Json m = state[t.list][std::size_t(t.index)];
    if (m.is_object() && m.contains("events") && m["events"].is_object())
        m["events"].erase("mask");
    return m;
}

// A device's state without the members the case's description gives it
// otherwise (its faults, its host's answers): the state keeps them as
// described.
inline Json withoutCaseMembers(Json state, const Json& described, const Json& base)
{
    if (!state.is_object() || !described.is_object())
        return state;
    for (const auto& [key, value] : described.items())
        if (!base.is_object() || !base.contains(key) || base[key] != value)
            state.erase(key);
    return state;
}

} // namespace quovarn::test::numbering
