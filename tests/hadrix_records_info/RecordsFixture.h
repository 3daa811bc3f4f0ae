#pragma once
// The controller records of an HBA through the flavour's entry: a machine
// with the flavour's HBA (the bundled machine's HBA side, changed by each
// test), 0/0 first, then the record requests.

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hadrix/core/HxInit.h"
#include "tests/hadrix_os/HadrixOsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {

// The flavour's HBA: its library id and its place in the machine's list.
inline constexpr std::uint32_t kRecordsCtrl = kIsIT ? 0x05000000u : 0x04000000u;
inline constexpr std::size_t kRecordsHba = kIsIT ? 0 : 1;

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
    static std::string hex(const std::vector<std::uint8_t>& bytes)
    {
        static const char* digits = "0123456789abcdef";
        std::string s;
        for (std::uint8_t b : bytes) {
            s += digits[b >> 4];
            s += digits[b & 15];
        }
        return s;
    }
};

} // namespace quovarn::hadrix::HX_FLAVOUR::testing
