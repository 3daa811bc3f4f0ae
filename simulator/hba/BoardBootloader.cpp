#include "simulator/hba/BoardBootloader.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "simulator/Simulator.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/record/FieldTable.h"

namespace quovarn::sim {
namespace {

constexpr uint8_t kStart = 0x01;
constexpr uint8_t kEnd = 0x17;
constexpr size_t kFraming = 7;
constexpr size_t kIdentityBytes = 8;
constexpr size_t kVersionAt = 5; // identity bytes 5-7: the application's version

// The bootloader's status codes.
enum : uint8_t {
    kOk = 0x00,
    kErrLength = 0x03,
    kErrData = 0x04,
    kErrCommand = 0x05,
    kErrChecksum = 0x08,
    kErrArray = 0x09,
    kErrRow = 0x0A,
    kErrApplication = 0x0C,
    kErrActive = 0x0D,
    kErrUnknown = 0x0F,
};

enum : uint8_t {
    kVerifyApplication = 0x31,
    kFlashSize = 0x32,
    kApplicationStatus = 0x33,
    kSetActive = 0x36,
    kSendData = 0x37,
    kEnter = 0x38,
    kProgramRow = 0x39,
    kVerifyRow = 0x3A,
    kExit = 0x3B,
};

// What one command does to the model: the status, the reply's data and
// the trace's note.
struct Answer {
    uint8_t status = kOk;
    std::vector<uint8_t> data;
    std::string note;
};

class Bootloader {
public:
    explicit Bootloader(Json& model) : m_(model)
    {
        if (!m_.contains("slots") || !m_["slots"].is_array())
            m_["slots"] = Json::array();
        while (m_["slots"].size() < applications())
            m_["slots"].push_back(Json::object());
        // A bootloader of one application always runs that one.
        if (applications() == 1)
            m_["slots"][0]["active"] = true;
    }

    uint8_t checksumType() const { return static_cast<uint8_t>(descriptionNumber(m_, "checksum", 0)); }

    Answer run(uint8_t command, const std::vector<uint8_t>& data)
    {
        if (command != kEnter && !descriptionBit(m_, "entered", false))
            return fail(kErrCommand, " outside the bootloader");
        switch (command) {
        case kEnter: return enter();
        case kFlashSize: return flashSize(data);
        case kApplicationStatus: return applicationStatus(data);
        case kSetActive: return setActive(data);
        case kSendData: return sendData(data);
        case kProgramRow: return programRow(data);
        case kVerifyRow: return verifyRow(data);
        case kVerifyApplication: return verifyApplication();
        case kExit:
            m_.erase("entered");
            m_.erase("pending");
            return {};
        default: return fail(kErrCommand, "");
        }
    }

    // The version of the application that runs: the active slot, once
    // valid, from the last three data bytes of its highest row.
    bool runningVersion(uint8_t version[3]) const
    {
        for (const Json& slot : m_["slots"]) {
            if (!descriptionBit(slot, "active", false) || !descriptionBit(slot, "valid", false) || !slot.contains("rows") ||
                slot["rows"].empty())
                continue;
            const std::string* highest = nullptr;
            uint64_t best = 0;
            for (auto it = slot["rows"].begin(); it != slot["rows"].end(); ++it) {
                const uint64_t key = std::stoull(it.key().substr(it.key().find('/') + 1));
                if (highest == nullptr || key >= best) {
                    best = key;
                    highest = &it.key();
                }
            }
            const std::vector<uint8_t> bytes = descriptionValue(slot["rows"], highest->c_str(), std::vector<uint8_t>());
            if (bytes.size() < 3)
                return false;
            std::copy(bytes.end() - 3, bytes.end(), version);
            return true;
        }
        return false;
    }

private:
    size_t applications() const { return std::clamp<size_t>(descriptionNumber(m_, "applications", 1), 1, 2); }
    size_t rowSize() const { return descriptionNumber(m_, "rowSize", 64); }

    static Answer fail(uint8_t status, const std::string& note) { return {status, {}, note}; }

    const Json* array(uint8_t id) const
    {
        if (!m_.contains("arrays"))
            return nullptr;
        for (const Json& a : m_["arrays"])
            if (descriptionNumber(a, "id", 0) == id)
                return &a;
        return nullptr;
    }

    // The slot a row belongs to: one application takes every row; of two,
    // the first takes the array's lower half of rows, the second the rest.
    size_t slotOf(const Json& a, uint16_t row) const
    {
        if (applications() == 1)
            return 0;
        const uint64_t first = descriptionNumber(a, "firstRow", 0), last = descriptionNumber(a, "lastRow", 0);
        return row < first + (last - first + 1) / 2 ? 0 : 1;
    }

