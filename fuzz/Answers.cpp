/*
 * Converts between compact byte records and the faults that make the simulator give chosen
 * answers. readAnswers parses records until the input ends, and installAnswers hangs each on a
 * controller as a fault; recordOfAnswer goes the other way, from an answer the simulator gave to a
 * record that can be written as a seed. read and write must keep one layout: selector, mode, skip,
 * times, then the optional values. Index bytes are reduced modulo the size of their table or list
 * when used, so every byte value picks an entry.
 */
#include "fuzz/Answers.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>

#include "simulator/Simulator.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/MpiDevicePages.h"
#include "simulator/hba/MpiLayout.h"
#include "simulator/driver/PacketLayout.h"

namespace quovarn::fuzz {
namespace {

// Records hold a position in this table, so reordering it changes what stored records select.
// Position 8 gives 8 % 6 = 2, which is frame 5.
constexpr std::uint8_t kFrames[] = {3, 4, 5, 7, 8, 9};
// Seeds keep at most this much of an answer; the rest is the mutations'.
constexpr std::size_t kSeedAnswerBytes = 4096;

std::uint32_t le32(const std::uint8_t* p)
{
    // Lowest byte first: 78 56 34 12 gives 0x12345678. The top byte is cast before the shift
    // because a promoted int could overflow into its sign.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Copies the start of an answer, so the record owns its bytes; a null pointer gives an empty
// vector.
std::vector<std::uint8_t> cut(const std::vector<std::uint8_t>* bytes)
{
    if (bytes == nullptr)
        return {};
    return std::vector<std::uint8_t>(bytes->begin(),
                                     bytes->begin() + static_cast<std::ptrdiff_t>(bytes->size() < kSeedAnswerBytes
                                                                                      ? bytes->size()
                                                                                      : kSeedAnswerBytes));
}

// Finds the list position for a node number, because a record's target is a position and not the
// number itself. An unknown node gives 0, the first controller.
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


// Builds the part of a fault that both controller families share; the callers add what it matches.
sim::Fault effectsOf(const AnswerRecord& r)
{
    sim::Fault f;
    f.skip = r.skip;
    // 1 to 255 count as given, while 0 asks for the largest count.
    f.times = r.times == 0 ? UINT32_MAX : r.times;
    if (r.mode & AnswerRecord::Errno)
        f.errnoValue = errnoValues()[r.errnoIndex % errnoValues().size()];
    // Narrowed to 8 bits, so 0x0102 becomes 2. An Mpi status is left to installHba, which passes
    // the full value on as iocStatus.
    if ((r.mode & AnswerRecord::Status) && r.kind != AnswerRecord::Mpi)
        f.status = static_cast<std::uint8_t>(r.status);
    f.withData = (r.mode & AnswerRecord::WithData) != 0;
    if (r.mode & AnswerRecord::Data)
        f.data = r.data;
    if (r.mode & AnswerRecord::Truncate)
        f.truncate = r.truncate;
    return f;
}

void installCorvane(const AnswerRecord& r, std::vector<sim::Controller>& controllers)
{
    if (controllers.empty())
        return;
    // Without a controller the record was dropped above, which also keeps the modulo below from
    // dividing by zero. Target 5 among 3 controllers picks position 2.
    sim::Fault f = effectsOf(r);
    if (r.kind == AnswerRecord::Dcmd) {
        f.opcode = r.opcode;
        f.frameCmd = 5;
    } else {
        f.frameCmd = kFrames[r.frame % sizeof kFrames];
        // kAny leaves the field at its default instead of setting a CDB opcode to match.
        if (r.cdb != AnswerRecord::kAny)
            f.cdbOpcode = r.cdb;
    }
    controllers[r.target % controllers.size()].faults.push_back(std::move(f));
}

// An Ioctl record matches by request name; an Mpi record matches MPT3COMMAND and its function,
// then page or CDB fields where that function has them.
void installHba(const AnswerRecord& r, std::vector<sim::Hba>& hbas)
{
    if (hbas.empty())
        return;
    sim::HbaFault f;
    f.effects = effectsOf(r);
    if (r.kind == AnswerRecord::Ioctl) {
        f.ioctl = ioctlNames()[r.ioctl % ioctlNames().size()];
    } else {
        f.ioctl = "MPT3COMMAND";
        f.function = r.function;
        if (r.function == sim::mpi::kFunctionConfig) {
            // The whole byte is compared with kAny before it is masked. 0x2F then becomes 0x0F,
            // the one type for which the extended type is set as well.
            if (r.pageType != AnswerRecord::kAny) {
                f.pageType = static_cast<std::uint8_t>(r.pageType & 0x0F);
                if (*f.pageType == 0x0F)
                    f.extPageType = r.extPageType;
            }
            if (r.pageNumber != AnswerRecord::kAny)
                f.pageNumber = r.pageNumber;
            if (r.action != AnswerRecord::kAny)
                f.action = r.action;
        } else if ((r.function == sim::mpi::kFunctionScsiIo || r.function == sim::mpi::kFunctionRaidScsiIoPassthrough) &&
                   r.cdb != AnswerRecord::kAny) {
            f.cdb = r.cdb;
        }
        if (r.mode & AnswerRecord::Status)
            f.iocStatus = r.status;
        f.onData = (r.mode & AnswerRecord::OnData) != 0;
    }
    hbas[r.target % hbas.size()].faults.push_back(std::move(f));
}

} // namespace

const std::vector<const char*>& ioctlNames()
{
    // Also addressed by position: with 12 names, byte 14 gives position 2, "MPT3EVENTENABLE".
    static const std::vector<const char*> names = {
        "MPT3IOCINFO",      "MPT3EVENTQUERY",  "MPT3EVENTENABLE",    "MPT3EVENTREPORT",
        "MPT3HARDRESET",    "MPT3DIAGREGISTER", "MPT3DIAGUNREGISTER", "MPT3DIAGRELEASE",
        "MPT3DIAGQUERY",    "MPT3DIAGREADBUFFER", "MPT3ADDNLDIAGQUERY", "MPT3COMMAND"};
    return names;
}

const std::vector<int>& errnoValues()
{
    // With nine values, index 10 gives position 1, EIO.
    static const std::vector<int> values = {EBUSY, EIO, ENODEV, EINVAL, EFAULT, EAGAIN, EINTR, ENOMEM, ENOTTY};
    return values;
}

AnswerRecord AnswerRecord::read(ByteReader& in)
{
    AnswerRecord r;
    // The modulo keeps the enum inside its declared kinds whatever the byte is.
    r.kind = static_cast<Kind>(in.u8() % Kinds);
    r.target = in.u8();
    // How many bytes follow depends on the kind, and for Mpi on the function just read.
    // writeSelector has the same branches and order; a change to one without the other shifts
    // every later field.
    switch (r.kind) {
    case Dcmd:
        r.opcode = in.u32();
        break;
    case PassThrough:
        r.frame = in.u8();
        r.cdb = in.u8();
        break;
    case Mpi:
        r.function = in.u8();
        if (r.function == sim::mpi::kFunctionConfig) {
            r.pageType = in.u8();
            r.extPageType = in.u8();
            r.pageNumber = in.u8();
            r.action = in.u8();
        } else if (r.function == sim::mpi::kFunctionScsiIo || r.function == sim::mpi::kFunctionRaidScsiIoPassthrough) {
            r.cdb = in.u8();
        }
        break;
    default:
        r.ioctl = in.u8();
        break;
    }
    // The mode has to come before the optional values, since its bits tell which of them are
    // present.
    r.mode = in.u8();
    r.skip = in.u8();
    r.times = in.u8();
    if (r.mode & Status)
        r.status = in.u16();
    if (r.mode & Errno)
        r.errnoIndex = in.u8();
    if (r.mode & Truncate)
        r.truncate = in.u16();
    if (r.mode & Data)
        r.data = in.counted();
    return r;
}

// A value whose mode bit is clear is not written, so after reading back it has its default.
void AnswerRecord::write(ByteWriter& out) const
{
    writeSelector(out);
    out.u8(mode).u8(skip).u8(times);
    if (mode & Status)
        out.u16(status);
    if (mode & Errno)
        out.u8(errnoIndex);
    if (mode & Truncate)
        out.u16(truncate);
    if (mode & Data)
        out.counted(data);
}

// Covers kind, target and matching fields but no effects, so records that differ only in mode,
// counts or data give the same bytes here.
void AnswerRecord::writeSelector(ByteWriter& out) const
{
    out.u8(kind).u8(target);
    switch (kind) {
    case Dcmd:
        out.u32(opcode);
        break;
    case PassThrough:
        out.u8(frame).u8(cdb);
        break;
    case Mpi:
        out.u8(function);
        if (function == sim::mpi::kFunctionConfig)
            out.u8(pageType).u8(extPageType).u8(pageNumber).u8(action);
        else if (function == sim::mpi::kFunctionScsiIo || function == sim::mpi::kFunctionRaidScsiIoPassthrough)
            out.u8(cdb);
        break;
    default:
        out.u8(ioctl);
        break;
    }
}

// Reduces frame and ioctl positions as the install functions do, so the text names what would be
// matched. The target is not shown, so records for different controllers can read alike.
std::string AnswerRecord::describe() const
{
    char text[96];
    switch (kind) {
    case Dcmd:
        std::snprintf(text, sizeof text, "DCMD 0x%08X", static_cast<unsigned>(opcode));
        break;
    case PassThrough:
        std::snprintf(text, sizeof text, "frame %u CDB 0x%02X", kFrames[frame % sizeof kFrames], cdb);
        break;
    case Mpi:
        if (function == sim::mpi::kFunctionConfig)
            std::snprintf(text, sizeof text, "MPI CONFIG type 0x%02X ext 0x%02X page %u", pageType, extPageType,
                          pageNumber);
        else
            std::snprintf(text, sizeof text, "MPI function 0x%02X CDB 0x%02X", function, cdb);
        break;
    default:
        std::snprintf(text, sizeof text, "ioctl %s", ioctlNames()[ioctl % ioctlNames().size()]);
        break;
    }
    return text;
}

AnswerRecord recordOfAnswer(const sim::Simulator::Answer& a)
{
    AnswerRecord r;
    r.mode = AnswerRecord::Data;
    // One use only: the recorded answer stands for a single request.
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
            // A command missing from the table leaves the record's default position.
            for (std::uint8_t i = 0; i < sizeof kFrames; ++i)
                if (kFrames[i] == cmd)
                    r.frame = i;
            // Only frames 3 and 4 have their CDB byte taken; for the others kAny keeps the fault
            // from matching on it.
            r.cdb = cmd == 3 || cmd == 4 ? q[sim::frame::kCdb] : AnswerRecord::kAny;
        }
        r.data = cut(a.data);
        return r;
    }
    r.kind = AnswerRecord::Mpi;
    r.target = positionOf(a.node, true);
    // The length is tested before each read of the request, so a short one gives function 0 or
    // leaves the page and CDB fields at their defaults.
    r.function = a.requestBytes > 3 ? q[3] : 0;
    if (r.function == sim::mpi::kFunctionConfig && a.requestBytes >= sizeof(sim::mpi::ConfigRequest)) {
        r.action = q[offsetof(sim::mpi::ConfigRequest, action)];
        // Drops the upper four bits, as installHba does: 0x41 is kept as 0x01.
        r.pageType = q[offsetof(sim::mpi::ConfigRequest, header.pageType)] & 0x0F;
        r.extPageType = q[offsetof(sim::mpi::ConfigRequest, extPageType)];
        r.pageNumber = q[offsetof(sim::mpi::ConfigRequest, header.pageNumber)];
    } else if ((r.function == sim::mpi::kFunctionScsiIo || r.function == sim::mpi::kFunctionRaidScsiIoPassthrough) &&
               a.requestBytes > offsetof(sim::mpi::ScsiIoRequest, cdb)) {
        r.cdb = q[offsetof(sim::mpi::ScsiIoRequest, cdb)];
    }
    // The data buffer wins when it has bytes, and OnData marks that; otherwise the reply is kept
    // and the bit stays clear.
    if (a.data != nullptr && !a.data->empty()) {
        r.mode |= AnswerRecord::OnData;
        r.data = cut(a.data);
    } else {
        r.data = cut(a.reply);
    }
    return r;
}


std::vector<AnswerRecord> readAnswers(ByteReader& in)
{
    std::vector<AnswerRecord> records;
    // Each pass takes at least the kind byte, so the loop comes to an end.
    while (!in.atEnd())
        records.push_back(AnswerRecord::read(in));
    return records;
}

// Faults are appended in record order behind those already there, so calling this twice installs
// them twice.
void installAnswers(const std::vector<AnswerRecord>& records)
{
    sim::Simulator& sim = sim::Simulator::instance();
    for (const AnswerRecord& r : records) {
        if (r.kind == AnswerRecord::Dcmd || r.kind == AnswerRecord::PassThrough)
            installCorvane(r, sim.machine().controllers);
        else
            installHba(r, sim.hbaSide().hbas);
    }
}

} // namespace quovarn::fuzz
