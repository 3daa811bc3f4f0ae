#pragma once
// One simulated controller described by the test (PropSetRun) and the
// J document of a command given whole (object path, verb, options).

#include "tests/commands_ctrlset/PropSetRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

class SettingsRun : public PropSetRun {
protected:
    nlohmann::ordered_json commandJson(std::vector<std::string> words, RunResult* result = nullptr)
    {
        words.push_back("J");
        RunResult r = run(words);
        if (result != nullptr)
            *result = r;
        nlohmann::ordered_json doc = nlohmann::ordered_json::parse(r.out, nullptr, false);
        if (doc.is_discarded() || !doc.contains("Controllers")) {
            ADD_FAILURE() << "not one JSON document:\n" << r.out << r.err;
            return nlohmann::ordered_json::object();
        }
        return doc["Controllers"].at(0);
    }
    static std::string description(const nlohmann::ordered_json& doc)
    {
        return doc["Command Status"].value("Description", std::string());
    }
};

} // namespace quovarn::test

#endif
