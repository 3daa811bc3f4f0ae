// The collection's PHY report of one HBA ("phy_info.txt") in process on a
// small simulated machine: the rows of the PHY table with the collection's
// formats, the empty table of an HBA whose PHY pages all fail, and the
// page failures that end the step.

#include "tests/hba_utils/UtilsFixture.h"

#include "commands/diag/SystemGetCp.h"
#include "driver/CpController.h"
#include "hadrix/core/HxConfigPageRecord.h"
#include "hadrix/core/HxDcmdRecord.h"
#include "runtime/output/Output.h"

#include <cctype>
#include <memory>
#include <sstream>

namespace quovarn::hbatest {
namespace phy_info_file_test {

// Request 6/3 for an extended page of the type: the record's head.
bool pageRequest(HX_LIB_REQUEST* r, std::uint8_t extType)
{
    if (r->cmdType != 6 || r->cmd != 3 || r->pData == nullptr)
        return false;
    const auto* in = reinterpret_cast<const hadrix::HX_DCMD_INPUT_S*>(r->pData);
    if (in->pData == nullptr || in->dataTransferLength < 28)
        return false;
    hadrix::KR_SAS_CONFIG_PAGE head;
    std::memcpy(&head, in->pData, sizeof head);
    return head.pageType == 0x0F && head.extPageType == extType;
}

class PhyInfoFile : public HbaUtilsTest {
protected:
    Json machine() const override
    {
        Json m = utilsMachine();
        Json& h = m["hbas"][0];
        h["sasDevices"][0]["deviceInfo"] = "0x405";
        h["sasDevices"][1]["deviceInfo"] = "0x89";
        h["sasPhys"][3]["phyFlags"] = 8;
        h["configPages"] = Json::array({{{"extType", 0x13}, {"number", 0}, {"address", 2}, {"iocStatus", 0x22}}});
        return m;
    }

    std::string collect(int* code)
    {
        outputToFile = true;
        auto cp = std::make_unique<CpController>(it_, nullptr);
        SystemGetCp collection;
        collection.setHbaFolder(dir.path());
        *code = collection.processPhyInfo(cp.get());
        outputToFile = false;
        outputFileName = "";
        return dir.read("phy_info.txt");
    }
};

// The table rows of the text, each split at its blanks; a link rate such
// as "12.0 Gbps" stays one cell.
std::vector<std::vector<std::string>> tableRows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;) {
            if (w == "Gbps" && row.size() == 2)
                row.back() += " " + w;
            else
                row.push_back(w);
        }
        if (row.size() == 22 && std::isdigit(static_cast<unsigned char>(row[0][0])))
            rows.push_back(row);
    }
    return rows;
}

TEST_F(PhyInfoFile, RowsOfTheAttachedPhysWithTheCollectionsFormats)
{
    int code = -2;
    const std::string text = collect(&code);
    EXPECT_EQ(code, 0);
    EXPECT_NE(text.find("Phy Info :"), std::string::npos) << text;
    EXPECT_NE(text.find("DTYPE-Device Type|ABS-Access Status Device Blocked|SATAH-SATA Host|SATAE-SATA Device\n"),
              std::string::npos);
    const auto rows = tableRows(text);
    ASSERT_EQ(rows.size(), 16u) << text;
    // Columns: 0 PhyNo, 1 SASLinkSpeed, 2 HBASASADDR, 3 Enbl, 4 APhy, 6
    // AhDevAddr, 13 SSPT, 18 SATAH, 19 SATAE, 20 DTYPE. The SAS disk's
    // 0x405 shows DTYPE 1.
    EXPECT_EQ(rows[0][1], "12.0 Gbps");
    EXPECT_EQ(rows[0][6], "5000C500000000C1");
    EXPECT_EQ(rows[0][13], "1");
    EXPECT_EQ(rows[0][20], "1");
    EXPECT_NE(text.find("5FFFFF1000E0F000 Y     0   0011 5000C500000000C1"), std::string::npos) << text; // "%2d"
    // The SATA SSD with the SATA host bit: SATAH from 0x08, SATAE from 0x80.
    EXPECT_EQ(rows[1][18], "1");
    EXPECT_EQ(rows[1][19], "1");
    // PHY 2's SAS PHY page 0 cannot be read, its own device page can.
    EXPECT_EQ(rows[2][2], "5FFFFF1000E0F000");
    for (std::size_t c = 4; c < 22; ++c)
        EXPECT_EQ(rows[2][c], "-") << c;
    EXPECT_EQ(rows[3][3], "N");
}

TEST_F(PhyInfoFile, AnHbaWhosePhyPagesAllFailKeepsAnEmptyTableAndTheLegend)
{
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (pageRequest(r, 0x13) || pageRequest(r, 0x12))
            return 0x8017u;
        return std::nullopt;
    };
    int code = -2;
    const std::string text = collect(&code);
    EXPECT_EQ(code, 0);
    EXPECT_NE(text.find("Phy Info"), std::string::npos) << text;
    EXPECT_EQ(text.find("5000C500000000C1"), std::string::npos) << text;
    EXPECT_NE(text.find("PhyNo-Phy Number|HBASASADDR-HBA SAS ADDRESS"), std::string::npos);
}

TEST_F(PhyInfoFile, ASasIoUnitPageThatCannotBeReadEndsTheStep)
{
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (pageRequest(r, 0x10))
            return 0x8017u;
        return std::nullopt;
    };
    int code = 0;
    const std::string text = collect(&code);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(text.find("Phy Info"), std::string::npos);
}

} // namespace phy_info_file_test
} // namespace quovarn::hbatest
