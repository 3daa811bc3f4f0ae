#pragma once
// What the two cut-answer tables (the HBA road's and the Corvane road's)
// share: a field of a trace line, the switch that runs a table whole, the
// cases a shard runs (and the part of them QUOVARN_CUT_TABLE_PART names),
// and the check of the document of a run that must have failed.

#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace quovarn::test::cut_table {

// The value of " name=" in a trace line, empty when it has none.
inline std::string traceField(const std::string& line, const std::string& name)
{
    const std::string key = " " + name + "=";
    const std::size_t at = line.find(key);
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + key.size();
    return line.substr(from, line.find(' ', from) - from);
}

// QUOVARN_WHOLE_CUT_TABLE=1 runs every case of a table (CI a sample).
inline bool wholeTable()
{
    const char* v = std::getenv("QUOVARN_WHOLE_CUT_TABLE");
    return v != nullptr && std::string(v) == "1";
}

// A case and the modes it runs in (text, J).
template <typename Cut>
struct TableCase {
    Cut cut;
    bool text;
    bool json;
};

// What a table's process ran: its runs, and those that ended as without
// the cut.
struct Tally {
    std::size_t runs = 0;
    std::size_t asWithoutTheCut = 0;
};

inline Tally& tally()
{
    static Tally t;
    return t;
}

// Runs check(case, json) on the cases of a shard that the environment
// selects: QUOVARN_CUT_TABLE_MATCH=text only those whose label holds it,
// QUOVARN_CUT_TABLE_PART=k/K only the k-th of K parts (tools/fault-table
// cut runs a whole table in such parts). Answers how many cases ran.
template <typename Cut, typename Check>
std::size_t runSelected(const std::vector<TableCase<Cut>>& cases, Check check, std::size_t* part = nullptr,
                        std::size_t* parts = nullptr)
{
    const char* match = std::getenv("QUOVARN_CUT_TABLE_MATCH");
    std::size_t k = 0;
    std::size_t n = 1;
    if (const char* p = std::getenv("QUOVARN_CUT_TABLE_PART"); p != nullptr)
        if (std::sscanf(p, "%zu/%zu", &k, &n) != 2 || n == 0 || k >= n) {
            k = 0;
            n = 1;
        }
    if (part != nullptr)
        *part = k;
    if (parts != nullptr)
        *parts = n;
    std::size_t ran = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (i % n != k || (match != nullptr && cases[i].cut.label.find(match) == std::string::npos))
            continue;
        ++ran;
        if (cases[i].text)
            check(cases[i], false);
        if (cases[i].json)
            check(cases[i], true);
    }
    return ran;
}

// A run whose answer came short: in text its status line is the failure,
// in J its one document is one controller's failure.
inline void expectFailureDocument(const RunResult& r, bool json)
{
    if (!json) {
        const std::size_t status = r.out.find("\nStatus = ");
        ASSERT_NE(status, std::string::npos) << r.out;
        EXPECT_EQ(r.out.compare(status, 18, "\nStatus = Failure\n"), 0) << r.out;
        return;
    }
    nlohmann::ordered_json all;
    ASSERT_NO_THROW(all = nlohmann::ordered_json::parse(r.out)) << r.out;
    ASSERT_EQ(all["Controllers"].size(), 1u) << r.out;
    EXPECT_EQ(all["Controllers"][0]["Command Status"]["Status"], "Failure") << r.out;
}

} // namespace quovarn::test::cut_table
