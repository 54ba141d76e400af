// bench_cropdetect SOURCE: finds the black bars of SOURCE as the options page does and
// prints "bars L,T,R,B in MS ms".
#include "media/source/BlackBars.h"

#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_cropdetect SOURCE\n");
        return 2;
    }
    media::Margins bars;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    if (!media::DetectBlackBars(argv[1], {}, bars, error)) {
        std::fprintf(stderr, "bench_cropdetect: %s\n", error.c_str());
        return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("bars %d,%d,%d,%d in %.1f ms\n", bars.left, bars.top, bars.right, bars.bottom, ms);
    return 0;
}
