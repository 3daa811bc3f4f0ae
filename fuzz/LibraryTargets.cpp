// The library target: the in-house library's readers without the tool. Both
// flavours are initialised once on the bundled machine (their monitor
// threads stopped); each input is one request of the list below to the IT
// or the IR3 HBA, with the HBA answering its MPI requests (configuration
// pages with their lengths and counts, SES pages through SCSI IO, the
// event and firmware-log records, RAID pages) from the input where the
// input's records say so. Requests past the list read an image instead:
// the flash request's decoding and the firmware and option ROM checks.
//
// Input: byte 0 the request, byte 1 bit 0 the IR3 HBA, then the request's
// device id (16 bits), target id (16 bits), 12 parameter bytes, one byte
// that (bit 0) cuts the data size to the next 16-bit value, the counted
// bytes the data buffer starts with, and the answer records (Answers.h).

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <cstring>
#include <vector>

#include "fuzz/Answers.h"
#include "fuzz/LibraryState.h"
#include "fuzz/Seeds.h"
#include "fuzz/Targets.h"
#include "fuzz/ToolRun.h"
#include "hadrix/core/HadrixLibrary.h"
#include "hadrix/core/HxRecords.h"
#include "hadrix/core/HxRequestCodes.h"
#include "simulator/Simulator.h"
#include "simulator/hba/FlashRegions.h"
#include "simulator/hba/HbaModel.h"
#include "transport/hadrix/HadrixItDp.h"

