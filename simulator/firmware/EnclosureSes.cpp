// The SES content of an enclosure's description, answered as the SES-2
// diagnostic pages 01h (configuration), 02h (enclosure status) and 07h
// (element descriptors):
//
//   "ses": {"logicalId": "0x500605b000a0b0ff", "vendorBytes": 0,
//           "descriptorLength": 36,            (optional: the byte as sent)
//           "types": [{"type": 23, "count": 8, (optional: else the elements')
//                      "elements": ["01000000", ...], "overall": "01000000",
//                      "descriptors": ["Slot 0", ...], "overallDescriptor": ""}]}
//
// Further enclosure members the drive-information record of the enclosure
// takes: "pathCount", "connector1", "sasAddress1", "portBitmap", "port0",
// "port1", "bayCount", "boxNumber", and "inquiryName" (a backplane's name
// in place of its inquiry data).

#include "simulator/firmware/EnclosureSes.h"

#include "simulator/firmware/Firmware.h"
#include "simulator/record/FieldTable.h"
#include "simulator/record/Record.h"
#include "simulator/scsi/ScsiTarget.h"

#include <string>

namespace quovarn::sim {
namespace {

// Page header: page code at 0, page length (bytes after 4) at 2.
constexpr size_t kPageHeader = 8;
// Configuration page: enclosure descriptor at 8; within it the number of
// type headers at 2, its length at 3, logical identifier at 4, vendor at
// 12, product at 20, revision at 36, vendor-specific bytes from 40.
constexpr size_t kDescriptor = 8, kStandardDescriptor = 36;
// Drive-information record of the enclosure.
constexpr size_t kInquiry = 4, kInquiryBytes = 96, kPortBitmap = 166, kPathCount = 192, kConnector1 = 195, kPort0 = 196, kPort1 = 197, kSas1 = 208,
                 kLogicalId = 216, kBayCount = 259, kBoxNumber = 428;

struct SesType {
    uint8_t type = 0;
    uint8_t count = 0;
    std::vector<uint8_t> overall;
    std::vector<std::vector<uint8_t>> elements;
    std::string overallDescriptor;
    std::vector<std::string> descriptors;
};

// An element's four status bytes, from a hex text (none: zeros).
std::vector<uint8_t> element(std::vector<uint8_t> b)
{
    b.resize(4, 0);
    return b;
}

// A member of a description, or the given empty value when it is absent;
// read in place, since an enclosure's SES content is large.
// The enclosure's SES description, when it has one (an object, else the run
// ends naming "ses").
const Json* sesOf(const Enclosure& e)
{
    auto it = e.fields.find("ses");
    if (it == e.fields.end() || it->is_null())
        return nullptr;
    readingAt("ses", [&it] { descriptionKindCheck(*it, Json::object()); });
    return &*it;
}

const Json kNoList = Json::array();
const Json kNoObject = Json::object();

// The element types of a description, each an object, in place.
std::vector<const Json*> typesOf(const Json& ses)
{
    const Json& list = descriptionRef(ses, "types", kNoList);
    std::vector<const Json*> types;
    for (size_t i = 0; i < list.size(); ++i)
        types.push_back(&descriptionItemRef(list, "types", i, kNoObject));
    return types;
}

const Json& elementsOf(const Json& type) { return descriptionRef(type, "elements", kNoList); }

// The element count of a type: its own, else that of its elements.
uint8_t elementCount(const Json& type)
{
    return static_cast<uint8_t>(descriptionNumber(type, "count", elementsOf(type).size()));
}

std::vector<SesType> sesTypes(const Json& ses)
{
    std::vector<SesType> types;
    for (const Json* type : typesOf(ses)) {
        const Json& t = *type;
        SesType s;
        s.type = static_cast<uint8_t>(descriptionNumber(t, "type", 0));
        const Json& elements = elementsOf(t);
        s.count = elementCount(t);
        s.overall = element(descriptionValue(t, "overall", std::vector<uint8_t>()));
        for (size_t i = 0; i < s.count; ++i)
            s.elements.push_back(element(i < elements.size() ? descriptionItem(elements, "elements", i, std::vector<uint8_t>())
                                                              : std::vector<uint8_t>()));
        s.overallDescriptor = descriptionValue(t, "overallDescriptor", std::string());
        const Json texts = descriptionValue(t, "descriptors", Json::array());
        for (size_t i = 0; i < s.count; ++i)
            s.descriptors.push_back(i < texts.size() ? descriptionItem(texts, "descriptors", i, std::string())
                                                     : std::string());
        types.push_back(std::move(s));
    }
    return types;
}

void descriptorText(std::vector<uint8_t>& d, const std::string& text)
{
    const size_t at = d.size();
    d.resize(at + 4 + text.size(), 0);
    writeBe(d, at + 2, text.size(), 2);
    std::copy(text.begin(), text.end(), d.begin() + static_cast<long>(at + 4));
}

std::vector<uint8_t> configurationPage(const Enclosure& e, const Json& ses, const std::vector<SesType>& types)
{
    const size_t vendorBytes = descriptionNumber(ses, "vendorBytes", 0);
    const size_t length = kStandardDescriptor + vendorBytes;
    std::vector<uint8_t> d(kDescriptor + 4 + length, 0);
    d[kDescriptor] = 0x11;
    d[kDescriptor + 2] = static_cast<uint8_t>(types.size());
    d[kDescriptor + 3] = static_cast<uint8_t>(descriptionNumber(ses, "descriptorLength", length));
    writeBe(d, kDescriptor + 4, descriptionNumber(ses, "logicalId", 0), 8);
    writePadded(d, kDescriptor + 12, 8, e.vendor);
    writePadded(d, kDescriptor + 20, 16, e.product);
    writePadded(d, kDescriptor + 36, 4, e.revision);
    for (const SesType& t : types)
        d.insert(d.end(), {t.type, t.count, 0, 0});
    closeDiagnosticPage(d, 0x01);
    return d;
}

std::vector<uint8_t> statusPage(const std::vector<SesType>& types)
{
    std::vector<uint8_t> d(kPageHeader, 0);
    for (const SesType& t : types) {
        d.insert(d.end(), t.overall.begin(), t.overall.end());
        for (const auto& el : t.elements)
            d.insert(d.end(), el.begin(), el.end());
    }
    closeDiagnosticPage(d, 0x02);
    return d;
}

std::vector<uint8_t> descriptorPage(const std::vector<SesType>& types)
{
    std::vector<uint8_t> d(kPageHeader, 0);
    for (const SesType& t : types) {
        descriptorText(d, t.overallDescriptor);
        for (const std::string& text : t.descriptors)
            descriptorText(d, text);
    }
    closeDiagnosticPage(d, 0x07);
    return d;
}

} // namespace

bool sesPage(const Enclosure& e, uint8_t page, std::vector<uint8_t>& out)
{
    const Json* ses = sesOf(e);
    if (ses == nullptr)
        return false;
    const std::vector<SesType> types = sesTypes(*ses);
    switch (page) {
    case 0x01:
        out = configurationPage(e, *ses, types);
        return true;
    case 0x02:
        out = statusPage(types);
        return true;
    case 0x07:
        out = descriptorPage(types);
        return true;
    default:
        return false;
    }
}

SesCounts sesCounts(const Enclosure& e)
{
    SesCounts n;
    const Json* ses = sesOf(e);
    if (ses == nullptr)
        return n;
    // Only the counts: every enclosure list asks for them, for every enclosure.
    for (const Json* type : typesOf(*ses)) {
        const Json& t = *type;
        switch (descriptionNumber(t, "type", 0) & 0xFF) {
        case 2:
            n.powerSupplies = elementCount(t);
            break;
        case 3:
            n.fans = elementCount(t);
            break;
        case 4:
            n.tempSensors = elementCount(t);
            break;
        case 6:
            n.alarms = elementCount(t);
            break;
        case 7:
            n.sims = elementCount(t);
            break;
        default:
            break;
        }
    }
    return n;
}

void applyEnclosureInfo(Record& r, const Enclosure& e)
{
    const Json& f = e.fields;
    if (f.contains("pathCount"))
        r.u8(kPathCount, descriptionNumber(f, "pathCount", 0));
    if (f.contains("connector1"))
        r.u8(kConnector1, descriptionNumber(f, "connector1", 0));
    if (f.contains("sasAddress1"))
        r.u64(kSas1, descriptionNumber(f, "sasAddress1", 0));
    r.u8(kPortBitmap, descriptionNumber(f, "portBitmap", 0));
    r.u8(kPort0, descriptionNumber(f, "port0", 0));
    r.u8(kPort1, descriptionNumber(f, "port1", 0));
    if (f.contains("bayCount"))
        r.u8(kBayCount, descriptionNumber(f, "bayCount", 0));
    r.u8(kBoxNumber, descriptionNumber(f, "boxNumber", 0));
    if (f.contains("inquiryName")) {
        const std::string name = descriptionValue(f, "inquiryName", std::string());
        for (size_t i = 0; i < kInquiryBytes; ++i)
            r.u8(kInquiry + i, i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
    }
    const Json* ses = sesOf(e);
    const uint64_t id = ses != nullptr ? descriptionNumber(*ses, "logicalId", 0) : 0;
    for (size_t i = 0; i < 8; ++i)
        r.u8(kLogicalId + i, id >> (8 * (7 - i)));
}

} // namespace quovarn::sim
