// Parse speed of long command lines (not a test: run it by hand).

#include "parser/CmdObject.h"
#include "parser/GrammarSupport.h"
#include "parser/OptionQuery.h"
#include "parser/ParseDriver.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace quovarn::parser;

// Times parseCommand on a short command, a long drives list and a wide enclosure range. Clean-up
// is part of each timed round; the option list holds only addresses, so it is cleared before
// releaseAllOptions.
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
    // Builds "252:0-31,253:0-31" and so on up to 258: seven enclosures of 32 slots, 224 drives.
    for (int e = 0; e < 7; ++e)
        text += (e ? "," : "") + std::to_string(252 + e) + ":0-31";
    text += " ";
    for (auto _ : state)
        parseOnce(text, state);
}
BENCHMARK(BM_HundredsOfDrives);

// The largest enclosure range, then every enclosure asked for in turn as
// a processor walking the list does.
static void BM_EveryEnclosureOfTheLargestRange(benchmark::State& state)
{
    const std::string text = "/ c 0/ e 0-65534/ s 0 show ";
    for (auto _ : state) {
        CmdObject command;
        // parseOnce does not fit here, because the options must stay alive until the query has
        // walked them.
        TokenList* tokens = parseCommand(text.c_str(), &command);
        OptionQuery query(command.getOptionList());
        const int count = query.getTokenCount(442);
        long sum = 0;
        // Lookup is by occurrence, so one that restarted at the head each time would make this
        // loop quadratic.
        for (int i = 0; i < count; ++i)
            sum += query.getKeyValue(442, i)->getValueAsInt();
        benchmark::DoNotOptimize(sum);
        delete tokens;
        command.getOptionList()->clear();
        releaseAllOptions();
    }
}
BENCHMARK(BM_EveryEnclosureOfTheLargestRange);

BENCHMARK_MAIN();
