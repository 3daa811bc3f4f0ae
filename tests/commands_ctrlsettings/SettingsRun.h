#pragma once
// One simulated controller described by the test (PropSetRun) and the
// J document of a command given whole (object path, verb, options).

#include "tests/commands_ctrlset/PropSetRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

class SettingsRun : public PropSetRun {
protected:
    static std::string description(const nlohmann::ordered_json& doc)
    {
        return doc["Command Status"].value("Description", std::string());
    }
};

} // namespace quovarn::test

#endif