    Answer enter()
    {
        if (const uint64_t refusals = descriptionNumber(m_, "refuseEnter", 0); refusals > 0) {
            m_["refuseEnter"] = refusals - 1;
            return fail(kErrUnknown, " refused");
        }
        m_["entered"] = true;
        m_.erase("pending");
        const auto id = static_cast<uint32_t>(descriptionNumber(m_, "siliconId", 0));
        const auto version = static_cast<uint32_t>(descriptionNumber(m_, "version", 0));
        Answer a;
        a.data = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id >> 16),
                  static_cast<uint8_t>(id >> 24), static_cast<uint8_t>(descriptionNumber(m_, "siliconRevision", 0)),
                  static_cast<uint8_t>(version), static_cast<uint8_t>(version >> 8),
                  static_cast<uint8_t>(version >> 16)};
        return a;
    }

    Answer flashSize(const std::vector<uint8_t>& data)
    {
        if (data.size() != 1)
            return fail(kErrLength, "");
        const Json* a = array(data[0]);
        if (a == nullptr)
            return fail(kErrArray, "");
        const auto first = static_cast<uint16_t>(descriptionNumber(*a, "firstRow", 0));
        const auto last = static_cast<uint16_t>(descriptionNumber(*a, "lastRow", 0));
        Answer r;
        r.data = {static_cast<uint8_t>(first), static_cast<uint8_t>(first >> 8), static_cast<uint8_t>(last),
                  static_cast<uint8_t>(last >> 8)};
        r.note = " array=" + std::to_string(data[0]);
        return r;
    }

    Answer applicationStatus(const std::vector<uint8_t>& data)
    {
        if (data.size() != 1)
            return fail(kErrLength, "");
        if (data[0] >= applications())
            return fail(kErrApplication, "");
        if (descriptionBit(m_, "refuseStatus", false))
            return fail(kErrUnknown, " refused");
        const Json& slot = m_["slots"][data[0]];
        Answer a;
        a.data = {static_cast<uint8_t>(descriptionBit(slot, "valid", false) ? 1 : 0),
                  static_cast<uint8_t>(descriptionBit(slot, "active", false) ? 1 : 0)};
        a.note = " application=" + std::to_string(data[0]);
        return a;
    }

    Answer setActive(const std::vector<uint8_t>& data)
    {
        if (data.size() != 1)
            return fail(kErrLength, "");
        if (data[0] >= applications())
            return fail(kErrApplication, "");
        Json& slots = m_["slots"];
        const bool programmed = slots[data[0]].contains("rows") && !slots[data[0]]["rows"].empty();
        if (!programmed && !descriptionBit(slots[data[0]], "valid", false))
            return fail(kErrApplication, " empty");
        for (size_t i = 0; i < slots.size(); ++i)
            slots[i]["active"] = i == data[0];
        return {kOk, {}, " application=" + std::to_string(data[0])};
    }

    Answer sendData(const std::vector<uint8_t>& data)
    {
        std::vector<uint8_t> pending = bytesFromHex(descriptionValue(m_, "pending", std::string()));
        if (pending.size() + data.size() > rowSize())
            return fail(kErrLength, "");
        pending.insert(pending.end(), data.begin(), data.end());
        m_["pending"] = hexOf(pending.data(), pending.size());
        return {};
    }

    Answer programRow(const std::vector<uint8_t>& data)
    {
        std::vector<uint8_t> row = bytesFromHex(descriptionValue(m_, "pending", std::string()));
        m_.erase("pending");
        if (data.size() < 3)
            return fail(kErrLength, "");
        const Json* a = array(data[0]);
        const auto number16 = static_cast<uint16_t>(data[1] | data[2] << 8);
        if (a == nullptr)
            return fail(kErrArray, "");
        if (number16 < descriptionNumber(*a, "firstRow", 0) || number16 > descriptionNumber(*a, "lastRow", 0))
            return fail(kErrRow, " row=" + std::to_string(number16));
        row.insert(row.end(), data.begin() + 3, data.end());
        if (row.size() != rowSize())
            return fail(kErrLength, " row=" + std::to_string(number16));
        Json& slot = m_["slots"][slotOf(*a, number16)];
        // The application that runs is never written over.
        if (applications() > 1 && descriptionBit(slot, "active", false))
            return fail(kErrActive, " row=" + std::to_string(number16));
        slot["rows"][std::to_string(data[0]) + "/" + std::to_string(number16)] = hexOf(row.data(), row.size());
        // One application is whole with its rows; of two, the one written
        // is valid again only once verified.
        slot["valid"] = applications() == 1;
        return {kOk, {}, " row=" + std::to_string(number16)};
    }

