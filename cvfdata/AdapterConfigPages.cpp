// AdapterDataCvf: configuration pages through the KR_SAS_CONFIG_PAGE
// pass-through (page headers, generic pages, manufacturing page 8, the
// extended manufacturing pages), the profile data, and the refresh and
// write-back of the connector multiplexer record.

#include <cstring>
#include <vector>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrConfigPage.h"
#include "model/ModelDebug.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpProfileGet = 0x011C0300;
constexpr uint32_t kOpMuxSet = 0x07020200;
constexpr size_t kHead = sizeof(KrSasConfigPageHead);
constexpr size_t kMuxRecordSize = 5;
constexpr uint8_t kExtTypeManufacturing = 0x1A;
constexpr uint16_t kMpiExtPageLength = 28;

std::vector<uint8_t> configPageRequest(const KrSasConfigPageHead& head, size_t dataLength)
{
    std::vector<uint8_t> record(kHead + dataLength, 0);
    std::memcpy(record.data(), &head, kHead);
    return record;
}

KrSasConfigPageHead mpiHead(uint8_t action, uint32_t pageType, uint32_t extPageType, uint32_t pageNumber,
                                   uint32_t pageAddress)
{
    KrSasConfigPageHead head{};
    head.action = action;
    head.mpi2 = 1;
    head.extPageLength = kMpiExtPageLength;
    head.extPageType = static_cast<uint8_t>(extPageType);
    head.pageNumber = static_cast<uint8_t>(pageNumber);
    head.pageType = static_cast<uint8_t>(pageType);
    head.pageAddress = pageAddress;
    return head;
}

} // namespace

int AdapterDataCvf::getConfigPageHeader(uint32_t pageType, uint32_t extPageType, uint32_t pageNumber,
                                        uint32_t pageAddress, uint32_t* header)
{
    modelDebug(3, "Entering AdapterDataCvf::getConfigPageHeader");
    if (header == nullptr)
        return -1;
    std::vector<uint8_t> record =
        configPageRequest(mpiHead(kConfigActionHeader, pageType, extPageType, pageNumber, pageAddress), 4);
    int status = sendDcmd(getController(), kConfigPageOpcode, Mailbox(), record.data(),
                          static_cast<uint32_t>(record.size()));
    if (status == 0)
        *header = le32(record.data() + kHead);
    return status;
}

int AdapterDataCvf::getConfigPageGeneric(uint32_t pageType, uint32_t extPageType, uint32_t pageNumber,
                                         uint32_t pageAddress, bool nvram, uint8_t** page, int* second)
{
    modelDebug(3, "Entering AdapterDataCvf::getConfigPageGeneric");
    if (page == nullptr || *page == nullptr || second == nullptr)
        return -1;
    uint32_t header = 0;
    if (getConfigPageHeader(pageType, extPageType, pageNumber, pageAddress, &header) != 0)
        return -1;
    const size_t length = (header >> 8) & 0xFFu; // the MPI page length byte, taken as a byte count
    std::vector<uint8_t> record = configPageRequest(
        mpiHead(nvram ? kConfigActionReadNvram : kConfigActionReadCurrent, pageType, extPageType, pageNumber,
                pageAddress),
        length);
    int status = sendDcmd(getController(), kConfigPageOpcode, Mailbox(), record.data(),
                          static_cast<uint32_t>(record.size()));
    if (status != 0)
        return status;
    // The caller's pointer is replaced by a buffer of its own holding the
    // head of the page; what it pointed at stays the caller's.
    auto* copy = new uint8_t[kHead + length]();
    std::memcpy(copy, record.data() + kHead, length < 4 ? length : 4);
    *page = copy;
    return 0;
}

