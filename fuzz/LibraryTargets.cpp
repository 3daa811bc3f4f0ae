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
// The DCMD pass-through (6/3) carries a record that names the opcode's
// buffer by its address: the counted bytes are that record (36 bytes) and
// then the buffer's first bytes (dcmdBuffer below).

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "fuzz/Answers.h"
#include "fuzz/LibraryState.h"
#include "fuzz/Seeds.h"
#include "fuzz/Targets.h"
#include "fuzz/ToolRun.h"
#include "hadrix/core/HadrixLibrary.h"
#include "hadrix/core/HxConfigPageRecord.h"
#include "hadrix/core/HxDcmdRecord.h"
#include "hadrix/core/HxRecords.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hadrix/security/HxSecurityRecords.h"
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

// The most a DCMD record's buffer is given (the largest opcode record, the
// certificate chain, is 4104 bytes).
constexpr std::uint32_t kMaxDcmdBytes = 65536;

bool isDcmd(const LibRequest& req) { return req.type == HX_PASSTHRU_CMD_TYPE && req.code == HX_DCMD_PASSTHRU; }

// An address is no part of an input: the DCMD record in the request's
// buffer gets a buffer of the target's own in place of the address it
// carries, as long as the record states (at most kMaxDcmdBytes, and the
// record then states that), its first bytes those behind the record in the
// counted bytes, the rest zero. A record whose address is 0 keeps it, so
// that the library's check of a missing buffer runs too; a request buffer
// too short for the record has none to give.
std::unique_ptr<std::uint8_t[]> dcmdBuffer(std::vector<std::uint8_t>& request, const std::vector<std::uint8_t>& counted)
{
    HX_DCMD_INPUT_S record;
    if (request.size() < sizeof record)
        return nullptr;
    std::memcpy(&record, request.data(), sizeof record);
    if (record.pData == nullptr)
        return nullptr;
    record.dataTransferLength = std::min(record.dataTransferLength, kMaxDcmdBytes);
    // Of exactly the stated length (an empty one too is an allocation of
    // its own), so that a read or write past it is a finding.
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[record.dataTransferLength]());
    if (counted.size() > sizeof record)
        std::copy_n(counted.begin() + sizeof record,
                    std::min<std::size_t>(counted.size() - sizeof record, record.dataTransferLength), buffer.get());
    record.pData = buffer.get();
    std::memcpy(request.data(), &record, sizeof record);
    return buffer;
}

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
    const std::unique_ptr<std::uint8_t[]> dcmdData = isDcmd(req) ? dcmdBuffer(buffer, initial) : nullptr;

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

