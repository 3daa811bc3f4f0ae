#pragma once
// The controller records of an HBA through the flavour's entry: a machine
// with the flavour's HBA (the bundled machine's HBA side, changed by each
// test), 0/0 first, then the record requests.

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hadrix/core/HxInit.h"
#include "tests/hadrix_os/HadrixOsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {

// The flavour's HBA: its library id and its place in the machine's list.
inline constexpr std::uint32_t kRecordsCtrl = kIsIT ? 0x05000000u : 0x04000000u;
inline constexpr std::size_t kRecordsHba = kIsIT ? 0 : 1;

// Bytes as the description's hex.
inline std::string recordsHex(const std::vector<std::uint8_t>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// A page of length bytes with the given bytes at their offsets, as the
// description's hex.
inline std::string pageHex(std::size_t length, const std::map<std::size_t, std::vector<std::uint8_t>>& bytes)
{
    std::vector<std::uint8_t> page(length, 0);
    for (const auto& [offset, value] : bytes)
        std::copy(value.begin(), value.end(), page.begin() + static_cast<std::ptrdiff_t>(offset));
    return recordsHex(page);
}
inline std::vector<std::uint8_t> chars(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }
inline std::vector<std::uint8_t> le(std::uint64_t v, std::size_t width)
{
    std::vector<std::uint8_t> b(width);
    for (std::size_t i = 0; i < width; ++i)
        b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
}

inline Json page(int type, int number, std::size_t length, const std::map<std::size_t, std::vector<std::uint8_t>>& bytes)
{
    return {{"type", type}, {"number", number}, {"data", pageHex(length, bytes)}};
}
inline Json extPage(const char* extType, int number, std::size_t length,
             const std::map<std::size_t, std::vector<std::uint8_t>>& bytes)
{
    return {{"extType", extType}, {"number", number}, {"data", pageHex(length, bytes)}};
}

inline constexpr std::uint64_t kSasAddress = 0x5fffff1000e0f000ull;

// The test HBA: device 0xC5 revision 1, firmware 23.00.00.00, no option ROM, MsgVersion 0x0206, its board names,
// NVDATA 05.01.02.03 twice, a Fahrenheit IOC and a Celsius board
// temperature, two PCIe lanes, two connector entries (receptacles 1 and 9).
inline void testHba(Json& h)
{
    h["deviceId"] = "0x00C5";
    h["firmware"] = "23.00.00.00";
    h["flash"]["regions"]["2"] = ""; // no option ROM
    h["revision"] = 1;
    h["vendorId"] = "0x1F5C";
    h["subsystemVendorId"] = "0x1F5D";
    h["subsystemId"] = "0x4116";
    h["sasAddress"] = "0x5fffff1000e0f000";
    h["phys"] = 8;
    h["iocFacts"]["MsgVersion"] = "0x0206";
    h["iocFacts"]["RequestCredit"] = 1000;
    h["iocFacts"]["MaxChainDepth"] = 100;
    h["iocFacts"]["IOCRequestFrameSize"] = 40;
    h["configPages"] = Json::array({
        page(9, 0, 76, {{28, chars("SIM BOARD NAME 1")}, {60, chars("TRACER-0001")}}),
        page(9, 9, 356, {{14, le(0x0010, 2)}}),
        page(9, 7, 36 + 2 * 28, {{32, {2}}, {57, {1}}, {57 + 28, {9}}}),
        page(0, 0, 20, {{12, le(0x05010203, 4)}, {16, le(0x05010203, 4)}}),
        page(0, 7, 40, {{7, {3}}, {16, le(212, 2)}, {18, {1}}, {20, le(45, 2)}, {22, {2}}}),
        page(0, 11, 48, {{8, {4}}, {9, {2}}}),
        page(0, 12, 88, {{5, {0x5A}}, {8, le(0x0B, 4)}}),
        page(9, 4, 108, {{10, {0xC0}}, {101, {30}}}),
        page(9, 10, 104, {{4, {1}}, {12, le(0x05, 4)}, {13, {0}}}),
        extPage("0x10", 1, 32, {{8, le(0x0200, 2)}}),
        extPage("0x1B", 0, 16 + 2 * 20, {{12, {2}}}),
        extPage("0x1B", 1, 16 + 2 * 12, {{23, {0x30}}, {23 + 12, {0x40}}}),
        extPage("0xE1", 0, 16, {{10, {0x03}}}),
    });
}

class RecordsTest : public HadrixOsTest {
protected:
    // The machine changed by change (applied to the flavour's HBA), then
    // the library initialised on it.
    void initWith(const std::function<void(Json& hba)>& change = {})
    {
        Json m = machine();
        if (change)
            change(m["hbas"][kRecordsHba]);
        useJson(m);
        HX_CTRL_LIST list{};
        ASSERT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_INIT_LIB, 0, reinterpret_cast<std::uint8_t*>(&list), sizeof list),
                  HX_SUCCESS);
        ASSERT_EQ(list.count, 1);
        ASSERT_EQ(list.ctrlId[0], kRecordsCtrl);
        clearLog();
        clearTrace();
    }
    // Another machine under the initialised library (its pages change,
    // the controller objects stay).
    void useJson(const Json& m)
    {
        sim::Simulator::instance().useMachine(sim::machineFromJson(m));
        clearLog();
        clearTrace();
    }
    void changeMachine(const std::function<void(Json& hba)>& change)
    {
        Json m = machine();
        change(m["hbas"][kRecordsHba]);
        useJson(m);
    }

    // A request to the flavour's HBA with a buffer of size bytes (fill
    // bytes first), size given as dataSize.
    std::uint32_t request(std::uint8_t cmd, std::vector<std::uint8_t>& buffer, std::uint32_t dataSize)
    {
        return send(HX_CTRL_CMD_TYPE, cmd, kRecordsCtrl, buffer.data(), dataSize);
    }

    bool logged(const std::string& line) const
    {
        const auto lines = messages();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    static std::uint64_t at(const std::vector<std::uint8_t>& b, std::size_t off, std::size_t width)
    {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i)
            v |= static_cast<std::uint64_t>(b[off + i]) << (8 * i);
        return v;
    }
    static std::string text(const std::vector<std::uint8_t>& b, std::size_t off, std::size_t size)
    {
        const char* p = reinterpret_cast<const char*>(b.data() + off);
        return std::string(p, strnlen(p, size));
    }
};

} // namespace quovarn::hadrix::HX_FLAVOUR::testing
