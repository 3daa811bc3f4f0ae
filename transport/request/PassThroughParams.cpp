#include "transport/request/PassThroughParams.h"

#include <algorithm>
#include <cstring>

#include "transport/request/DcmdTable.h"
#include "transport/wire/CvfFrameRecord.h"

using namespace cvfwire;

namespace {
uint64_t addressOf(const void* p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); }

uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

// A length the answer gives in a header of headBytes bytes, read only when
// the header came whole: else the header's size.
template <typename Length>
uint32_t headed(uint32_t headBytes, uint32_t came, Length length)
{
    return came < headBytes ? headBytes : length();
}

// Entries that do not sit on an 8-byte boundary are written as two words.
void setAddressWords(CvfFrame* f, uint8_t offset, const void* p)
{
    f->setU32(offset, uint32_t(addressOf(p)));
    f->setU32(uint8_t(offset + 4), uint32_t(addressOf(p) >> 32));
}
} // namespace

DcdbCvfDpParams::DcdbCvfDpParams(uint32_t frameCmd, uint8_t targetId, uint8_t lun,
                                 uint8_t cdbLength, const uint8_t* cdb, uint32_t dataLength,
                                 void* data, uint8_t direction, uint8_t senseLength,
                                 uint64_t senseAddress, uint16_t timeout, uint32_t controlCode)
    : CvfDpParams(frameCmd, data), targetId_(targetId), lun_(lun), senseLength_(senseLength),
      senseAddress_(senseAddress), dataLength_(dataLength),
      flags_(uint16_t(0x07 | directionFlags(direction))),
      cdbLength_(std::min<uint8_t>(cdbLength, 16)), timeout_(timeout), controlCode_(controlCode)
{
    if (cdb != nullptr)
        std::memcpy(cdb_, cdb, cdbLength_);
    setLeastAnswer(0);
    buildFrame();
}

void DcdbCvfDpParams::buildFrame()
{
    writeHeader(senseLength_, 0xFF, 1, flags_, 30, dataLength_);
    CvfFrame* f = getFrame();
    f->setU8(offsetof(CvfFrameHeader, target), targetId_);
    f->setU8(offsetof(CvfFrameHeader, lun), lun_);
    f->setU8(offsetof(CvfFrameHeader, cdbLength), cdbLength_);
    f->setU64(offsetof(CvfScsiFrame, senseAddress), senseAddress_);
    for (int i = 0; i < 16; ++i)
        f->setU8(uint8_t(offsetof(CvfScsiFrame, cdb) + i), cdb_[i]);
    f->setU64(offsetof(CvfScsiFrame, sgAddress), addressOf(getData()));
    f->setU32(offsetof(CvfScsiFrame, sgLength), dataLength_);
}

StpCvfDpParams::StpCvfDpParams(uint32_t frameCmd, uint8_t targetId, uint8_t, const uint8_t* fis,
                               uint32_t fisLength, void* fisResponse, uint32_t dataLength,
                               void* data, uint8_t direction, uint32_t stpFlags, uint8_t,
                               uint64_t, uint16_t timeout, uint32_t controlCode)
    : CvfDpParams(frameCmd, data), targetId_(targetId), dataLength_(dataLength),
      flags_(uint16_t(0x07 | directionFlags(direction))),
      fisLength_(std::min<uint32_t>(fisLength, 20)), fisResponse_(fisResponse), timeout_(timeout),
      controlCode_(controlCode), stpFlags_(stpFlags)
{
    if (fis != nullptr)
        std::memcpy(fis_, fis, fisLength_);
    buildFrame();
}

void StpCvfDpParams::buildFrame()
{
    writeHeader(0, 0xFF, 2, flags_, 30, dataLength_);
    CvfFrame* f = getFrame();
    f->setU8(offsetof(CvfFrameHeader, target), targetId_);
    for (int i = 0; i < 20; ++i)
        f->setU8(uint8_t(offsetof(CvfStpFrame, fis) + i), fis_[i]);
    f->setU32(offsetof(CvfStpFrame, stpFlags), stpFlags_);
    f->setU64(offsetof(CvfStpFrame, fisRespAddress), addressOf(fisResponse_));
    f->setU32(offsetof(CvfStpFrame, fisRespLength), fisLength_);
    // Only the low word of the data entry lies inside the frame; the
    // provider writes the whole entry in its own frame area.
    f->setU32(offsetof(CvfStpFrame, dataAddressLow), uint32_t(addressOf(getData())));
}

