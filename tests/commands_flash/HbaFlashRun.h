#pragma once
// A fixture for the HBA flash commands through quovarn-sim: the bundled
// machine (controller 2 the IT HBA, 3 the IR3 HBA) or a variant of it,
// image files built by the simulator's builders for those HBAs, the
// runs' documents, their trace and the debug log of the last run.

#include "simulator/hba/BoardImages.h"
#include "simulator/hba/FlashImages.h"
#include "tests/hba_commands/HbaSetRun.h"

#include <fstream>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbaflash {

namespace img = sim::images;
using hbacmd::Json;
using test::RunResult;

class HbaFlashRun : public hbacmd::hbasetrun::HbaSetRun {
protected:
    // The bundled machine with what these tests rely on set here: the
    // HBAs' ids and versions, and the IT HBA's board microcontroller (part
    // number 24130, firmware 0x000C) with a bootloader of two applications
    // on rows 32-143 and 144-255 of 64 bytes, the first active.
    static Json flashMachine()
    {
        Json m = bundledMachine();
        for (int n : {2, 3}) {
            Json& h = hba(m, n);
            h["vendorId"] = h["subsystemVendorId"] = "0x1F5C";
            h["deviceId"] = n == 2 ? "0x00E6" : "0x0097";
            h["subsystemId"] = n == 2 ? "0x4116" : "0x4208";
            h["revision"] = 0;
            h["firmware"] = "24.00.00.00";
            h["bios"] = "10.00.00.00";
            h["nvdataDefault"] = h["nvdataPersistent"] = n == 2 ? "05.01.02.03" : "04.02.00.01";
        }
        hba(m, 2)["boardMicrocontroller"] = Json::parse(R"J({
            "partNumber": "0204010300000102", "version": "0000000000010002", "queue": "",
            "bootloader": {"siliconId": "0x1F5C0A01", "siliconRevision": 1, "version": "0x010300", "checksum": 0,
                           "arrays": [{"id": 0, "firstRow": 32, "lastRow": 255}], "rowSize": 64,
                           "applications": 2,
                           "slots": [{"valid": true, "active": true}, {"valid": false, "active": false}]}})J");
        return m;
    }
    RunResult run(std::vector<std::string> args, const Json& description = flashMachine())
    {
        return HbaSetRun::run(std::move(args), description);
    }

    // An image for controller n (2 IT, 3 IR3) as the bundled machine has
    // them: its PCI ids, firmware and NVDATA versions as given. IT: a CBB
    // component image; IR3: the firmware header at 0 in its MPI 2 form.
    static img::FirmwareRecipe recipe(int n, const std::string& firmware, const std::string& nvdata)
    {
        const bool it = n == 2;
        return img::recipeFor(0x1F5C, it ? 0x00E6 : 0x0097, 0, 0x1F5C, it ? 0x4116 : 0x4208,
                              img::versionWord(firmware), img::versionWord(nvdata));
    }
    static img::Bytes firmwareImage(int n, const std::string& firmware, const std::string& nvdata = "")
    {
        img::FirmwareRecipe r = recipe(n, firmware, nvdata.empty() ? (n == 2 ? "05.01.02.03" : "04.02.00.01")
                                                                    : nvdata);
        if (n == 2)
            return img::componentImage(r);
        r.mpi2Form = true;
        return img::headerFirstImage(r);
    }
    // The IT image form with a leading block and a dword sum.
    static img::Bytes legacyImage(const std::string& firmware)
    {
        return img::legacyImage(recipe(2, firmware, "05.01.02.03"));
    }

    std::string write(const img::Bytes& bytes, const std::string& name)
    {
        std::ofstream out(dir.file(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return dir.file(name);
    }
    std::string write(const std::string& text, const std::string& name)
    {
        return write(img::Bytes(text.begin(), text.end()), name);
    }

    // The debug log of the last run (the log appends: what came after its
    // last start line).
    std::string lastLog() const
    {
        const std::string all = dir.read("quovarn.log");
        const std::size_t at = all.rfind("------------Debug log started");
        return at == std::string::npos ? all : all.substr(at);
    }
    bool logged(const std::string& text) const { return lastLog().find(text) != std::string::npos; }

    static Json status(const RunResult& r) { return documentAfterConsole(r)["Command Status"]; }
    static std::string description(const RunResult& r) { return status(r)["Description"].get<std::string>(); }

    // What reached a controller, a drive or a board in the last run: CVF
    // frames with data to the controller (an extended configuration page
    // read carries its request both ways, and is only a read), flash
    // downloads, SCSI writes, page writes and the board's bootloader.
    std::vector<std::string> sentToDevices() const
    {
        std::vector<std::string> out;
        for (const std::string& line : test::splitLines(dir.read("trace"))) {
            const bool both = line.find(" dir=both") != std::string::npos &&
                              line.find(" opcode=0x01400100 ") == std::string::npos;
            const bool cvfWrite = line.rfind("cvf ", 0) == 0 && (line.find(" dir=write") != std::string::npos || both);
            if (cvfWrite || line.find("name=FW_DOWNLOAD") != std::string::npos ||
                (line.find("name=SCSI_IO") != std::string::npos && line.find("dir=write") != std::string::npos) ||
                line.find("action=WRITE") != std::string::npos || line.find("bootloader ioc=") != std::string::npos)
                out.push_back(line);
        }
        return out;
    }

    // The bootloader commands of the last run, as "0x38", "0x39 row=33"...
    std::vector<std::string> bootloaderCommands() const
    {
        std::vector<std::string> out;
        for (const std::string& line : traced({"bootloader ioc="})) {
            std::string c = line.substr(line.find("command=") + 8, 4);
            const std::size_t status = line.find("status=");
            if (line.compare(status + 7, 4, "0x00") != 0)
                c += " status=" + line.substr(status + 7, 4);
            out.push_back(c);
        }
        return out;
    }
};

} // namespace quovarn::hbaflash

#endif
