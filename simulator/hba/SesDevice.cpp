// SES diagnostic pages of an HBA enclosure's SEP, built from the
// enclosure's "ses" member (once, until SEND DIAGNOSTIC or a model change
// writes it; the additional element status page at every request):
//
//   "ses": {"logicalId": "0x...", "vendorBytes": 0, "vendor": "QVNSIM", "product": "SimBay 12",
//           "revision": "0100", "additionalStatus": true, "eip": true,
//           "types": [{"type": 2, "count": 2, "elements": ["01000000", ...], "overall": "01000000",
//                      "thresholds": ["50461914", ...], "overallThreshold": "50461914",
//                      "text": "Power Supply"}],
//           "secondary": [{"subEnclosureId": 1, "types": [...]}]}
//
// Pages: 00h (supported pages, 0Ah when the enclosure has slots and
// "additionalStatus" is not false), 01h (the primary's descriptor, one per
// secondary sub-enclosure, all type headers, their texts), 02h (status:
// overall and individual elements of every type header in order), 05h
// (threshold in: four bytes per element of every type; temperature
// sensors default to 50 46 19 14), 07h (element descriptors, empty texts)
// and 0Ah (one SAS descriptor per slot element with the SAS address of the
// drive in that slot). SEND DIAGNOSTIC of page 02h with SELECT in the power
// supplies' overall element switches them off (OFF, bit 4 of byte 3) or on
// (RQST ON, bit 5 of byte 3); of page 05h it replaces the two warning
// thresholds of every element written with a non-zero value. Both are
// written into the "ses" member, so the state keeps them.

#include "simulator/hba/SesDevice.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "simulator/hba/HbaModel.h"
#include "simulator/record/FieldTable.h"
#include "simulator/record/Record.h"
#include "simulator/scsi/ScsiTarget.h"

namespace quovarn::sim {
namespace {

constexpr uint8_t kTypePowerSupply = 0x02;
constexpr uint8_t kTypeTemperature = 0x04;
constexpr uint8_t kTypeDeviceSlot = 0x01;
constexpr uint8_t kTypeArraySlot = 0x17;

using Bytes4 = std::array<uint8_t, 4>;

Bytes4 four(const Json& v, Bytes4 dflt = {0, 0, 0, 0})
{
    if (!v.is_string())
        return dflt;
    std::vector<uint8_t> b = bytesFromHex(v.get<std::string>());
    b.resize(4, 0);
    return {b[0], b[1], b[2], b[3]};
}

std::string hex4(const Bytes4& b) { return hexOf(b.data(), b.size()); }

// One type descriptor header of the content, where it lives in the JSON.
struct TypeRef {
    Json* j;
    uint8_t subEnclosure;
    uint8_t type() const { return static_cast<uint8_t>(descriptionNumber(*j, "type", 0)); }
    // A member array of the type, read in place (an element page asks for
    // every element); null when there is none.
    const Json* array(const char* key) const
    {
        if (!j->is_object())
            return nullptr;
        const auto it = j->find(key);
        return it != j->end() && it->is_array() ? &*it : nullptr;
    }
    uint8_t count() const
    {
        const Json* el = array("elements");
        return static_cast<uint8_t>(descriptionNumber(*j, "count", el != nullptr ? el->size() : 0));
    }
    Bytes4 element(size_t i) const
    {
        const Json* el = array("elements");
        return el != nullptr && i < el->size() ? four((*el)[i]) : Bytes4{0, 0, 0, 0};
    }
    Bytes4 overall() const { return four(descriptionValue(*j, "overall", Json())); }
    Bytes4 defaultThreshold() const
    {
        return type() == kTypeTemperature ? Bytes4{0x50, 0x46, 0x19, 0x14} : Bytes4{0, 0, 0, 0};
    }
    Bytes4 threshold(size_t i) const
    {
        const Json* t = array("thresholds");
        return t != nullptr && i < t->size() ? four((*t)[i], defaultThreshold()) : defaultThreshold();
    }
    Bytes4 overallThreshold() const { return four(descriptionValue(*j, "overallThreshold", Json()), defaultThreshold()); }
    std::string text() const { return descriptionValue(*j, "text", ""); }

