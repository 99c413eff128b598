// board_replay: prints a board's whole fight from its seed (or forced kinds)
// and the drags as JSON lines; the same arguments give the same bytes.
//
//   board_replay [--seed N | --kinds DIGITS] [--max-kind K] [--pvp] [--verbose] [--out FILE] "3 3 U; 5 5 U R"
//
// --verbose lets the engine log through to standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "fight/replay/ChessReplay.h"
#include "../HeadlessLog.h"
#include "../QuietStdout.h"

namespace {

int usage(const char* reason) {
    fprintf(stderr, "board_replay: %s\n", reason);
    fprintf(stderr,
            "usage: board_replay [--seed N | --kinds DIGITS] [--max-kind K] [--pvp] [--verbose] [--out FILE] "
            "\"ROW COL MOVES; ...\"\n");
    return 2;
}

bool readNumber(const char* text, long long low, long long high, long long& value) {
    char* end = nullptr;
    value = strtoll(text, &end, 10);
    return end && end != text && *end == '\0' && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
    kelvo::ChessReplayOptions options;
    std::string dragText;
    const char* outPath = nullptr;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long long value = 0;
        if (arg == "--seed" && i + 1 < argc) {
            if (!readNumber(argv[++i], 0, 0xFFFFFFFFLL, value)) return usage("--seed takes 0 to 4294967295");
            options.seed = static_cast<uint32_t>(value);
        } else if (arg == "--kinds" && i + 1 < argc) {
            options.kinds = argv[++i];
        } else if (arg == "--max-kind" && i + 1 < argc) {
            if (!readNumber(argv[++i], 0, 5, value)) return usage("--max-kind takes 0 to 5");
            options.maxKind = static_cast<int>(value);
        } else if (arg == "--pvp") {
            options.pvp = true;
        } else if (arg == "--out" && i + 1 < argc) {
            outPath = argv[++i];
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return usage(("unknown option " + arg).c_str());
        } else {
            dragText += (dragText.empty() ? "" : ";") + arg;
        }
    }
    std::vector<kelvo::ChessReplayDrag> drags;
    std::string error;
    if (!kelvo::ParseChessReplayDrags(dragText, drags, error)) return usage(error.c_str());
    tools::setHeadlessLog("board_replay", verbose);
    std::string out;
    bool ran = false;
    {
        // The fight traces go to standard output: keep them off the JSON lines.
        tools::QuietStdout quiet;
        ran = kelvo::RunChessReplay(options, drags, out, error);
    }
    if (!ran) return usage(error.c_str());
    FILE* file = outPath ? fopen(outPath, "wb") : stdout;
    if (!file) return usage("cannot write the output file");
    fwrite(out.data(), 1, out.size(), file);
    if (outPath) fclose(file);
    return 0;
}
