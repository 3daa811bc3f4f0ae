// How long a large response document takes to print: a table of 500 drive
// rows of 20 columns, as text and as JSON. Run it with standard output sent
// to /dev/null; the times go to standard error.

#include "runtime/output/Output.h"
#include "runtime/output/Writers.h"

#include <chrono>
#include <cstdio>
#include <string>

int main()
{
    json::Object document;
    json::Array rows;
    for (int r = 0; r < 500; ++r) {
        json::Object row;
        for (int c = 0; c < 20; ++c) {
            std::string name = "Column " + std::to_string(c);
            if (c % 2 == 0)
                row[name] = json::TrivialType_T<long>(r * c);
            else
                row[name] = json::TrivialType_T<std::string>("value " + std::to_string(r));
        }
        rows.Insert(row);
    }
    document["Drive List"] = rows;

    for (int mode : {OUTPUT_TEXT, OUTPUT_JSON}) {
        OutputMode = mode;
        auto start = std::chrono::steady_clock::now();
        const int rounds = 20;
        for (int i = 0; i < rounds; ++i)
            printResponse(document);
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "%s: %.2f ms per document\n", mode == OUTPUT_TEXT ? "text" : "json", ms / rounds);
    }
    return 0;
}
