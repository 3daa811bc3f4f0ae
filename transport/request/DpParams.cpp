#include "transport/request/DpParams.h"

#include <cstring>

#include "transport/wire/CvfFrameRecord.h"

DpParams::~DpParams() = default;

namespace {
constexpr std::size_t kFrameAlign = 256;
}

CvfFrame::CvfFrame()
    : buffer_(new uint8_t[cvfwire::kFrameSize + kFrameAlign - 1])
{
    auto raw = reinterpret_cast<uintptr_t>(buffer_.get());
    frame_ = reinterpret_cast<uint8_t*>((raw + kFrameAlign - 1) & ~uintptr_t(kFrameAlign - 1));
    clear();
}

void CvfFrame::clear() { std::memset(frame_, 0, cvfwire::kFrameSize); }

void CvfFrame::setU8(uint8_t offset, uint8_t value)
{
    if (offset < cvfwire::kFrameSize)
        frame_[offset] = value;
}

void CvfFrame::setU16(uint8_t offset, uint16_t value)
{
    if (offset % 2 != 0 || offset >= cvfwire::kFrameSize)
        return;
    frame_[offset] = uint8_t(value);
    frame_[offset + 1] = uint8_t(value >> 8);
}

void CvfFrame::setU32(uint8_t offset, uint32_t value)
{
    if (offset % 4 != 0 || offset >= cvfwire::kFrameSize)
        return;
    for (int i = 0; i < 4; ++i)
        frame_[offset + i] = uint8_t(value >> (8 * i));
}

void CvfFrame::setU64(uint8_t offset, uint64_t value)
{
    if (offset % 8 != 0 || offset >= cvfwire::kFrameSize)
        return;
    for (int i = 0; i < 8; ++i)
        frame_[offset + i] = uint8_t(value >> (8 * i));
}

uint8_t CvfFrame::getU8(uint8_t offset) const
{
    return offset < cvfwire::kFrameSize ? frame_[offset] : 0;
}

uint16_t CvfFrame::getU16(uint8_t offset) const
{
    if (offset + 2u > cvfwire::kFrameSize)
        return 0;
    return uint16_t(frame_[offset] | (frame_[offset + 1] << 8));
}

uint32_t CvfFrame::getU32(uint8_t offset) const
{
    if (offset + 4u > cvfwire::kFrameSize)
        return 0;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | frame_[offset + i];
    return v;
}

uint64_t CvfFrame::getU64(uint8_t offset) const
{
    if (offset + 8u > cvfwire::kFrameSize)
        return 0;
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | frame_[offset + i];
    return v;
}

CvfDpParams::CvfDpParams(uint32_t frameCmd, void* data)
    : DpParams(data), frameCmd_(frameCmd), frame_(new CvfFrame())
{
}

CvfDpParams::~CvfDpParams() = default;

void CvfDpParams::writeHeader(uint8_t senseLength, uint8_t cmdStatus, uint8_t sgeCount,
                              uint16_t flags, uint16_t timeout, uint32_t xferLength)
{
    using cvfwire::CvfFrameHeader;
    CvfFrame* f = frame_.get();
    f->setU8(offsetof(CvfFrameHeader, cmd), getFrameCmd());
    f->setU8(offsetof(CvfFrameHeader, senseLength), senseLength);
    f->setU8(offsetof(CvfFrameHeader, cmdStatus), cmdStatus);
    f->setU8(offsetof(CvfFrameHeader, scsiStatus), 0);
    f->setU8(offsetof(CvfFrameHeader, sgeCount), sgeCount);
    auto context = reinterpret_cast<uintptr_t>(f->getBuffer());
    f->setU32(offsetof(CvfFrameHeader, contextLow), uint32_t(uint64_t(context)));
    f->setU32(offsetof(CvfFrameHeader, contextHigh), uint32_t(uint64_t(context) >> 32));
    f->setU16(offsetof(CvfFrameHeader, flags), flags);
    f->setU16(offsetof(CvfFrameHeader, timeout), timeout);
    f->setU32(offsetof(CvfFrameHeader, dataXferLength), xferLength);
}

namespace {
uint32_t g_lastStatus = 0;
}

void TrvError::set(uint32_t status) { g_lastStatus = status; }

uint32_t TrvError::getAndClear()
{
    uint32_t s = g_lastStatus;
    g_lastStatus = 0;
    return s;
}

void setLastStatus(uint32_t status) { TrvError::set(status); }

namespace {
bool gShortAnswerNoted = false;
} // namespace

int shortAnswerFound()
{
    gShortAnswerNoted = true;
    return kShortAnswer;
}

bool shortAnswerNoted() { return gShortAnswerNoted; }

void clearShortAnswerNote() { gShortAnswerNoted = false; }