int AdapterDataCvf::readManufacturingPage(uint32_t pageType, uint32_t extPageType, uint32_t pageNumber,
                                          uint32_t pageAddress, bool nvram, uint8_t** page, int* length)
{
    modelDebug(3, "Entering AdapterDataCvf::readManufacturingPage");
    if (page == nullptr || length == nullptr || pageNumber != 8)
        return -1;
    const uint8_t action = nvram ? kConfigActionReadNvram : kConfigActionReadCurrent;
    KrSasConfigPageHead head = mpiHead(action, pageType, extPageType, pageNumber, pageAddress);
    head.extPageLength = 0;
    head.extPageType = 0;
    head.pageLength = kMfgPage8BaseLength;
    std::vector<uint8_t> record = configPageRequest(head, kMfgPage8BaseLength);
    int status = sendDcmd(getController(), kConfigPageOpcode, Mailbox(), record.data(),
                          static_cast<uint32_t>(record.size()));
    if (status != 0)
        return status;
    const uint8_t count = record[kHead + kMfgPage8CountOffset];
    size_t pageLength = kMfgPage8BaseLength;
    if (count > 1) {
        // The count is one byte, so the longer page stays within 48 + 20 * 254 bytes.
        pageLength += kMfgPage8EntrySize * (count - 1u);
        head.pageLength = static_cast<uint8_t>(pageLength);
        record = configPageRequest(head, pageLength);
        status = sendDcmd(getController(), kConfigPageOpcode, Mailbox(), record.data(),
                          static_cast<uint32_t>(record.size()));
        if (status != 0)
            return status;
    }
    auto* copy = new uint8_t[pageLength]();
    std::memcpy(copy, record.data() + kHead, pageLength);
    *page = copy;
    *length = static_cast<int>(pageLength);
    modelDebug(3, "Exiting AdapterDataCvf::readManufacturingPage");
    return 0;
}

int AdapterDataCvf::writeManufacturingPage(uint32_t pageType, uint32_t extPageType, uint32_t pageNumber,
                                           uint32_t pageAddress, bool nvram, const uint8_t* page, const int* length)
{
    modelDebug(3, "Entering AdapterDataCvf::writeManufacturingPage");
    if (page == nullptr || length == nullptr || *length < 0)
        return -1;
    if (pageType != kConfigPageTypeManufacturing || pageNumber != 8)
        return -1;
    KrSasConfigPageHead head = mpiHead(nvram ? kConfigActionWriteNvram : kConfigActionWriteCurrent, pageType,
                                       extPageType, pageNumber, pageAddress);
    head.extPageLength = 0;
    head.pageLength = static_cast<uint8_t>(*length);
    std::vector<uint8_t> record = configPageRequest(head, static_cast<size_t>(*length));
    std::memcpy(record.data() + kHead, page, static_cast<size_t>(*length));
    int status = sendDcmd(getController(), kConfigPageOpcode, Mailbox(), record.data(),
                          static_cast<uint32_t>(record.size()));
    modelDebug(3, "Exiting AdapterDataCvf::writeManufacturingPage");
    return status;
}

int AdapterDataCvf::getMfgExtPage(uint8_t* page, uint8_t pageNumber, int length)
{
    modelDebug(3, "Entering AdapterDataCvf::getMfgExtPage -%d", pageNumber);
    if (page == nullptr || length < 0)
        return -1;
    KrSasConfigPageHead head{};
    head.action = kConfigActionReadCurrent;
    head.extPageLength = static_cast<uint16_t>(length / 4);
    head.extPageType = kExtTypeManufacturing;
    head.pageNumber = pageNumber;
    head.pageType = kConfigPageTypeExtended;
    std::vector<uint8_t> record = configPageRequest(head, static_cast<size_t>(length));
    int status = sendDcmd(getController(), kExtConfigPageOpcode, Mailbox(), record.data(),
                          static_cast<uint32_t>(record.size()));
    if (status == 0)
        std::memcpy(page, record.data() + kHead, static_cast<size_t>(length));
    modelDebug(3, "Exiting AdapterDataCvf::getMfgExtPage with retCode %d", status);
    return status;
}

int AdapterDataCvf::getProfileInfo(uint8_t* buffer, uint16_t length)
{
    modelDebug(3, "Entering AdapterDataCvf::getProfileInfo");
    if (buffer == nullptr)
        return -1;
    return sendDcmd(getController(), kOpProfileGet, Mailbox(), buffer, length);
}

int AdapterDataCvf::beginMuxInfoUpdate() { return getMuxInfo(); }

// The connector-mode write-back of the adapter's interface.
int AdapterDataCvf::endMuxModeUpdate() { return endMuxInfoUpdate(); }

int AdapterDataCvf::endMuxInfoUpdate()
{
    modelDebug(3, "Entering AdapterDataCvf::endMuxInfoUpdate");
    if (muxInfo_ == nullptr)
        return -1;
    if (!muxChanged_)
        return 0;
    muxChanged_ = 0;
    return sendDcmd(getController(), kOpMuxSet, Mailbox(), muxInfo_, kMuxRecordSize);
}

} // namespace quovarn
