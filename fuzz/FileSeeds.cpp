// The file target's seeds: the configuration files with every key their
// readers know, a firmware package for the bundled Corvane controller (its
// image check word and image versions), a board-microcontroller image for
// the bundled IT HBA's microcontroller (silicon, arrays and row size of its
// description), and a debug log the tool writes on the bundled machine.

#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/Seeds.h"
#include "fuzz/ToolRun.h"
#include "simulator/Simulator.h"
#include "simulator/hba/BoardImages.h"
#include "simulator/hba/FlashRegions.h"
#include "simulator/hba/HbaModel.h"
#include "tests/commands_flash/ImageMaker.h"

namespace quovarn::fuzz {
namespace {

std::vector<std::uint8_t> text(const std::string& t) { return {t.begin(), t.end()}; }

// Puts the reader number in front of the file, the form runFileInput takes apart: it picks the
// reader from byte 0 and hands on the rest. An empty file still gives a one-byte input.
std::vector<std::uint8_t> withReader(std::uint8_t reader, const std::vector<std::uint8_t>& file)
{
    std::vector<std::uint8_t> out{reader};
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

// A number of the machine's description may be a JSON number or a text. Base 0 lets the text's
// prefix choose the base, so "0x1F" and "31" both give 31, but "010" gives 8. A negative number,
// null or any other type gives the fallback; a text that doesn't start with a number makes stoull
// throw.
std::uint64_t numberOf(const sim::Json& v, std::uint64_t fallback)
{
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>();
    if (v.is_string())
        return std::stoull(v.get<std::string>(), nullptr, 0);
    return fallback;
}

std::vector<std::uint8_t> bundledPackage()
{
    const sim::Controller& c = sim::Simulator::instance().machine().controllers.at(0);
    const std::uint32_t check = static_cast<std::uint32_t>(numberOf(c.info.value("imageCheckWord", sim::Json()), 0));
    // The check word goes in low byte first: 0x41424344 becomes the characters D, C, B, A.
    std::string signature(4, '\0');
    for (int i = 0; i < 4; ++i)
        signature[i] = static_cast<char>(check >> (8 * i));
    std::vector<test::ComponentSpec> parts;
    for (const sim::ImageComponent& image : c.images) {
        test::ComponentSpec s;
        // A component code is exactly four characters here: a longer name is cut, a shorter one
        // padded with spaces, so "AB" becomes "AB" and two spaces.
        s.code = image.name.size() >= 4 ? image.name.substr(0, 4) : image.name + std::string(4 - image.name.size(), ' ');
        s.version = image.version;
        s.env = {"PACKAGE=" + image.version, "VERSION=" + image.version};
        s.length = 2048;
        s.signature = signature;
        parts.push_back(s);
    }
    return test::package(parts);
}

std::vector<std::uint8_t> bundledBoardImage()
{
    // The at() lookups throw when the description lacks the entry, while checksum and partNumber
    // fall back to 0 through value().
    const sim::Json& board = sim::Simulator::instance().hbaSide().hbas.at(0).fields.at("boardMicrocontroller");
    const sim::Json& loader = board.at("bootloader");
    const std::uint32_t silicon = static_cast<std::uint32_t>(numberOf(loader.at("siliconId"), 0));
    const std::uint8_t revision = static_cast<std::uint8_t>(numberOf(loader.at("siliconRevision"), 0));
    const std::uint8_t checksum = static_cast<std::uint8_t>(numberOf(loader.value("checksum", sim::Json(0)), 0));
    const sim::Json& array = loader.at("arrays").at(0);
    const std::size_t rowSize = numberOf(loader.at("rowSize"), 64);
    const std::uint8_t version[3] = {1, 3, 0};
    const auto rows = sim::images::applicationRows(static_cast<std::uint8_t>(numberOf(array.at("id"), 0)),
                                                   static_cast<std::uint16_t>(numberOf(array.at("firstRow"), 0)), 4,
                                                   rowSize, version);
    sim::images::BoardPartRecipe recipe;
    const std::string application = sim::images::cyacd(silicon, revision, checksum, rows);
    recipe.applications = {application, application};
    // Going through a number drops leading zeros: "00123" is written as BASE_PART_NUMBER=123.
    recipe.environment = {"BASE_PART_NUMBER=" + std::to_string(std::stoull(board.value("partNumber", "0"))),
                          "FW=12"};
    return sim::images::boardPart(recipe);
}

// The command line carries no "nolog", the word commandLine adds for runs without a debug log,
// because the log is the result wanted here. If the file can't be opened, the result is empty.
std::vector<std::uint8_t> toolDebugLog()
{
    runTool({"version"});
    std::ifstream in(scratchDirectory() + "/quovarn.log", std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

// The kinds are the names in the last column of seedFileFor's table, so a renamed kind has to
// change in both places. An unknown kind gives an empty file.
std::vector<std::uint8_t> machineFile(const std::string& kind)
{
    if (kind == "package")
        return bundledPackage();
    if (kind == "board")
        return bundledBoardImage();
    if (kind == "energypack")
        return test::energyPackImage(test::PackImage{});
    if (kind == "hbaimage") {
        // The HBA may have no such region; the seed file is then empty.
        auto image = sim::flashRegion(sim::Simulator::instance().hbaSide().hbas.at(0), 1);
        return image ? *image : std::vector<std::uint8_t>();
    }
    // The lengths agree with their texts and must follow any edit: 0x12 is the 18 characters of
    // the ID string, 0x04 the four of ABCD. The first keyword has its fields on one line, the
    // second on three, so both layouts are in the seed.
    if (kind == "hbavpd")
        return text("; VPD\nLR_ID_STRING_TAG=0x82\nLR_ID_STRING_LENGTH=0x12\nLR_ID_STRING=\"Quovarn Sim HBA 16\"\n"
                    "LR_VPD_TAG=0x90\nLR_VPD_LENGTH=0x1E\nVPD_KEYWORD=PN VPD_LENGTH=0x04 VPD_DATA=ABCD\n"
                    "VPD_KEYWORD=RV\nVPD_LENGTH=0x01\nVPD_DATA=0x00\nLR_END_TAG=0x78\n");
    if (kind == "key")
        return text("Abcd!1234Key\n");
    return {};
}

// The numbers given to withReader must keep the order of the Reader enum in the file target;
// otherwise a seed reaches a reader meant for another format.
SeedSet fileSeeds()
{
    SeedSet set;
    set.seeds.push_back({"debug-conf", withReader(0, text("# the debug log\nDEBUGLEVEL=4\nLOGFILENAME=quovarn.log\n"
                                                           "ROTATELOGSIZE=3072\nROTATELOGCOUNT=3\nSCREEN=0\n"))});
    // One text serves both flavours' readers, 1 and 2. Its last line has neither key nor value.
    const std::string library = "DEBUGLEVEL=2\nDEBUGDIR=.\nOVERWRITE=0\nDISABLELOG=0\nROTATELOGSIZE=1\n"
                                "FWDOWNLOADSIZE=512\nFWDOWNLOADTIMEOUT=10\nFWUPLOADSIZE=4096\nUPLOADSIZE=4096\n"
                                "DEVICEIDS=0x00E6 0x0097\nVENDORID=0x1F5C\nSCSICOMMANDFILTER=0\n"
                                "SCSI_COMMAND_RETRY_COUNT=20\nSCSI_INQ_COMMAND_RETRY_COUNT=2\n"
                                "EIDLISTCALLBACKINTERVAL=30\nENCLOSUREPOLLING=1\nMAXDRVRBUFSIZE=65536\n"
                                "MAXMANPAGECOUNT=11\nLIBPATH=.\nSIMULATION=0\n=\n";
    set.seeds.push_back({"hadrixconfit-ini", withReader(1, text(library))});
    set.seeds.push_back({"hadrixconf-ini", withReader(2, text(library))});
    set.seeds.push_back({"package", withReader(3, bundledPackage())});
    set.seeds.push_back({"board-image", withReader(4, bundledBoardImage())});
    set.seeds.push_back({"debug-log", withReader(5, toolDebugLog())});
    // Each entry is its own name and holds the word's bytes without a terminating zero.
    for (const char* word : {"DEBUGLEVEL=", "LOGFILENAME=", "ROTATELOGSIZE=", "ROTATELOGCOUNT=", "SCREEN=",
                             "DEBUGDIR=", "OVERWRITE=", "DISABLELOG=", "FWDOWNLOADSIZE=", "DEVICEIDS=",
                             "MAXMANPAGECOUNT=", "PACKAGE=", "BASE_PART_NUMBER=", "QVB2", "PBLP", "PSOC", "BQMI",
                             "FEXP", "------------Debug log started"})
        set.dictionary.push_back({word, text(word)});
    return set;
}

} // namespace quovarn::fuzz
