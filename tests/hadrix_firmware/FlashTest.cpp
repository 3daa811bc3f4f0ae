// Request 1/3 through the flavour's entry: the firmware steps in their
// order, the refusals before any download, the download replies, the
// downgrade with the manufacturing pages kept across the erase, and the
// option ROM merge.

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxInit.h"
#include "hadrix/core/HxRecordServices.h"
#include "hadrix/firmware/HxBios.h"
#include "hadrix/firmware/HxFwFlash.h"
#include "hadrix/firmware/HxFwTransfer.h"
#include "hadrix/firmware/HxManPages.h"
#include "simulator/hba/FlashRegions.h"
#include "simulator/record/FieldTable.h"
#include "tests/hadrix_firmware/FirmwareFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

class FlashTest : public FirmwareTest {
protected:
    void TearDown() override
    {
        sim::setToolboxCleanHook({});
        FirmwareTest::TearDown();
    }

    static std::uint32_t entry(HX_LIB_REQUEST* r)
    {
#if defined(QUOVARN_HX_IT)
        return ProcessLibCommandIT(r);
#else
        return ProcessLibCommandIR3(r);
#endif
    }
    // 1/3 with the image and the parameter bytes type, downgrade mode,
    // noReset, -, flashMask.
    std::uint32_t flash(img::Bytes& image, std::uint8_t type = 0, std::uint8_t downgrade = 0,
                        std::uint8_t noReset = 0, std::uint8_t flashMask = 0)
    {
        HX_LIB_REQUEST r{};
        r.cmdType = HX_CTRL_CMD_TYPE;
        r.cmd = HX_FLASH_CTRL;
        r.ctrlId = ctrl;
        r.cmdParam_1b[0] = type;
        r.cmdParam_1b[1] = downgrade;
        r.cmdParam_1b[2] = noReset;
        r.cmdParam_1b[4] = flashMask;
        r.pData = image.data();
        r.dataSize = static_cast<std::uint32_t>(image.size());
        return entry(&r);
    }
    // The library again on the same machine, as the next run of the tool.
    void nextRun()
    {
        CleanupAenHandler();
        close_ioctl_handler();
        ResetSystemObject();
        ResetInitState();
        HX_CTRL_LIST list{};
        ASSERT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_INIT_LIB, 0, reinterpret_cast<std::uint8_t*>(&list), sizeof list),
                  HX_SUCCESS);
        ASSERT_EQ(list.count, 1);
        ctrl = list.ctrlId[0];
        clearTrace();
        clearLog();
    }
    // The trace without the names' prefixes: each request's name and fields.
    std::vector<std::string> requests(const std::vector<std::string>& names) const
    {
        std::vector<std::string> out;
        for (const std::string& l : trace()) {
            for (const std::string& n : names) {
                const auto at = l.find("name=" + n);
                if (at != std::string::npos) {
                    out.push_back(l.substr(at + 5));
                    break;
                }
            }
        }
        return out;
    }
    std::size_t count(const std::string& what) const
    {
        std::size_t n = 0;
        for (const std::string& l : trace())
            n += l.find(what) != std::string::npos ? 1 : 0;
        return n;
    }
    static img::Bytes firmware(std::uint32_t version, std::uint32_t nvdata, std::size_t size = 40000)
    {
        img::FirmwareRecipe s = img::recipeFor(kFwVendor, kFwDevice, kFwRevision, kFwSubsystemVendor, kFwSubsystem,
                                               version, nvdata);
        s.size = size;
        return kIsIT ? img::componentImage(s) : img::headerFirstImage(s);
    }
    std::string firmwareVersion()
    {
        char text[32] = {};
        EXPECT_EQ(GetFirmwareVersion(ctrl, text), HX_SUCCESS);
        return text;
    }
};

TEST_F(FlashTest, TraceProbe)
{
    initWith();
    img::Bytes image = firmware(0x19010203, 0x02000000);
    EXPECT_EQ(flash(image), HX_SUCCESS);
    for (const auto& l : trace())
        std::cout << l << "\n";
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
