#pragma once
// The firmware services on the HBA machine: the library initialised (0/0)
// on it with the flavour's HBA described by the test, images made by the
// simulator's image builder for that HBA's ids.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "hadrix/core/HxInit.h"
#include "hadrix/firmware/HxFwImage.h"
#include "simulator/hba/FlashImages.h"
#include "tests/hadrix_os/HadrixOsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {

namespace img = sim::images;

// The flavour's HBA and its ids as the machine describes them.
inline constexpr std::size_t kFwHba = kIsIT ? 0 : 1;
inline constexpr std::uint16_t kFwVendor = 0x1F5C;
inline constexpr std::uint16_t kFwDevice = kIsIT ? 0x00E6 : 0x0097;
inline constexpr std::uint8_t kFwRevision = kIsIT ? 2 : 1;
inline constexpr std::uint16_t kFwSubsystemVendor = 0x1F5C;
inline constexpr std::uint16_t kFwSubsystem = kIsIT ? 0x4100 : 0x3100;

class FirmwareTest : public HadrixOsTest {
protected:
    Json machine() const override
    {
        Json m = sim::testing::hbaMachine();
        m["hbas"][1]["revision"] = 1;
        m["hbas"][1]["subsystemId"] = "0x3100";
        return m;
    }

    // The machine changed by change (on the flavour's HBA), the library
    // initialised on it; ctrl is the HBA's library id.
    void initWith(const std::function<void(Json& hba)>& change = {})
    {
        Json m = machine();
        if (change)
            change(m["hbas"][kFwHba]);
        sim::Simulator::instance().useMachine(sim::machineFromJson(m));
        HX_CTRL_LIST list{};
        ASSERT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_INIT_LIB, 0, reinterpret_cast<std::uint8_t*>(&list), sizeof list),
                  HX_SUCCESS);
        ASSERT_EQ(list.count, 1);
        ctrl = list.ctrlId[0];
        clearLog();
        clearTrace();
    }

    // An image for the flavour's HBA: firmware 25.00.00.00, NVDATA 02.00.00.00.
    static img::FirmwareRecipe recipe()
    {
        return img::recipeFor(kFwVendor, kFwDevice, kFwRevision, kFwSubsystemVendor, kFwSubsystem, 0x19000000,
                            0x02000000);
    }

    std::uint32_t validate(const img::Bytes& image, std::uint8_t* flag = nullptr, std::uint8_t flashMask = 0)
    {
        std::uint8_t f = 0xEE;
        const std::uint32_t rval =
            ValidateFirmwareImage(image.data(), static_cast<std::uint32_t>(image.size()), ctrl, &f, flashMask);
        if (flag != nullptr)
            *flag = f;
        return rval;
    }

    bool logged(const std::string& line) const
    {
        const auto lines = messages();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::uint32_t ctrl = 0;
};

} // namespace quovarn::hadrix::HX_FLAVOUR::testing
