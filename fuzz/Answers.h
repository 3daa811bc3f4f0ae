#pragma once
// Answers of the simulated machine taken from a fuzz input: each record
// names the requests it answers (a Corvane controller's DCMD by opcode or a
// pass-through frame by its command and CDB; an HBA's MPI request by
// function, configuration page and action or CDB, or one of its driver
// ioctls) and what they get instead of the model's answer (bytes, a cut,
// a status, an errno), after how many such requests and for how many.
// Records become faults of the simulated machine (simulator/README.md).

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/ByteReader.h"
#include "simulator/Simulator.h"

namespace quovarn::fuzz {

struct AnswerRecord {
    enum Kind : std::uint8_t { Dcmd = 0, PassThrough = 1, Mpi = 2, Ioctl = 3, Kinds = 4 };
    static constexpr std::uint8_t kAny = 0xFF;

    Kind kind = Dcmd;
    std::uint8_t target = 0;      // Corvane controller or HBA, by its position in the machine
    // Dcmd
    std::uint32_t opcode = 0;
    // PassThrough: frame command (3 4 5 7 8 9) and first CDB byte (kAny: any)
    std::uint8_t frame = 0;
    std::uint8_t cdb = kAny;
    // Mpi: function; CONFIG (0x04): page type (low nibble, 0x0F extended,
    // kAny any), extended type, number, action; SCSI IO and RAID SCSI IO
    // pass-through: cdb
    std::uint8_t function = 0;
    std::uint8_t pageType = kAny;
    std::uint8_t extPageType = 0;
    std::uint8_t pageNumber = kAny;
    std::uint8_t action = kAny;
    // Ioctl: index into ioctlNames()
    std::uint8_t ioctl = 0;

    enum Mode : std::uint8_t {
        Status = 1,    // the frame status (Corvane) or IOCStatus (MPI)
        Errno = 2,     // the ioctl fails
        Data = 4,      // these bytes instead of the answer
        Truncate = 8,  // at most this many bytes
        OnData = 16,   // MPI: data, truncate act on the data-in bytes (else the reply frame)
        WithData = 32, // with a status: the answer's data too
    };
    std::uint8_t mode = 0;
    std::uint8_t skip = 0;        // matching requests left alone first
    std::uint8_t times = 0;       // then answered (0: every one)
    std::uint16_t status = 0;
    std::uint8_t errnoIndex = 0;  // into errnoValues()
    std::uint16_t truncate = 0;
    std::vector<std::uint8_t> data;

    // One record from the input (any bytes decode to a record).
    static AnswerRecord read(ByteReader& in);
    void write(ByteWriter& out) const;
    // The record's first bytes: what it answers (the dictionaries' entries).
    void writeSelector(ByteWriter& out) const;
    // A one-line description (the corpus tool's dictionary comments).
    std::string describe() const;
};

const std::vector<const char*>& ioctlNames();
const std::vector<int>& errnoValues();

// Adds the records to the simulated machine's faults (its Corvane
// controllers in their order, then its HBAs in theirs). Records naming a
// controller or HBA beyond the machine's wrap around.
void installAnswers(const std::vector<AnswerRecord>& records);

// The record that gives this answer of the machine back as it was given
// (at most 4096 bytes of it), for one such request (times 1).
AnswerRecord recordOfAnswer(const sim::Simulator::Answer& a);

// Every record up to the end of the input.
std::vector<AnswerRecord> readAnswers(ByteReader& in);

} // namespace quovarn::fuzz