    void setElement(size_t i, const Bytes4& b)
    {
        Json& el = (*j)["elements"];
        if (!el.is_array())
            el = Json::array();
        while (el.size() < count())
            el.push_back("00000000");
        el[i] = hex4(b);
    }
    void setThreshold(size_t i, const Bytes4& b)
    {
        Json& t = (*j)["thresholds"];
        if (!t.is_array())
            t = Json::array();
        while (t.size() < count())
            t.push_back(hex4(defaultThreshold()));
        t[i] = hex4(b);
    }
    void setOverallThreshold(const Bytes4& b) { (*j)["overallThreshold"] = hex4(b); }
};

struct Content {
    Json* ses;
    std::vector<Json*> secondaries;
    std::vector<TypeRef> types; // the primary's, then each secondary's
    size_t primaryTypes = 0;
};

Content contentOf(Json& ses)
{
    Content c;
    c.ses = &ses;
    auto add = [&c](Json& owner, uint8_t sub) {
        Json& list = owner["types"];
        if (!list.is_array())
            list = Json::array();
        for (Json& t : list)
            if (t.is_object())
                c.types.push_back({&t, sub});
    };
    add(ses, 0);
    c.primaryTypes = c.types.size();
    if (auto it = ses.find("secondary"); it != ses.end() && it->is_array())
        for (size_t i = 0; i < it->size(); ++i) {
            Json& s = (*it)[i];
            if (!s.is_object())
                continue;
            c.secondaries.push_back(&s);
            add(s, static_cast<uint8_t>(descriptionNumber(s, "subEnclosureId", i + 1)));
        }
    return c;
}

bool hasSlots(const Content& c)
{
    return std::any_of(c.types.begin(), c.types.end(), [](const TypeRef& t) {
        return t.type() == kTypeDeviceSlot || t.type() == kTypeArraySlot;
    });
}

bool listsAdditional(const Content& c) { return hasSlots(c) && descriptionNumber(*c.ses, "additionalStatus", 1) != 0; }

std::vector<uint8_t> sesSupportedPages(const Content& c)
{
    std::vector<uint8_t> d(4, 0);
    for (uint8_t p : {0x00, 0x01, 0x02, 0x05, 0x07})
        d.push_back(p);
    if (listsAdditional(c))
        d.push_back(0x0A);
    closeDiagnosticPage(d, 0x00);
    return d;
}

void enclosureDescriptor(std::vector<uint8_t>& d, const Json& owner, const Json& ses, uint8_t sub, size_t headers,
                         const HbaEnclosure& e)
{
    const size_t vendorBytes = descriptionNumber(owner, "vendorBytes", 0);
    const size_t length = 36 + vendorBytes;
    const size_t at = d.size();
    d.resize(at + 4 + length, 0);
    d[at] = 0x11;
    d[at + 1] = sub;
    d[at + 2] = static_cast<uint8_t>(headers);
    d[at + 3] = static_cast<uint8_t>(descriptionNumber(owner, "descriptorLength", length));
    writeBe(d, at + 4, descriptionNumber(owner, "logicalId", descriptionNumber(ses, "logicalId", e.logicalId)), 8);
    writePadded(d, at + 12, 8, descriptionValue(owner, "vendor", descriptionValue(ses, "vendor", "QVNSIM")));
    writePadded(d, at + 20, 16, descriptionValue(owner, "product", descriptionValue(ses, "product", "SimBay")));
    writePadded(d, at + 36, 4, descriptionValue(owner, "revision", descriptionValue(ses, "revision", "0100")));
}

std::vector<uint8_t> sesConfigurationPage(const Content& c, const HbaEnclosure& e)
{
    std::vector<uint8_t> d(8, 0);
    d[1] = static_cast<uint8_t>(c.secondaries.size());
    writeBe(d, 4, descriptionNumber(*c.ses, "generation", 0), 4);
    enclosureDescriptor(d, *c.ses, *c.ses, 0, c.primaryTypes, e);
    for (size_t i = 0; i < c.secondaries.size(); ++i) {
        size_t headers = 0;
        const uint8_t sub = static_cast<uint8_t>(descriptionNumber(*c.secondaries[i], "subEnclosureId", i + 1));
        for (size_t k = c.primaryTypes; k < c.types.size(); ++k)
            if (c.types[k].subEnclosure == sub)
                ++headers;
        enclosureDescriptor(d, *c.secondaries[i], *c.ses, sub, headers, e);
    }
    for (const TypeRef& t : c.types)
        d.insert(d.end(), {t.type(), t.count(), t.subEnclosure, static_cast<uint8_t>(t.text().size())});
    for (const TypeRef& t : c.types) {
        const std::string text = t.text();
        d.insert(d.end(), text.begin(), text.end());
    }
    closeDiagnosticPage(d, 0x01);
    return d;
}

std::vector<uint8_t> elementPage(const Content& c, uint8_t page)
{
    std::vector<uint8_t> d(8, 0);
    writeBe(d, 4, descriptionNumber(*c.ses, "generation", 0), 4);
    for (const TypeRef& t : c.types) {
        const Bytes4 o = page == 0x05 ? t.overallThreshold() : t.overall();
        d.insert(d.end(), o.begin(), o.end());
        const size_t count = t.count();
        for (size_t i = 0; i < count; ++i) {
            const Bytes4 b = page == 0x05 ? t.threshold(i) : t.element(i);
            d.insert(d.end(), b.begin(), b.end());
        }
    }
    if (page == 0x02)
        d[1] = static_cast<uint8_t>(descriptionNumber(*c.ses, "statusByte1", 0));
    closeDiagnosticPage(d, page);
    return d;
}

std::vector<uint8_t> sesDescriptorPage(const Content& c)
{
    std::vector<uint8_t> d(8, 0);
    for (const TypeRef& t : c.types)
        for (size_t i = 0; i <= t.count(); ++i)
            d.insert(d.end(), {0, 0, 0, 0});
    closeDiagnosticPage(d, 0x07);
    return d;
}

// The drive of the enclosure in a slot: its SAS address, 0 for none.
uint64_t driveInSlot(const Hba& h, const HbaEnclosure& e, uint16_t slot)
{
    if (e.slotDevicesOf != h.sasDevices.size()) {
        e.slotDevices.clear();
        for (size_t i = 0; i < h.sasDevices.size(); ++i) {
            const SasDevice& d = h.sasDevices[i];
            if (e.sep && d.sasAddress == *e.sep)
                continue;
            if (descriptionNumber(d.fields, "EnclosureHandle", 0) == e.handle)
                e.slotDevices[static_cast<uint16_t>(descriptionNumber(d.fields, "Slot", 0xFFFF))].push_back(static_cast<uint32_t>(i));
        }
        e.slotDevicesOf = h.sasDevices.size();
    }
    const auto it = e.slotDevices.find(slot);
    if (it != e.slotDevices.end())
        for (uint32_t i : it->second)
            if (h.sasDevices[i].end.present)
                return h.sasDevices[i].sasAddress;
    return 0;
}

std::vector<uint8_t> additionalPage(const Content& c, const Hba& h, const HbaEnclosure& e)
{
    std::vector<uint8_t> d(8, 0);
    writeBe(d, 4, descriptionNumber(*c.ses, "generation", 0), 4);
    const bool eip = descriptionNumber(*c.ses, "eip", 1) != 0;
    const uint64_t own = e.sep.value_or(e.logicalId);
    size_t elementIndex = 0;
    uint16_t slot = e.startSlot;
    for (const TypeRef& t : c.types) {
        const bool slots = t.type() == kTypeDeviceSlot || t.type() == kTypeArraySlot;
        for (size_t i = 0; i < t.count(); ++i, ++elementIndex) {
            if (!slots)
                continue;
            const uint64_t drive = driveInSlot(h, e, slot);
            const size_t at = d.size();
            if (eip) {
                d.resize(at + 36, 0);
                d[at] = 0x10 | 0x06; // EIP, SAS
                d[at + 1] = 34;
                d[at + 3] = static_cast<uint8_t>(elementIndex);
                d[at + 4] = 1;        // one phy descriptor
                d[at + 7] = static_cast<uint8_t>(slot);
                d[at + 8] = drive != 0 ? 0x10 : 0x00; // an end device
                writeBe(d, at + 12, drive != 0 ? own : 0, 8);
                writeBe(d, at + 20, drive, 8);
            } else {
                d.resize(at + 32, 0);
                d[at] = 0x06;
                d[at + 1] = 30;
                d[at + 2] = 1;
                d[at + 4] = drive != 0 ? 0x10 : 0x00;
                writeBe(d, at + 8, drive, 8);
                writeBe(d, at + 16, drive != 0 ? own : 0, 8);
            }
            ++slot;
        }
    }
    closeDiagnosticPage(d, 0x0A);
    return d;
}

// Page 02h written: SELECT in the power supplies' overall control element
// switches every power supply of that header.
bool enclosureControl(Content& c, const std::vector<uint8_t>& page)
{
    bool changed = false;
    size_t at = 8;
    for (TypeRef& t : c.types) {
        if (at + 4 > page.size())
            break;
        if (t.type() == kTypePowerSupply && (page[at] & 0x80) != 0) {
            const bool on = (page[at + 3] & 0x20) != 0;
            for (size_t i = 0; i < t.count(); ++i) {
                Bytes4 b = t.element(i);
                b[3] = static_cast<uint8_t>(on ? b[3] & ~0x10 : b[3] | 0x10);
                t.setElement(i, b);
            }
            changed = true;
        }
        at += 4 * (1 + static_cast<size_t>(t.count()));
    }
    return changed;
}

// Page 05h written: the warning thresholds of every element given.
bool thresholdOut(Content& c, const std::vector<uint8_t>& page)
{
    bool changed = false;
    size_t at = 8;
    auto given = [&page](size_t off) {
        return off + 4 <= page.size() && (page[off] | page[off + 1] | page[off + 2] | page[off + 3]) != 0;
    };
    for (TypeRef& t : c.types) {
        if (given(at)) {
            Bytes4 b = t.overallThreshold();
            b[1] = page[at + 1];
            b[2] = page[at + 2];
            t.setOverallThreshold(b);
            changed = true;
        }
        for (size_t i = 0; i < t.count(); ++i) {
            const size_t off = at + 4 * (1 + i);
            if (!given(off))
                continue;
            Bytes4 b = t.threshold(i);
            b[1] = page[off + 1];
            b[2] = page[off + 2];
            t.setThreshold(i, b);
            changed = true;
        }
        at += 4 * (1 + static_cast<size_t>(t.count()));
    }
    return changed;
}

HbaEnclosure* enclosureOf(Hba& h, const EndDeviceRef& r)
{
    for (HbaEnclosure& e : h.enclosures) {
        if (e.ses.is_null())
            continue;
        // The SEP by its SAS address, or (a PCIe SEP) by the handle the page names.
        const auto named = e.fields.find("SEPDevHandle");
        if ((e.sep && *e.sep == r.address) || (named != e.fields.end() && numberFrom(*named) == r.handle))
            return &e;
    }
    return nullptr;
}

// MAINTENANCE OUT: only SET TIMESTAMP, whose 12-byte parameter list holds
// the milliseconds since 1970 as a 48-bit big-endian value at 4.
uint8_t setTimestamp(HbaEnclosure& e, const EndDeviceRef& r, const uint8_t* cdb, const std::vector<uint8_t>& dataOut,
                     std::vector<uint8_t>& sense, bool& changed, std::string& note)
{
    if ((cdb[1] & 0x1F) != 0x0F)
        return illegalRequest(sense, 0x24);
    const size_t length = static_cast<size_t>(cdb[6]) << 24 | static_cast<size_t>(cdb[7]) << 16 |
                          static_cast<size_t>(cdb[8]) << 8 | cdb[9];
    if (length != 12 || dataOut.size() < length)
        return illegalRequest(sense, 0x1A); // parameter list length error
    uint64_t stamp = 0;
    for (size_t i = 4; i < 10; ++i)
        stamp = stamp << 8 | dataOut[i];
    e.timestampMs = stamp;
    changed = true;
    char text[160];
    int n = std::snprintf(text, sizeof text, " settimestamp target=0x%04X param=", r.handle);
    for (size_t i = 0; i < length && n > 0 && static_cast<size_t>(n) < sizeof text; ++i)
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), i == 0 ? "%02X" : " %02X", dataOut[i]);
    note = text;
    note += " timestamp=" + std::to_string(stamp);
    return kGood;
}

} // namespace

