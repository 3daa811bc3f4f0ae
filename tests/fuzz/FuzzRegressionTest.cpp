// Every input a fuzz run found a fault with, run again through the entry of
// its target: the fixed reader answers it with its failure row or message,
// and the sanitizers report nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <dirent.h>

#include "fuzz/Targets.h"
#include "tests/support/BuildPaths.h"

// Under the sanitizers, an allocation larger than any a sound reader asks
// for fails the test, as the fuzz runs' malloc limit does.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));

namespace {

constexpr std::size_t kMallocLimit = std::size_t(2) << 30;

void refuseHugeAllocation(const volatile void*, std::size_t size)
{
    if (size > kMallocLimit) {
        std::fprintf(stderr, "fuzz regression: an allocation of %zu bytes\n", size);
        std::abort();
    }
}

void noFreeHook(const volatile void*) {}

const bool kHooked = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                     __sanitizer_install_malloc_and_free_hooks(refuseHugeAllocation, noFreeHook) != 0;

struct Finding {
    std::string target;
    std::string name;
};

std::string inputsDirectory() { return std::string(quovarn::test::sourceDirectory()) + "/tests/fuzz/inputs"; }

std::vector<std::string> entries(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<Finding> findings()
{
    std::vector<Finding> all;
    for (const std::string& target : entries(inputsDirectory()))
        for (const std::string& name : entries(inputsDirectory() + "/" + target))
            all.push_back({target, name});
    return all;
}

class FuzzFinding : public ::testing::TestWithParam<Finding> {};

TEST_P(FuzzFinding, RunsCleanThroughItsTarget)
{
    (void)kHooked;
    const Finding& f = GetParam();
    quovarn::fuzz::Entry entry = quovarn::fuzz::entryNamed(f.target);
    ASSERT_NE(entry, nullptr) << "no fuzz target " << f.target;
    std::ifstream in(inputsDirectory() + "/" + f.target + "/" + f.name, std::ios::binary);
    ASSERT_TRUE(in) << f.name;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(entry(bytes.data(), bytes.size()), 0);
}

std::string nameOf(const ::testing::TestParamInfo<Finding>& info)
{
    std::string n = info.param.target + "_" + info.param.name;
    std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return n;
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzFinding, ::testing::ValuesIn(findings()), nameOf);

} // namespace
