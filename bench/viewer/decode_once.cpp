// One decode of one picture in a process of its own, for the fresh-process figures: prints the
// decode's CPU time in nanoseconds and its page faults. Its two getrusage calls mark the decode
// for a tracer that counts the system calls between them.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/viewer/picture_decoders.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: decode_once ours|giflib|stb_image picture layout scale\n");
        return 2;
    }
    using benchdecoders::Decoder;
    Decoder decoder = Decoder::ours;
    for (const Decoder d : benchdecoders::kDecoders) {
        if (std::strcmp(argv[1], benchdecoders::nameOf(d)) == 0) decoder = d;
    }
    const benchdecoders::Picture picture{argv[2], static_cast<std::int16_t>(std::atoi(argv[3])),
                                         static_cast<std::int16_t>(std::atoi(argv[4]))};
    benchdecoders::Decoders decoders;
    decoders.prepare(picture);
    rusage before{}, after{};
    // The CPU clock of a thread is a system call too: it lies outside the marks.
    const std::int64_t start = benchdecoders::threadCpuNanoseconds();
    getrusage(RUSAGE_SELF, &before);
    const bool decoded = decoders.decode(decoder, picture);
    getrusage(RUSAGE_SELF, &after);
    const std::int64_t cpu = benchdecoders::threadCpuNanoseconds() - start;
    if (!decoded) return 1;
    std::printf("%lld %ld\n", static_cast<long long>(cpu), after.ru_minflt - before.ru_minflt);
    return 0;
}