std::optional<uint8_t> sesDeviceRespond(Hba& h, const EndDeviceRef& r, const uint8_t* cdb, size_t cdbLength,
                                        const std::vector<uint8_t>& dataOut, std::vector<uint8_t>& data,
                                        std::vector<uint8_t>& sense, bool& changed, std::string& note)
{
    if (cdbLength >= 12 && cdb[0] == 0xA4) {
        HbaEnclosure* e = enclosureOf(h, r);
        if (e == nullptr)
            return std::nullopt;
        return setTimestamp(*e, r, cdb, dataOut, sense, changed, note);
    }
    if (cdbLength < 6 || (cdb[0] != 0x1C && cdb[0] != 0x1D))
        return std::nullopt;
    HbaEnclosure* e = enclosureOf(h, r);
    if (e == nullptr)
        return std::nullopt;
    const size_t length = static_cast<size_t>(cdb[3]) << 8 | cdb[4];
    if (cdb[0] == 0x1C) {
        const uint8_t page = cdb[2];
        if ((cdb[1] & 0x01) == 0 && page != 0x00)
            return illegalRequest(sense, 0x24); // a page without PCV
        // The pages that depend on the content alone are built once; the
        // additional element status follows the devices present.
        const auto kept = e->sesPages.find(page);
        if (kept != e->sesPages.end()) {
            data.assign(kept->second.begin(), kept->second.begin() + static_cast<long>(std::min(length, kept->second.size())));
            return kGood;
        }
        Content c = contentOf(e->ses);
        switch (page) {
        case 0x00:
            data = sesSupportedPages(c);
            break;
        case 0x01:
            data = sesConfigurationPage(c, *e);
            break;
        case 0x02:
        case 0x05:
            data = elementPage(c, page);
            break;
        case 0x07:
            data = sesDescriptorPage(c);
            break;
        case 0x0A:
            if (!listsAdditional(c))
                return illegalRequest(sense, 0x24);
            data = additionalPage(c, h, *e);
            break;
        default:
            return illegalRequest(sense, 0x24);
        }
        if (page != 0x0A)
            e->sesPages[page] = data;
        if (data.size() > length)
            data.resize(length);
        return kGood;
    }
    Content c = contentOf(e->ses);
    // SEND DIAGNOSTIC: a page in the parameter list (PF set).
    if ((cdb[1] & 0x10) == 0 || length < 4 || dataOut.size() < length)
        return illegalRequest(sense, 0x24);
    const std::vector<uint8_t> page(dataOut.begin(), dataOut.begin() + static_cast<long>(length));
    const size_t pageLength = static_cast<size_t>(page[2]) << 8 | page[3];
    if (pageLength + 4 > length)
        return illegalRequest(sense, 0x1A); // parameter list length error
    if (page[0] == 0x02)
        changed = enclosureControl(c, page) || changed;
    else if (page[0] == 0x05)
        changed = thresholdOut(c, page) || changed;
    else
        return illegalRequest(sense, 0x26); // invalid field in parameter list
    e->sesPages.clear();
    return kGood;
}

} // namespace quovarn::sim
