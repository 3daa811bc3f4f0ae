// Parse speed of long command lines (not a test: run it by hand).

#include "parser/CmdObject.h"
#include "parser/GrammarSupport.h"
#include "parser/ParseDriver.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace quovarn::parser;

static void parseOnce(const std::string& text, benchmark::State& state)
{
    CmdObject command;
    TokenList* tokens = parseCommand(text.c_str(), &command);
    benchmark::DoNotOptimize(tokens);
    delete tokens;
    command.getOptionList()->clear();
    releaseAllOptions();
    (void)state;
}

static void BM_ControllerShow(benchmark::State& state)
{
    const std::string text = "/ c 0 show all J ";
    for (auto _ : state)
        parseOnce(text, state);
}
BENCHMARK(BM_ControllerShow);

static void BM_HundredsOfDrives(benchmark::State& state)
{
    std::string text = "/ c 0 add vd r5 drives=";
    for (int e = 0; e < 7; ++e)
        text += (e ? "," : "") + std::to_string(252 + e) + ":0-31";
    text += " ";
    for (auto _ : state)
        parseOnce(text, state);
}
BENCHMARK(BM_HundredsOfDrives);

BENCHMARK_MAIN();
