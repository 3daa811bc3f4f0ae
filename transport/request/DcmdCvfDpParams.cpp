#include "transport/request/DcmdCvfDpParams.h"

#include <algorithm>
#include <cstring>

#include "transport/wire/CvfFrameRecord.h"

using cvfwire::CvfDcmdFrame;

DcmdCvfDpParams::DcmdCvfDpParams(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, uint32_t mbox2,
                                 void* data, uint32_t dataLength, uint16_t timeout,
                                 uint32_t controlCode)
    : CvfDpParams(5, data), opcode_(opcode), dataLength_(dataLength), timeout_(timeout),
      controlCode_(controlCode)
{
    const uint32_t words[3] = {mbox0, mbox1, mbox2};
    for (int w = 0; w < 3; ++w)
        for (int i = 0; i < 4; ++i)
            mbox_.b[w * 4 + i] = uint8_t(words[w] >> (8 * i));
    init();
}

DcmdCvfDpParams::DcmdCvfDpParams(uint32_t opcode, const DcmdMbox& mbox, void* data,
                                 uint32_t dataLength, uint16_t timeout, uint32_t controlCode)
    : CvfDpParams(5, data), opcode_(opcode), mbox_(mbox), dataLength_(dataLength),
      timeout_(timeout), controlCode_(controlCode)
{
    init();
}

void DcmdCvfDpParams::init()
{
    setMboxFlags();
    buildFrame();
}

uint32_t DcmdCvfDpParams::mboxWord(int i) const
{
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = (v << 8) | mbox_.b[i * 4 + k];
    return v;
}

void DcmdCvfDpParams::setMboxFlags()
{
    int byte = CvfDcmdTable::getMboxFlagByte(opcode_);
    if (byte >= 0 && byte < int(sizeof(mbox_.b)))
        mbox_.b[byte] = 1;
}

uint32_t DcmdCvfDpParams::getDataLength() const
{
    return CvfDcmdTable::getDataLength(opcode_, dataLength_);
}

uint16_t DcmdCvfDpParams::getFlags() const { return CvfDcmdTable::getFlags(opcode_); }

// Without a length of the caller's, only a length the table knows for the
// opcode is trusted to fit the buffer; the default length of an unknown
// opcode is sent to the firmware but nothing is copied.
uint32_t DcmdCvfDpParams::getBufferCapacity() const
{
    uint32_t length = getDataLength();
    if (dataLength_ != 0)
        return std::min(length, dataLength_);
    return hasLengthRow() ? length : 0;
}

bool DcmdCvfDpParams::hasLengthRow() const { return CvfDcmdTable::find(opcode_) != nullptr; }

void DcmdCvfDpParams::buildFrame()
{
    const uint32_t length = getDataLength();
    writeHeader(0, 0xFF, 1, getFlags(), 0, length);
    CvfFrame* f = getFrame();
    f->setU32(offsetof(CvfDcmdFrame, opcode), opcode_);
    for (int i = 0; i < 3; ++i)
        f->setU32(uint8_t(offsetof(CvfDcmdFrame, mbox) + 4 * i), mboxWord(i));
    f->setU64(offsetof(CvfDcmdFrame, sgAddress), uint64_t(reinterpret_cast<uintptr_t>(getData())));
    f->setU32(offsetof(CvfDcmdFrame, sgLength), length);
}

DcmdCvfDpPrvParams::DcmdCvfDpPrvParams(uint32_t opcode, uint32_t mbox0, uint32_t mbox1,
                                       uint32_t mbox2, void* data, uint32_t dataLength,
                                       uint16_t timeout, uint32_t controlCode)
    : DcmdCvfDpParams(opcode, mbox0, mbox1, mbox2, data, dataLength, timeout, controlCode)
{
    overwriteLengths();
}

DcmdCvfDpPrvParams::DcmdCvfDpPrvParams(uint32_t opcode, const DcmdMbox& mbox, void* data,
                                       uint32_t dataLength, uint16_t timeout, uint32_t controlCode)
    : DcmdCvfDpParams(opcode, mbox, data, dataLength, timeout, controlCode)
{
    overwriteLengths();
}

// The frame was written with the main table (flags included); only the two
// lengths take the private value.
void DcmdCvfDpPrvParams::overwriteLengths()
{
    const uint32_t length = getDataLength();
    getFrame()->setU32(offsetof(cvfwire::CvfFrameHeader, dataXferLength), length);
    getFrame()->setU32(offsetof(CvfDcmdFrame, sgLength), length);
}

uint32_t DcmdCvfDpPrvParams::getDataLength() const
{
    return CvfDcmdPrvTable::getDataLength(getOpcode(), getCallerLength());
}

bool DcmdCvfDpPrvParams::hasLengthRow() const { return CvfDcmdPrvTable::hasRow(getOpcode()); }

uint16_t DcmdCvfDpPrvParams::getFlags() const { return CvfDcmdPrvTable::getFlags(getOpcode()); }