namespace {

// A DCMD record the seeds send: the opcode, its buffer's length, the mbox
// word the library reads (a drive's device id, the loopback test's
// seconds), the buffer's first bytes, and the request's first parameter
// byte (flavour IR3's configuration-page road).
struct DcmdSeed {
    const char* name;
    std::uint32_t opcode;
    std::uint32_t length;
    std::vector<std::uint8_t> data;
    std::uint16_t mboxWord = 0;
    std::uint8_t param0 = 0;
    bool nullBuffer = false;
};

// The head of a caller's configuration-page record: the action, the page
// type, number and extended type, and the room offered (0: all of it).
std::vector<std::uint8_t> pageHead(std::uint8_t action, std::uint8_t type, std::uint8_t number,
                                   std::uint8_t extType = 0)
{
    std::vector<std::uint8_t> head(HX_SAS_CONFIG_PAGE_DATA, 0);
    head[offsetof(KR_SAS_CONFIG_PAGE, action)] = action;
    head[offsetof(KR_SAS_CONFIG_PAGE, extPageType)] = extType;
    head[offsetof(KR_SAS_CONFIG_PAGE, pageNumber)] = number;
    head[offsetof(KR_SAS_CONFIG_PAGE, pageType)] = type;
    return head;
}

// Every opcode either flavour serves, with a buffer its answer fits in, and
// a record without a buffer.
std::vector<DcmdSeed> dcmdSeeds()
{
    constexpr std::uint8_t kReadCurrent = 1;
    constexpr std::uint8_t kHeader = 0;
    constexpr std::uint8_t kExtended = 0x0F;
    constexpr std::uint32_t kPageRoom = HX_SAS_CONFIG_PAGE_DATA + 512;
    // A request of 16 bytes (its length at 16, its bytes from 24; the
    // algorithms at 8 and 12 are 0).
    std::vector<std::uint8_t> csrRequest(offsetof(KR_CTRL_PSEC_CSR_REQ_RES, requestData) + 16, 0);
    csrRequest[offsetof(KR_CTRL_PSEC_CSR_REQ_RES, requestDataLength)] = 16;
    return {
        {"mfc-defaults", KR_DCMD_CTRL_MFC_DEFAULTS_GET, KR_MFC_DEFAULTS_BYTES, {}},
        // 72 bytes of result, then one 24-byte record per PHY.
        {"phy-loopback", KR_DCMD_PHY_LOOPBACK_TEST, 72 + 24 * 24, {}, 2},
        {"pd-fw-download-prepare", KR_DCMD_PD_FW_DOWNLOAD_PREPARE, 2, {0, 30}},
        {"export-csr", KR_DCMD_CTRL_EXPORT_CSR, sizeof(KR_CTRL_PSEC_CSR_REQ_RES), csrRequest},
        {"import-cert-chain", KR_DCMD_CTRL_IMPORT_CERT_CHAIN, sizeof(KR_CTRL_PSEC_CER_CHAIN_REQ), {}},
        {"slot-management", KR_DCMD_CTRL_SLOT_MANAGEMENT, sizeof(KR_CTRL_PSEC_SLOT_MGMT_REQ), {}},
        // Extended manufacturing page 49.
        {"ext-config-page", KR_DCMD_EXT_CONFIG_PAGE, kPageRoom, pageHead(kReadCurrent, kExtended, 49, 0x1A)},
        // Manufacturing page 0, BIOS page 2 (its header too), SAS IO unit
        // page 0; in flavour IR3 by its page reader, or (parameter byte 1) as
        // flavour IT reads them.
        {"config-page-mfg0", KR_DCMD_SAS_CONFIG_PAGE, kPageRoom, pageHead(kReadCurrent, 9, 0)},
        {"config-page-bios2-header", KR_DCMD_SAS_CONFIG_PAGE, kPageRoom, pageHead(kHeader, 2, 2), 0, 1},
        {"config-page-sas-io-unit0", KR_DCMD_SAS_CONFIG_PAGE, kPageRoom, pageHead(kReadCurrent, kExtended, 0, 0x10), 0,
         1},
        {"config-page-bios2", KR_DCMD_SAS_CONFIG_PAGE, kPageRoom, pageHead(kReadCurrent, 2, 2)},
        // The PHY connection and connector tables, the controller state, the
        // PCIe lane table.
        {"phy-connections", KR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS, 392, {}},
        {"connectors", KR_DCMD_SAS_CONFIG_GET_CONNECTORS, 168, {}},
        {"controller-state", KR_DCMD_CTRL_REG_STATE, 4, {}},
        {"pcie-lanes", KR_DCMD_PCIE_LANE_CONNECTIONS, 392, {}},
        {"phy-connections-no-buffer", KR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS, 392, {}, 0, 0, true},
    };
}

// The counted bytes of a DCMD seed: its record, then its buffer's first
// bytes. Any address other than 0 stands for "a buffer of the target's".
std::vector<std::uint8_t> dcmdBytes(const DcmdSeed& d)
{
    HX_DCMD_INPUT_S record{};
    record.dataTransferLength = d.length;
    record.opcode = d.opcode;
    std::memcpy(record.mbox + HX_DCMD_MBOX_DEVICE_ID, &d.mboxWord, sizeof d.mboxWord);
    const std::uintptr_t address = d.nullBuffer ? 0 : 1;
    std::memcpy(reinterpret_cast<std::uint8_t*>(&record) + offsetof(HX_DCMD_INPUT_S, pData), &address,
                sizeof address);
    std::vector<std::uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    bytes.insert(bytes.end(), d.data.begin(), d.data.end());
    return bytes;
}

// The inputs a request's seeds start from, by name: a drive or enclosure
// request once for each device handle given, the DCMD pass-through once for
// each record of dcmdSeeds, any other request once.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> requestHeads(std::size_t index, std::uint8_t ir3,
                                                                            const std::vector<std::uint16_t>& handles)
{
    char name[64];
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> heads;
    const LibRequest& req = kRequests[index];
    const auto head = [&](std::uint16_t device, std::uint8_t param0, const std::vector<std::uint8_t>& counted) {
        ByteWriter w;
        w.u8(static_cast<std::uint8_t>(index)).u8(ir3).u16(device).u16(0).u8(param0);
        for (int i = 1; i < 12; ++i)
            w.u8(0);
        w.u8(0).counted(counted);
        return w.data();
    };
    if (isDcmd(req)) {
        for (const DcmdSeed& d : dcmdSeeds()) {
            std::snprintf(name, sizeof name, "r%02zu-%s-%s", index, ir3 ? "ir3" : "it", d.name);
            heads.emplace_back(name, head(0, d.param0, dcmdBytes(d)));
        }
        return heads;
    }
    const bool byDevice = req.type == HX_PD_CMD_TYPE || req.type == HX_ENCL_CMD_TYPE;
    for (std::uint16_t device : byDevice ? handles : std::vector<std::uint16_t>{0}) {
        std::snprintf(name, sizeof name, "r%02zu-%s-d%u", index, ir3 ? "ir3" : "it", device);
        heads.emplace_back(name, head(device, 0, {}));
    }
    return heads;
}

} // namespace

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
    for (const DcmdSeed& d : dcmdSeeds()) {
        ByteWriter opcode;
        opcode.u32(d.opcode);
        if (dictionary.insert(opcode.data()).second)
            set.dictionary.push_back({std::string("DCMD ") + d.name, opcode.data()});
    }
    for (std::size_t index = 0; index < kRequestCount; ++index)
        for (std::uint8_t ir3 = 0; ir3 < 2; ++ir3)
            for (const auto& [headName, head] : requestHeads(index, ir3, handles[ir3])) {
                std::vector<AnswerRecord> answered;
                sim::Simulator::instance().observeAnswers(
                    [&answered](const sim::Simulator::Answer& a) { answered.push_back(recordOfAnswer(a)); });
                runLibraryInput(head.data(), head.size());
                sim::Simulator::instance().observeAnswers(nullptr);
                set.seeds.push_back({headName, head});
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
                    w.bytes(head);
                    r.write(w);
                    char name[96];
                    std::snprintf(name, sizeof name, "%s-a%02zu", headName.c_str(), occurrences.size());
                    set.seeds.push_back({name, w.data()});
                    ByteWriter selector;
                    r.writeSelector(selector);
                    if (dictionary.insert(selector.data()).second)
                        set.dictionary.push_back({r.describe(), selector.data()});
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
