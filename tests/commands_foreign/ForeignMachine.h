#pragma once
// The foreign-configuration machine: own RAID 1 on drives 0 and 1; a
// foreign RAID 1 on drives 2 and 3 (target 0 on its old controller); a
// foreign hot spare on drive 4; drive 5 locked by a foreign key whose
// digest it keeps; drive 6 unconfigured good. Security is enabled.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <cstdint>
#include <cstdio>
#include <string>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

// The simulated firmware keeps a salted FNV-1a digest of a key, never its text.
inline std::string simKeyDigest(const std::string& key)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char* salt = "quovarn-sim"; *salt != '\0'; ++salt)
        h = (h ^ static_cast<std::uint8_t>(*salt)) * 0x100000001b3ULL;
    for (char c : key)
        h = (h ^ static_cast<std::uint8_t>(c)) * 0x100000001b3ULL;
    char b[20];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(h));
    return b;
}

constexpr const char* kForeignKey = "Escrow#Key-77";

class ForeignRun : public VdPdRun {
protected:
    ForeignRun()
    {
        OJson drives = OJson::array();
        for (int id = 0; id < 7; ++id)
            drives.push_back(vdpdDrive(id, id, id < 2 ? "Onln" : "UGood"));
        for (int id : {2, 3, 4, 5})
            drives[id]["foreign"] = true;
        drives[5]["locked"] = true;
        drives[5]["lockedForeignKey"] = true;
        drives[5]["foreignKeyDigest"] = simKeyDigest(kForeignKey);
        controller["drives"] = drives;
        controller["arrays"] = OJson::array({vdpdArray(0, {0, 1})});
        controller["lds"] = OJson::array({vdpdLd(0, 0, 1, 2, "own")});
        OJson frgnLd = vdpdLd(0, 5, 1, 2, "frgn");
        frgnLd["spans"][0]["blocks"] = 1048576;
        controller["foreignConfigs"] =
            OJson::array({{{"arrays", OJson::array({vdpdArray(5, {2, 3})})}, {"lds", OJson::array({frgnLd})}},
                          {{"spares", OJson::array({{{"deviceId", 4}, {"type", 0}}})}}});
        controller["info"]["adpOpSecurity"] = 1;
        controller["info"]["stsLockKeyAssigned"] = 1;
    }
};

} // namespace quovarn::test

#endif