// The length a SCSI answer gives itself, by its command's data format:
// INQUIRY (the standard data and the VPD pages), RECEIVE DIAGNOSTIC
// RESULTS, LOG SENSE, MODE SENSE, REQUEST SENSE and READ DEFECT DATA carry
// it in their header; READ CAPACITY(10) answers 8 bytes; a block read, ATA
// IDENTIFY through ATA PASS-THROUGH and READ BUFFER fill their buffer. A
// device sends no more than the CDB's allocation length, however long the
// data says it is (a first read of a header only): never more than that.
uint32_t DcdbCvfDpParams::getOwnLength(const uint8_t* data, uint32_t came) const
{
    if (data == nullptr || cdbLength_ == 0)
        return 0;
    const auto cdbWord = [&](unsigned at) { return cdbLength_ > at + 1 ? be16(cdb_ + at) : 0u; };
    uint32_t length = 0;
    uint32_t allocation = dataLength_;
    switch (cdb_[0]) {
    case 0x12: // INQUIRY
        length = (cdb_[1] & 1) != 0 ? headed(4, came, [&] { return 4 + be16(data + 2); })
                                    : headed(5, came, [&] { return 5u + data[4]; });
        allocation = cdbWord(3);
        break;
    case 0x1C: // RECEIVE DIAGNOSTIC RESULTS
        length = headed(4, came, [&] { return 4 + be16(data + 2); });
        allocation = cdbWord(3);
        break;
    case 0x4D: // LOG SENSE
    case 0x37: // READ DEFECT DATA(10)
        length = headed(4, came, [&] { return 4 + be16(data + 2); });
        allocation = cdbWord(7);
        break;
    case 0x1A: // MODE SENSE(6)
        length = headed(1, came, [&] { return 1u + data[0]; });
        allocation = cdbLength_ > 4 ? cdb_[4] : 0;
        break;
    case 0x5A: // MODE SENSE(10)
        length = headed(2, came, [&] { return 2 + be16(data); });
        allocation = cdbWord(7);
        break;
    case 0x03: // REQUEST SENSE
        length = headed(8, came, [&] { return 8u + data[7]; });
        allocation = cdbLength_ > 4 ? cdb_[4] : 0;
        break;
    case 0x25: // READ CAPACITY(10)
        length = 8;
        break;
    case 0x28: // READ(10)
    case 0x88: // READ(16)
        length = dataLength_;
        break;
    case 0x3C: // READ BUFFER
        length = dataLength_;
        allocation = cdbLength_ > 8 ? uint32_t(cdb_[6]) << 16 | be16(cdb_ + 7) : 0;
        break;
    case 0xA1: // ATA PASS-THROUGH(12): IDENTIFY DEVICE
        length = cdbLength_ >= 10 && cdb_[9] == 0xEC ? dataLength_ : 0;
        break;
    default:
        break;
    }
    return std::min({length, allocation, dataLength_});
}

SMPCvfDpParams::SMPCvfDpParams(uint32_t frameCmd, uint64_t sasAddress, uint8_t direction,
                               void* request, void* response, uint32_t requestLength,
                               uint32_t responseLength, uint8_t, uint8_t, uint8_t, uint16_t,
                               uint32_t controlCode, uint8_t connValue, uint8_t connFlag)
    : CvfDpParams(frameCmd, request), sasAddress_(sasAddress), requestLength_(requestLength),
      responseLength_(responseLength), response_(response), controlCode_(controlCode),
      flags_(uint16_t(0x06 | directionFlags(direction))),
      connByte_(connFlag != 0 ? uint8_t((connFlag & 1u) | ((connValue & 0x7Fu) << 1)) : 0)
{
    setLeastAnswer(0);
    buildFrame();
}

