// The whole-command target's seeds: every command of the list as it runs
// on the bundled machine, and for every request the machine answered, the
// command once more with that answer as the input's own (the first time it
// appears over the list), so that mutation starts from real answers.

#include <cstddef>
#include <cstdio>
#include <map>
#include <set>

#include "fuzz/Answers.h"
#include "fuzz/Seeds.h"
#include "fuzz/Targets.h"
#include "fuzz/ToolRun.h"
#include "simulator/Simulator.h"
#include "simulator/driver/PacketLayout.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/MpiDevicePages.h"
#include "simulator/hba/MpiLayout.h"

namespace quovarn::fuzz {
namespace {

// Seeds keep at most this much of an answer; the rest is the mutations'.
constexpr std::size_t kSeedAnswerBytes = 4096;
constexpr std::uint8_t kFrames[] = {3, 4, 5, 7, 8, 9};

std::uint32_t le32(const std::uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::vector<std::uint8_t> cut(const std::vector<std::uint8_t>* bytes)
{
    if (bytes == nullptr)
        return {};
    return std::vector<std::uint8_t>(bytes->begin(),
                                     bytes->begin() + static_cast<std::ptrdiff_t>(bytes->size() < kSeedAnswerBytes
                                                                                      ? bytes->size()
                                                                                      : kSeedAnswerBytes));
}

std::uint8_t positionOf(unsigned node, bool hba)
{
    sim::Simulator& s = sim::Simulator::instance();
    if (hba) {
        const auto& hbas = s.hbaSide().hbas;
        for (std::size_t i = 0; i < hbas.size(); ++i)
            if (hbas[i].ioc == node)
                return static_cast<std::uint8_t>(i);
    } else {
        const auto& ctrls = s.machine().controllers;
        for (std::size_t i = 0; i < ctrls.size(); ++i)
            if (ctrls[i].hostNo == node)
                return static_cast<std::uint8_t>(i);
    }
    return 0;
}

// The record that gives this answer back, as the machine gave it.
AnswerRecord recordOf(const sim::Simulator::Answer& a)
{
    AnswerRecord r;
    r.mode = AnswerRecord::Data;
    r.times = 1;
    const std::uint8_t* q = a.request;
    if (a.road == sim::Simulator::Answer::Road::Cvf) {
        r.target = positionOf(a.node, false);
        const std::uint8_t cmd = q[sim::frame::kCmd];
        if (cmd == 5) {
            r.kind = AnswerRecord::Dcmd;
            r.opcode = le32(q + sim::frame::kOpcode);
        } else {
            r.kind = AnswerRecord::PassThrough;
            for (std::uint8_t i = 0; i < sizeof kFrames; ++i)
                if (kFrames[i] == cmd)
                    r.frame = i;
            r.cdb = cmd == 3 || cmd == 4 ? q[sim::frame::kCdb] : AnswerRecord::kAny;
        }
        r.data = cut(a.data);
        return r;
    }
    r.kind = AnswerRecord::Mpi;
    r.target = positionOf(a.node, true);
    r.function = a.requestBytes > 3 ? q[3] : 0;
    if (r.function == sim::mpi::kFunctionConfig && a.requestBytes >= sizeof(sim::mpi::ConfigRequest)) {
        r.action = q[offsetof(sim::mpi::ConfigRequest, action)];
        r.pageType = q[offsetof(sim::mpi::ConfigRequest, header.pageType)] & 0x0F;
        r.extPageType = q[offsetof(sim::mpi::ConfigRequest, extPageType)];
        r.pageNumber = q[offsetof(sim::mpi::ConfigRequest, header.pageNumber)];
    } else if ((r.function == sim::mpi::kFunctionScsiIo || r.function == sim::mpi::kFunctionRaidScsiIoPassthrough) &&
               a.requestBytes > offsetof(sim::mpi::ScsiIoRequest, cdb)) {
        r.cdb = q[offsetof(sim::mpi::ScsiIoRequest, cdb)];
    }
    if (a.data != nullptr && !a.data->empty()) {
        r.mode |= AnswerRecord::OnData;
        r.data = cut(a.data);
    } else {
        r.data = cut(a.reply);
    }
    return r;
}

std::vector<std::uint8_t> selectorOf(const AnswerRecord& r)
{
    ByteWriter w;
    r.writeSelector(w);
    w.u8(r.mode & AnswerRecord::OnData);
    return w.data();
}

} // namespace

SeedSet commandSeeds()
{
    SeedSet set;
    std::set<std::vector<std::uint8_t>> seen;
    std::set<std::vector<std::uint8_t>> dictionary;
    for (std::size_t index = 0; index < commandCount(); ++index) {
        const std::uint8_t form = 1; // J, no debug log
        std::vector<AnswerRecord> answered;
        runTool(commandLine(static_cast<std::uint8_t>(index), form), [&answered] {
            sim::Simulator::instance().observeAnswers(
                [&answered](const sim::Simulator::Answer& a) { answered.push_back(recordOf(a)); });
        });
        sim::Simulator::instance().observeAnswers(nullptr);

        char name[64];
        std::snprintf(name, sizeof name, "c%02zu", index);
        set.seeds.push_back({name, {static_cast<std::uint8_t>(index), form}});
        std::map<std::vector<std::uint8_t>, unsigned> occurrences;
        for (AnswerRecord& r : answered) {
            const std::vector<std::uint8_t> key = selectorOf(r);
            const unsigned n = occurrences[key]++;
            if (n > 0xFF || !seen.insert(key).second)
                continue;
            r.skip = static_cast<std::uint8_t>(n);
            ByteWriter w;
            w.u8(static_cast<std::uint8_t>(index)).u8(form);
            r.write(w);
            std::snprintf(name, sizeof name, "c%02zu-a%03zu", index, set.seeds.size());
            set.seeds.push_back({name, w.data()});
            ByteWriter selector;
            r.writeSelector(selector);
            if (dictionary.insert(selector.data()).second)
                set.dictionary.push_back({r.describe(), selector.data()});
        }
    }
    return set;
}

} // namespace quovarn::fuzz