namespace quovarn::fuzz {
namespace {

using namespace quovarn::hadrix;

struct LibRequest {
    std::uint8_t type;
    std::uint8_t code;
    std::uint32_t dataSize;
};

// The requests that read: controller, drives, enclosures, topology, events,
// triggers, the RAID configuration and the configuration pages (6/3).
const LibRequest kRequests[] = {
    {HX_SYSTEM_CMD_TYPE, HX_GET_CTRL_LIST, 260},
    {HX_SYSTEM_CMD_TYPE, HX_GET_SYSTEM_HEALTH, 132484},
    {HX_SYSTEM_CMD_TYPE, HX_GET_LIB_VERSION_EXT, 4096},
    {HX_CTRL_CMD_TYPE, HX_GET_CTRL_INFO, 2488},
    {HX_CTRL_CMD_TYPE, HX_GET_CTRL_PROP, 64},
    {HX_CTRL_CMD_TYPE, HX_GET_PD_LIST, 65536},
    {HX_CTRL_CMD_TYPE, HX_GET_ENCL_LIST, 65536},
    {HX_CTRL_CMD_TYPE, HX_GET_TOPOLOGY, 65536},
    {HX_CTRL_CMD_TYPE, HX_GET_PCI_INFO, 112},
    {HX_CTRL_CMD_TYPE, HX_GET_LD_OS_DRIVE_MAP, 65536},
    {HX_CTRL_CMD_TYPE, HX_GET_LD_LIST, 4096},
    {HX_CTRL_CMD_TYPE, HX_GET_DRIVER_VER, 4096},
    {HX_CTRL_CMD_TYPE, HX_GET_CTRL_HEALTH, 65536},
    {HX_CTRL_CMD_TYPE, HX_GET_DRIVE_MAP, 65536},
    {HX_CTRL_CMD_TYPE, HX_GET_ALL_LD_ALLOWED_OPS, 4096},
    {HX_CTRL_CMD_TYPE, HX_DIAG_BUFFER_QUERY, 4096},
    {HX_CTRL_CMD_TYPE, HX_MASTER_TRIGGER_GET, 4},
    {HX_CTRL_CMD_TYPE, HX_EVENT_TRIGGER_GET, 84},
    {HX_CTRL_CMD_TYPE, HX_SCSI_TRIGGER_GET, 84},
    {HX_CTRL_CMD_TYPE, HX_MPI_TRIGGER_GET, 164},
    {HX_CTRL_CMD_TYPE, HX_PSOC_GET_PART_NUMBER, 4096},
    {HX_CTRL_CMD_TYPE, HX_DIAG_BUFFER_QUERY_EXT, 4096},
    {HX_CTRL_CMD_TYPE, HX_DIAG_BUFFER_EXT_QUERY_EXT, 4096},
    {HX_PD_CMD_TYPE, HX_GET_PD_INFO, 512},
    {HX_PD_CMD_TYPE, HX_GET_PD_PROGRESS, 4096},
    {HX_PD_CMD_TYPE, HX_GET_PD_LD_LIST, 4096},
    {HX_PD_CMD_TYPE, HX_GET_PD_ALLOWED_OPS, 4096},
    {HX_LD_CMD_TYPE, HX_GET_LD_INFO, 4096},
    {HX_LD_CMD_TYPE, HX_GET_LD_PROPERTIES, 4096},
    {HX_LD_CMD_TYPE, HX_GET_LD_PROGRESS, 4096},
    {HX_LD_CMD_TYPE, HX_GET_PD_IN_LD, 4096},
    {HX_LD_CMD_TYPE, HX_GET_LD_RECON_PROGRESS, 4096},
    {HX_LD_CMD_TYPE, HX_GET_LD_ALLOWED_OPS, 4096},
    {HX_CONFIG_CMD_TYPE, HX_READ_CONFIG, 65536},
    {HX_CONFIG_CMD_TYPE, HX_SCAN_FOREIGN_CONFIG, 4096},
    {HX_CONFIG_CMD_TYPE, HX_READ_FOREIGN_CONFIG, 65536},
    {HX_CONFIG_CMD_TYPE, HX_GET_ARRAY_INFO, 4096},
    {HX_CONFIG_CMD_TYPE, HX_GET_CONFIG_ALLOWED_OPS, 4096},
    {HX_PASSTHRU_CMD_TYPE, HX_DCMD_PASSTHRU, 65536},
    {HX_EVENT_CMD_TYPE, HX_GET_EVENT_SEQ_INFO, 4096},
    {HX_EVENT_CMD_TYPE, HX_GET_EVENTS, 65536},
    {HX_ENCL_CMD_TYPE, HX_GET_ENCL_CONFIG, 65536},
    {HX_ENCL_CMD_TYPE, HX_GET_ENCL_STATUS, 65536},
    {HX_ENCL_CMD_TYPE, HX_GET_ENCL_STATUS_EX, 65536},
};
constexpr std::size_t kRequestCount = sizeof kRequests / sizeof kRequests[0];
// Past the requests: an image read by the IT, then the IR3 flavour.
constexpr std::size_t kImageReaders = 2;
constexpr std::size_t kMaxRecords = 16;
constexpr std::uint8_t kHbaFlavourIt = 15;
constexpr std::uint8_t kHbaFlavourIr3 = 16;

struct Flavour {
    HadrixItDp* dp = nullptr;
    std::uint32_t ctrlId = 0;
};

Flavour initialised(std::uint8_t idType)
{
    Flavour f;
    f.dp = HadrixItDp::getInstance(idType);
    if (f.dp == nullptr)
        return f;
    HX_CTRL_LIST list{};
    HX_LIB_REQUEST r{};
    r.cmdType = HX_SYSTEM_CMD_TYPE;
    r.cmd = HX_GET_CTRL_LIST;
    r.dataSize = sizeof list;
    r.pData = reinterpret_cast<std::uint8_t*>(&list);
    if (f.dp->processLibCommand(&r) == 0 && list.count > 0)
        f.ctrlId = list.ctrlId[0];
    return f;
}

std::vector<Flavour> initialiseBoth()
{
    // Whatever ran in this process before (the corpus tool's commands, an
    // input of another target) is forgotten first.
    restoreMachine();
    resetTool();
    InScratch inScratch;
    // The library's own log is the file target's: here it would only
    // cost (flavour IT logs warnings and errors by default). The file is
    // read at the initialisation only, and goes with it: the next input
    // of another target finds the scratch directory as it was.
    const char ini[] = "DISABLELOG=1\n";
    writeScratchFile("hadrixconfit.ini", std::vector<std::uint8_t>(ini, ini + sizeof ini - 1));
    std::vector<Flavour> v = {initialised(kHbaFlavourIt), initialised(kHbaFlavourIr3)};
    removeScratchFile("hadrixconfit.ini");
    hadrix::it::stopThreads();
    hadrix::ir3::stopThreads();
    return v;
}

// Both flavours, initialised (the bundled machine loaded first), their
// threads stopped: once, and again whenever the tool was put back since
// (the providers were forgotten and the library ended, by a whole-command
// input between two library inputs, say).
const Flavour& flavour(bool ir3)
{
    static std::vector<Flavour> all;
    static std::uint64_t madeAt = 0;
    if (all.empty() || madeAt != toolResets()) {
        all = initialiseBoth();
        madeAt = toolResets();
    }
    return all[ir3 ? 1 : 0];
}

} // namespace

int runLibraryInput(const std::uint8_t* data, std::size_t size)
{
    ByteReader in(data, size);
    const std::size_t index = in.u8() % (kRequestCount + kImageReaders);
    const std::uint8_t form = in.u8();
    const bool ir3 = (form & 1) != 0;
    if (index >= kRequestCount) {
        const bool imageIr3 = index - kRequestCount == 1;
        flavour(imageIr3);
        const std::vector<std::uint8_t> image = in.rest();
        InScratch inScratch;
        if (imageIr3)
            hadrix::ir3::readImage(image.data(), image.size(), form >> 1);
        else
            hadrix::it::readImage(image.data(), image.size(), form >> 1);
        return 0;
    }
    const Flavour& f = flavour(ir3);
    if (f.dp == nullptr)
        return 0;
    const LibRequest& req = kRequests[index];
    HX_LIB_REQUEST r{};
    r.cmdType = req.type;
    r.cmd = req.code;
    r.ctrlId = f.ctrlId;
    r.deviceId = in.u16();
    r.targetId = in.u16();
    for (std::uint8_t& b : r.cmdParam_1b)
        b = in.u8();
    std::uint32_t dataSize = req.dataSize;
    if (in.u8() & 1)
        dataSize = std::min<std::uint32_t>(in.u16(), req.dataSize);
    std::vector<std::uint8_t> buffer(dataSize, 0);
    const std::vector<std::uint8_t> initial = in.counted();
    std::copy_n(initial.begin(), std::min(initial.size(), buffer.size()), buffer.begin());
    r.dataSize = dataSize;
    r.pData = buffer.empty() ? nullptr : buffer.data();

    std::vector<AnswerRecord> records;
    while (!in.atEnd() && records.size() < kMaxRecords) {
        AnswerRecord a = AnswerRecord::read(in);
        if (a.kind == AnswerRecord::Mpi || a.kind == AnswerRecord::Ioctl) {
            a.target = ir3 ? 1 : 0;
            records.push_back(a);
        }
    }
    sim::Simulator& s = sim::Simulator::instance();
    InScratch inScratch;
    installAnswers(records);
    f.dp->processLibCommand(&r);
    for (sim::Hba& h : s.hbaSide().hbas)
        h.faults.clear();
    hadrix::it::forgetPageLengths();
    hadrix::ir3::forgetPageLengths();
    if (s.changed())
        restoreMachine();
    return 0;
}

SeedSet librarySeeds()
{
    SeedSet set;
    // The bundled HBAs' devices by handle, for the drive and enclosure
    // requests (a handle is the library's device id).
    std::vector<std::uint16_t> handles[2];
    for (int h = 0; h < 2; ++h)
        for (const sim::SasDevice& d : sim::Simulator::instance().hbaSide().hbas.at(h).sasDevices)
            if (handles[h].size() < 3)
                handles[h].push_back(d.handle);
    std::set<std::vector<std::uint8_t>> dictionary;
    for (std::size_t index = 0; index < kRequestCount; ++index)
        for (std::uint8_t ir3 = 0; ir3 < 2; ++ir3) {
            const bool byDevice = kRequests[index].type == HX_PD_CMD_TYPE || kRequests[index].type == HX_ENCL_CMD_TYPE;
            for (std::uint16_t device : byDevice ? handles[ir3] : std::vector<std::uint16_t>{0}) {
                ByteWriter head;
                head.u8(static_cast<std::uint8_t>(index)).u8(ir3).u16(device).u16(0);
                for (int i = 0; i < 12; ++i)
                    head.u8(0);
                head.u8(0).u16(0);
                std::vector<AnswerRecord> answered;
                sim::Simulator::instance().observeAnswers(
                    [&answered](const sim::Simulator::Answer& a) { answered.push_back(recordOfAnswer(a)); });
                runLibraryInput(head.data().data(), head.data().size());
                sim::Simulator::instance().observeAnswers(nullptr);
                char name[64];
                std::snprintf(name, sizeof name, "r%02zu-%s-d%u", index, ir3 ? "ir3" : "it", device);
                set.seeds.push_back({name, head.data()});
                // One seed per distinct request the answer came for, with
                // that answer as the input's own.
                std::map<std::vector<std::uint8_t>, unsigned> occurrences;
                for (AnswerRecord& r : answered) {
                    ByteWriter key;
                    r.writeSelector(key);
                    key.u8(r.mode);
                    const unsigned n = occurrences[key.data()]++;
                    if (n > 0 || r.kind != AnswerRecord::Mpi)
                        continue;
                    ByteWriter w;
                    w.bytes(head.data());
                    r.write(w);
                    std::snprintf(name, sizeof name, "r%02zu-%s-d%u-a%02zu", index, ir3 ? "ir3" : "it", device,
                                  occurrences.size());
                    set.seeds.push_back({name, w.data()});
                    ByteWriter selector;
                    r.writeSelector(selector);
                    if (dictionary.insert(selector.data()).second)
                        set.dictionary.push_back({r.describe(), selector.data()});
                }
            }
        }
    // The images the bundled HBAs hold in flash: the firmware of each and
    // the IT HBA's option ROMs.
    const auto& hbas = sim::Simulator::instance().hbaSide().hbas;
    for (std::uint8_t h = 0; h < 2; ++h)
        for (std::uint8_t type : {std::uint8_t(1), std::uint8_t(2)})
            if (auto image = sim::flashRegion(hbas.at(h), type)) {
                std::vector<std::uint8_t> seed{static_cast<std::uint8_t>(kRequestCount + h), 0};
                seed.insert(seed.end(), image->begin(), image->end());
                char name[32];
                std::snprintf(name, sizeof name, "image-%u-%u", h, type);
                set.seeds.push_back({name, seed});
            }
    return set;
}

} // namespace quovarn::fuzz