// An SMP response gives its length after the 4-byte header in dwords (the
// CRC after them is not read); 0 is a response of the older form, whose
// length its function fixes: only the header is known.
uint32_t SMPCvfDpParams::getOwnLength(const uint8_t* response, uint32_t came) const
{
    if (response == nullptr)
        return 0;
    return std::min(headed(4, came, [&] { return 4 + 4u * response[3]; }), responseLength_);
}

void SMPCvfDpParams::buildFrame()
{
    writeHeader(0, 0, 2, flags_, 180, responseLength_);
    CvfFrame* f = getFrame();
    f->setU8(offsetof(CvfFrameHeader, target), connByte_);
    f->setU64(offsetof(CvfSmpFrame, sasAddress), sasAddress_);
    f->setU64(offsetof(CvfSmpFrame, responseAddress), addressOf(response_));
    f->setU32(offsetof(CvfSmpFrame, responseLength), responseLength_);
    setAddressWords(f, offsetof(CvfSmpFrame, requestAddress), getData());
    f->setU32(offsetof(CvfSmpFrame, requestLength), requestLength_);
}

NvmeCvfDpParams::NvmeCvfDpParams(uint32_t frameCmd, uint8_t deviceId, uint8_t commandLength,
                                 const void* command, uint32_t dataLength, void* data,
                                 uint8_t direction, uint16_t value, uint8_t, uint64_t,
                                 uint16_t timeout, uint32_t controlCode)
    : CvfDpParams(frameCmd, data), deviceId_(deviceId), commandLength_(commandLength),
      dataLength_(dataLength), value_(value), flags_(uint16_t(0x06 | directionFlags(direction))),
      command_(command), timeout_(timeout), controlCode_(controlCode)
{
    buildFrame();
}

void NvmeCvfDpParams::buildFrame()
{
    // Bytes 20-23 carry the 16-bit value and zero instead of a length.
    writeHeader(0, 0, 2, flags_, 30, value_);
    CvfFrame* f = getFrame();
    f->setU16(offsetof(CvfFrameHeader, target), deviceId_);
    f->setU32(offsetof(CvfNvmeFrame, dataXferLength), dataLength_);
    setAddressWords(f, offsetof(CvfNvmeFrame, cmdAddress), command_);
    f->setU32(offsetof(CvfNvmeFrame, cmdLength), 212);
    f->setU64(offsetof(CvfNvmeFrame, dataAddress), addressOf(getData()));
    f->setU32(offsetof(CvfNvmeFrame, dataLength), dataLength_);
}

DriverCvfDPParams::DriverCvfDPParams(uint32_t opcode, uint32_t mbox0, uint32_t mbox1,
                                     uint32_t mbox2, void* data, uint32_t dataLength,
                                     uint16_t /*timeout*/, uint32_t /*controlCode*/)
    : CvfDpParams(5, data), opcode_(opcode), mbox_{mbox0, mbox1, mbox2}, dataLength_(dataLength)
{
    buildFrame();
}

uint32_t DriverCvfDPParams::getDataLength() const
{
    return CvfDriverCmdTable::getDataLength(opcode_, dataLength_);
}

uint16_t DriverCvfDPParams::getFlags() const { return CvfDriverCmdTable::getFlags(opcode_); }

uint32_t DriverCvfDPParams::getBufferCapacity() const
{
    uint32_t length = getDataLength();
    if (dataLength_ != 0)
        return std::min(length, dataLength_);
    return CvfDriverCmdTable::hasRow(opcode_) ? length : 0;
}

void DriverCvfDPParams::buildFrame()
{
    const uint32_t length = getDataLength();
    // The provider sets the entry count to 1 when it sends the frame.
    writeHeader(0, 0xFF, 0, getFlags(), 0, length);
    CvfFrame* f = getFrame();
    f->setU32(offsetof(CvfDcmdFrame, opcode), opcode_);
    for (int i = 0; i < 3; ++i)
        f->setU32(uint8_t(offsetof(CvfDcmdFrame, mbox) + 4 * i), mbox_[i]);
    f->setU64(offsetof(CvfDcmdFrame, sgAddress), addressOf(getData()));
    f->setU32(offsetof(CvfDcmdFrame, sgLength), length);
}
