#include "simulator/scsi/DrivePages.h"

#include <algorithm>
#include <string>

#include "simulator/firmware/EnclosureSes.h"
#include "simulator/record/FieldTable.h"
#include "simulator/record/Record.h"
#include "simulator/scsi/ScsiTarget.h"

namespace quovarn::sim {
namespace {

// Log pages the drives list on page 00h.
const std::vector<uint8_t> kLogPages = {0x00, 0x0D, 0x10, 0x18, 0x2F, 0x35};
constexpr int64_t kDefaultSelfTestSeconds = 9;
constexpr uint8_t kSelfTestShortCompleted = 0x20; // background short self-test, no error
constexpr uint8_t kSelfTestShortFailed = 0x23;
constexpr uint64_t kDefectDescriptor = 8; // physical-sector format: cylinder, head, sector

// The PHY ports of a SAS drive's "phyErrors": {"ports": [{"port", "phys":
// [{"phy", "invalidDwords", "disparity", "lossOfSync", "resetProblems"}]}]},
// or the counters themselves for one port with one PHY; "pageCode"
// replaces the page's first byte.
void sasPortPage(const Drive& d, std::vector<uint8_t>& p)
{
    constexpr size_t kParamHeader = 8, kDescriptor = 48;
    const Json errors = descriptionValue(d.fields, "phyErrors", Json::object());
    Json ports = descriptionValue(errors, "ports", Json::array());
    if (ports.empty())
        ports = Json::array({{{"port", 0}, {"phys", Json::array({errors})}}});
    p.assign(4, 0);
    p[0] = static_cast<uint8_t>(descriptionNumber(errors, "pageCode", 0x18));
    for (const Json& port : ports) {
        const Json phys = descriptionValue(port, "phys", Json::array());
        const size_t at = p.size();
        p.resize(at + kParamHeader + kDescriptor * phys.size(), 0);
        writeBe(p, at, descriptionNumber(port, "port", 0), 2);
        p[at + 3] = static_cast<uint8_t>(kParamHeader - 4 + kDescriptor * phys.size());
        p[at + 7] = static_cast<uint8_t>(phys.size());
        size_t desc = at + kParamHeader;
        for (const Json& phy : phys) {
            p[desc + 1] = static_cast<uint8_t>(descriptionNumber(phy, "phy", 0));
            p[desc + 3] = static_cast<uint8_t>(kDescriptor - 4);
            writeBe(p, desc + 32, descriptionValue(phy, "invalidDwords", 0u), 4);
            writeBe(p, desc + 36, descriptionValue(phy, "disparity", 0u), 4);
            writeBe(p, desc + 40, descriptionValue(phy, "lossOfSync", 0u), 4);
            writeBe(p, desc + 44, descriptionValue(phy, "resetProblems", 0u), 4);
            desc += kDescriptor;
        }
    }
    writeBe(p, 2, p.size() - 4, 2);
}

// The SATA PHY event counters log of "phyErrors": {"sata": [{"id", "length"
// (bytes), "value", "vendor"}]}, or "crcErrors" and "resetProblems" as the
// counters 00Bh and 00Ah of 4 bytes; an identifier 0 ends the list.
void sataPhyEventLog(const Drive& d, std::vector<uint8_t>& log)
{
    const Json errors = descriptionValue(d.fields, "phyErrors", Json::object());
    Json counters = descriptionValue(errors, "sata", Json::array());
    if (counters.empty())
        counters = Json::array({{{"id", 0x00B}, {"length", 4}, {"value", descriptionValue(errors, "crcErrors", 0u)}},
                                {{"id", 0x00A}, {"length", 4}, {"value", descriptionValue(errors, "resetProblems", 0u)}}});
    size_t pos = 4;
    for (const Json& c : counters) {
        const size_t length = descriptionValue(c, "length", 4u);
        if (pos + 2 + length > log.size())
            break;
        const uint16_t id = static_cast<uint16_t>((descriptionValue(c, "id", 0u) & 0x0FFFu) | ((length / 2) << 12) |
                                                  (descriptionBit(c, "vendor", false) ? 0x8000u : 0u));
        writeLe(log, pos, id, 2);
        writeLe(log, pos + 2, descriptionValue(c, "value", 0ull), std::min<size_t>(length, 8));
        pos += 2 + length;
    }
}

uint8_t invalidCdbField(ScsiAnswer& a)
{
    a.sense = fixedSense(0x05, 0x24, 0x00);
    return a.scsiStatus = kCheckCondition;
}

void cut(std::vector<uint8_t>& data, size_t alloc)
{
    if (data.size() > alloc)
        data.resize(alloc);
}

// Settles a finished self-test: its result and the hours it ran at.
void settleSelfTest(Drive& d, int64_t now, ScsiAnswer& a)
{
    auto it = d.fields.find("selfTestEnds");
    if (it == d.fields.end() || !it->is_number() || now < it->get<int64_t>())
        return;
    d.fields.erase("selfTestEnds");
    d.fields["selfTestResult"] = descriptionBit(d.fields, "selfTestFails", false) ? kSelfTestShortFailed : kSelfTestShortCompleted;
    d.fields["selfTestHours"] = descriptionNumber(d.fields, "powerOnHours", 0);
    a.changed = true;
}

bool selfTestRunning(const Drive& d, int64_t now)
{
    auto it = d.fields.find("selfTestEnds");
    return it != d.fields.end() && it->is_number() && now < it->get<int64_t>();
}

void logPage(Drive& d, uint8_t page, ScsiAnswer& a)
{
    std::vector<uint8_t>& p = a.data;
    switch (page) {
    case 0x00:
        p = {0x00, 0x00, 0x00, static_cast<uint8_t>(kLogPages.size())};
        p.insert(p.end(), kLogPages.begin(), kLogPages.end());
        return;
    case 0x0D: // temperature and reference temperature
        p.assign(16, 0);
        p[0] = 0x0D;
        p[3] = 12;
        p[6] = 0x03, p[7] = 0x02, p[9] = d.temperature;
        p[11] = 0x01, p[12] = 0x03, p[13] = 0x02, p[15] = 60;
        return;
    case 0x10: { // self-test results, newest entry first
        p.assign(404, 0);
        p[0] = 0x10;
        writeBe(p, 2, 400, 2);
        writeBe(p, 4, 1, 2);
        p[6] = 0x03;
        p[7] = 0x10;
        p[8] = static_cast<uint8_t>(descriptionNumber(d.fields, "selfTestResult", 0));
        writeBe(p, 10, descriptionNumber(d.fields, "selfTestHours", 0), 2);
        return;
    }
    case 0x18: { // protocol-specific port: one parameter per port, one descriptor per PHY
        sasPortPage(d, p);
        return;
    }
    case 0x2F: // informational exceptions
        p.assign(12, 0);
        p[0] = 0x2F;
        p[3] = 8;
        p[6] = 0x03, p[7] = 0x04;
        p[8] = static_cast<uint8_t>(descriptionNumber(d.fields, "smartAsc", 0));
        p[9] = static_cast<uint8_t>(descriptionNumber(d.fields, "smartAscq", 0));
        p[10] = d.temperature;
        return;
    case 0x35: { // SAS-SATA bridge version: a 158-byte page
        const std::string v = descriptionValue(d.fields, "bridgeVersion", std::string("QVB 1.02"));
        p.assign(158, 0);
        p[0] = 0x35;
        writeBe(p, 2, 154, 2);
        std::copy(v.begin(), v.begin() + std::min<size_t>(v.size(), 32), p.begin() + 4);
        // Firmware (12 bytes at 126), boot loader (12 at 138), configuration (8 at 150).
        const struct {
            const char* field;
            size_t at, width;
            const char* dflt;
        } versions[] = {{"bridgeFwVersion", 126, 12, "1.02.0034"},
                        {"bridgeBootloaderVersion", 138, 12, "0.9.1"},
                        {"bridgeCfgVersion", 150, 8, "C17"}};
        for (const auto& f : versions) {
            const std::string text = descriptionValue(d.fields, f.field, f.dflt);
            std::copy(text.begin(), text.begin() + std::min(text.size(), f.width), p.begin() + f.at);
        }
        return;
    }
    default:
        invalidCdbField(a);
        return;
    }
}

} // namespace

bool driveOwnRespond(Drive& d, int64_t now, const uint8_t* cdb, size_t len, ScsiAnswer& a)
{
    if (len < 6)
        return false;
    settleSelfTest(d, now, a);
    switch (cdb[0]) {
    case 0x03: { // REQUEST SENSE: the self-test's progress
        a.data = selfTestRunning(d, now) ? fixedSense(0x02, 0x04, 0x09) : fixedSense(0x00, 0x00, 0x00);
        if (!selfTestRunning(d, now) && descriptionNumber(d.fields, "selfTestResult", 0) == kSelfTestShortFailed)
            a.data = fixedSense(0x04, 0x3E, 0x03);
        cut(a.data, cdb[4]);
        return true;
    }
    case 0x1D: // SEND DIAGNOSTIC: background short self-test
        if ((cdb[1] & 0xE0) != 0x20) {
            invalidCdbField(a);
            return true;
        }
        d.fields["selfTestEnds"] = now + descriptionValue(d.fields, "selfTestSeconds", kDefaultSelfTestSeconds);
        a.changed = true;
        return true;
    case 0x12: { // the vendor page and the supported-pages list that names it
        if ((cdb[1] & 1) == 0 || (cdb[2] != 0x00 && cdb[2] != 0xC0))
            return false;
        const std::string vendorText = descriptionValue(d.fields, "vendorPageText", std::string());
        if (cdb[2] == 0x00) {
            a.data = {0x00, 0x00, 0x00, 3, 0x00, 0x80, 0x83};
            if (!vendorText.empty()) {
                a.data.push_back(0xC0);
                a.data[3] = 4;
            }
        } else {
            if (vendorText.empty())
                return invalidCdbField(a), true;
            a.data.assign(4 + vendorText.size(), 0);
            a.data[1] = 0xC0;
            a.data[3] = static_cast<uint8_t>(vendorText.size());
            std::copy(vendorText.begin(), vendorText.end(), a.data.begin() + 4);
        }
        cut(a.data, static_cast<size_t>(cdb[3] << 8 | cdb[4]));
        return true;
    }
    case 0x1A: { // MODE SENSE(6), caching page
        if ((cdb[2] & 0x3F) != 0x08)
            return invalidCdbField(a), true;
        a.data.assign(24, 0);
        a.data[0] = 23;
        a.data[4] = 0x08;
        a.data[5] = 0x12;
        a.data[6] = descriptionNumber(d.fields, "writeCache", 1) != 0 ? 0x04 : 0x00;
        cut(a.data, cdb[4]);
        return true;
    }
    case 0x28: { // READ(10)
        if (len < 10)
            return false;
        const uint32_t lba = static_cast<uint32_t>(cdb[2] << 24 | cdb[3] << 16 | cdb[4] << 8 | cdb[5]);
        const size_t count = static_cast<size_t>(cdb[7] << 8 | cdb[8]);
        const size_t block = d.blockSize == 0 ? 512 : d.blockSize;
        a.data.assign(count * block, 0);
        const Json sectors = descriptionValue(d.fields, "sectors", Json::object());
        for (size_t i = 0; i < count; ++i) {
            auto it = sectors.find(std::to_string(lba + i));
            if (it == sectors.end() || !it->is_string())
                continue;
            std::vector<uint8_t> bytes = bytesFromHex(it->get<std::string>());
            std::copy_n(bytes.begin(), std::min(bytes.size(), block), a.data.begin() + static_cast<long>(i * block));
        }
        return true;
    }
    case 0x37: { // READ DEFECT DATA(10): "defects" {"primary", "grown"} descriptors, physical-sector format
        if (len < 10)
            return false;
        const bool primary = (cdb[2] & 0x10) != 0, grown = (cdb[2] & 0x08) != 0;
        const Json defects = descriptionValue(d.fields, "defects", Json::object());
        uint64_t count = 0;
        if (primary)
            count += descriptionNumber(defects, "primary", 0);
        if (grown)
            count += descriptionNumber(defects, "grown", 0);
        // The list length field is 16 bits wide: a longer list is cut to what it can count.
        const uint64_t length = std::min<uint64_t>(count * kDefectDescriptor, 0xFFF8);
        a.data.assign(4 + length, 0);
        a.data[1] = static_cast<uint8_t>(cdb[2] & 0x1F);
        writeBe(a.data, 2, length, 2);
        for (uint64_t i = 0; i < length / kDefectDescriptor; ++i)
            writeBe(a.data, 4 + kDefectDescriptor * i, i, 4);
        cut(a.data, static_cast<size_t>(cdb[7] << 8 | cdb[8]));
        return true;
    }
    case 0x4D: { // LOG SENSE
        if (len < 10)
            return false;
        logPage(d, cdb[2] & 0x3F, a);
        cut(a.data, static_cast<size_t>(cdb[7] << 8 | cdb[8]));
        return true;
    }
    case 0x4C: // LOG SELECT: a parameter code reset clears the cumulative counters
        if (len >= 10 && (cdb[1] & 0x02) != 0) {
            d.fields.erase("phyErrors");
            a.changed = true;
        }
        return true;
    case 0x85: { // ATA PASS-THROUGH(16): READ LOG EXT of the SATA PHY event counters
        if (len < 16 || cdb[14] != 0x2F)
            return false;
        if (!d.isSata() || cdb[8] != 0x11)
            return invalidCdbField(a), true;
        a.data.assign(512, 0);
        sataPhyEventLog(d, a.data);
        if ((cdb[4] & 1) != 0) {
            d.fields.erase("phyErrors");
            a.changed = true;
        }
        return true;
    }
    default:
        return false;
    }
}

void enclosureRespond(const Enclosure& e, const uint8_t* cdb, size_t len, ScsiAnswer& a)
{
    if (len < 6) {
        invalidCdbField(a);
        return;
    }
    const std::string serial = descriptionValue(e.fields, "serial", std::string());
    switch (cdb[0]) {
    case 0x12:
        if ((cdb[1] & 1) == 0) {
            a.data.assign(96, 0);
            a.data[0] = 0x0D;
            a.data[2] = 0x06;
            a.data[4] = 91;
            auto put = [&](size_t off, size_t width, const std::string& s) {
                for (size_t i = 0; i < width; ++i)
                    a.data[off + i] = static_cast<uint8_t>(i < s.size() ? s[i] : ' ');
            };
            put(8, 8, e.vendor);
            put(16, 16, e.product);
            put(32, 4, e.revision);
            put(36, 8, serial);
        } else if (cdb[2] == 0x00) {
            a.data = {0x0D, 0x00, 0x00, 2, 0x00, 0x80};
        } else if (cdb[2] == 0x80) {
            a.data = {0x0D, 0x80, 0x00, static_cast<uint8_t>(serial.size())};
            a.data.insert(a.data.end(), serial.begin(), serial.end());
        } else {
            invalidCdbField(a);
            return;
        }
        cut(a.data, static_cast<size_t>(cdb[3] << 8 | cdb[4]));
        return;
    case 0x1C: // RECEIVE DIAGNOSTIC RESULTS: the SES pages, additional element status
        if ((cdb[1] & 1) != 0 && sesPage(e, cdb[2], a.data)) {
            cut(a.data, static_cast<size_t>(cdb[3] << 8 | cdb[4]));
            return;
        }
        if ((cdb[1] & 1) == 0 || cdb[2] != 0x0A) {
            invalidCdbField(a);
            return;
        }
        a.data.assign(8 + 8 * e.slots, 0);
        a.data[0] = 0x0A;
        writeBe(a.data, 2, a.data.size() - 4, 2);
        for (size_t s = 0; s < e.slots; ++s)
            a.data[8 + 8 * s + 3] = static_cast<uint8_t>(s);
        cut(a.data, static_cast<size_t>(cdb[3] << 8 | cdb[4]));
        return;
    case 0x3C: { // READ BUFFER: the board microcontroller's version
        if (len < 10 || (cdb[1] & 0x1F) != 0x01 || cdb[2] != 0x05) {
            invalidCdbField(a);
            return;
        }
        const std::string v = descriptionValue(e.fields, "psocVersion", std::string("PSOC 3.1.0"));
        a.data.assign(16, 0);
        std::copy_n(v.begin(), std::min<size_t>(v.size(), 16), a.data.begin());
        // The version block itself (signature, structure version, digits), when described.
        if (e.fields.contains("psocBlock")) {
            a.data = descriptionValue(e.fields, "psocBlock", std::vector<uint8_t>());
            a.data.resize(16, 0);
        }
        cut(a.data, static_cast<size_t>(cdb[6] << 16 | cdb[7] << 8 | cdb[8]));
        return;
    }
    case 0x00:
        return;
    default:
        invalidCdbField(a);
        return;
    }
}

} // namespace quovarn::sim