    Answer verifyRow(const std::vector<uint8_t>& data)
    {
        if (data.size() != 3)
            return fail(kErrLength, "");
        const Json* a = array(data[0]);
        const auto row = static_cast<uint16_t>(data[1] | data[2] << 8);
        if (a == nullptr)
            return fail(kErrArray, "");
        const std::string key = std::to_string(data[0]) + "/" + std::to_string(row);
        const Json& slot = m_["slots"][slotOf(*a, row)];
        if (!slot.contains("rows") || !slot["rows"].contains(key))
            return fail(kErrRow, " row=" + std::to_string(row));
        uint8_t sum = 0;
        for (uint8_t b : descriptionValue(slot["rows"], key.c_str(), std::vector<uint8_t>()))
            sum = static_cast<uint8_t>(sum + b);
        auto checksum = static_cast<uint8_t>(0 - sum);
        if (m_.contains("failRowVerify") && descriptionNumber(m_, "failRowVerify", 0) == row)
            checksum = static_cast<uint8_t>(checksum + 1);
        return {kOk, {checksum}, " row=" + std::to_string(row)};
    }

    Answer verifyApplication()
    {
        Json& slots = m_["slots"];
        for (size_t i = 0; i < slots.size(); ++i) {
            Json& slot = slots[i];
            if (!descriptionBit(slot, "active", false))
                continue;
            uint8_t sum = 0;
            if (slot.contains("rows"))
                for (auto it = slot["rows"].begin(); it != slot["rows"].end(); ++it)
                    for (uint8_t b : descriptionValue(slot["rows"], it.key().c_str(), std::vector<uint8_t>()))
                        sum = static_cast<uint8_t>(sum + b);
            const bool good = slot.contains("rows") && !slot["rows"].empty() && !descriptionBit(m_, "failApplicationVerify", false);
            slot["valid"] = good;
            slot["checksum"] = static_cast<uint8_t>(0 - sum);
            return {kOk, {static_cast<uint8_t>(good ? 1 : 0)}, " application=" + std::to_string(i)};
        }
        return {kOk, {0}, " no-active"};
    }

    Json& m_;
};

uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

std::string hex2(unsigned v)
{
    char t[8];
    std::snprintf(t, sizeof t, "0x%02X", v & 0xFF);
    return t;
}

// The board's identity bytes 5-7 follow the application that runs.
void showVersion(Json& micro, const uint8_t version[3])
{
    for (const char* key : {"partNumber", "version"}) {
        std::vector<uint8_t> identity = bytesFromHex(descriptionValue(micro, key, std::string()));
        identity.resize(kIdentityBytes, 0);
        std::copy(version, version + 3, identity.begin() + kVersionAt);
        micro[key] = hexOf(identity.data(), identity.size());
    }
}

} // namespace

uint16_t bootloaderChecksum(uint8_t type, const uint8_t* bytes, size_t n)
{
    if (type == 1) {
        uint32_t crc = 0xFFFF;
        for (size_t i = 0; i < n; ++i) {
            crc ^= bytes[i];
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0x8408u : crc >> 1;
        }
        return static_cast<uint16_t>(~crc & 0xFFFF);
    }
    uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += bytes[i];
    return static_cast<uint16_t>((0x10000u - (sum & 0xFFFF)) & 0xFFFF);
}

void bootloaderCommand(Simulator& sim, const Hba& h, Json& micro, const std::vector<uint8_t>& packet)
{
    Bootloader device(micro["bootloader"]);
    const uint8_t type = device.checksumType();
    uint8_t command = packet.size() > 1 ? packet[1] : 0;
    size_t length = packet.size() >= 4 ? le16(packet, 2) : 0;
    Answer answer;
    if (packet.size() < kFraming || packet[0] != kStart || packet.size() != kFraming + length ||
        packet.back() != kEnd)
        answer = Answer{kErrData, {}, " framing"};
    else if (le16(packet, 4 + length) != bootloaderChecksum(type, packet.data(), 4 + length))
        answer = Answer{kErrChecksum, {}, " checksum"};
    else
        answer = device.run(command, std::vector<uint8_t>(packet.begin() + 4, packet.begin() + 4 + length));
    sim.trace("bootloader ioc=" + std::to_string(h.ioc) + " command=" + hex2(command) +
              " length=" + std::to_string(length) + " status=" + hex2(answer.status) + answer.note);
    uint8_t version[3] = {};
    if (device.runningVersion(version))
        showVersion(micro, version);
    // The exit command has no reply; any other's is what the next reads get.
    if (command == kExit && answer.status == kOk) {
        micro["queue"] = "";
        return;
    }
    std::vector<uint8_t> reply = {kStart, answer.status, static_cast<uint8_t>(answer.data.size()),
                                  static_cast<uint8_t>(answer.data.size() >> 8)};
    reply.insert(reply.end(), answer.data.begin(), answer.data.end());
    const uint16_t sum = bootloaderChecksum(type, reply.data(), reply.size());
    reply.push_back(static_cast<uint8_t>(sum));
    reply.push_back(static_cast<uint8_t>(sum >> 8));
    reply.push_back(kEnd);
    micro["queue"] = hexOf(reply.data(), reply.size());
}

} // namespace quovarn::sim
