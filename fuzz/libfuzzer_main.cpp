// The libFuzzer entry points of one fuzz program; FROST_FUZZ_BODY names its body.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_bodies.h"
#include "fuzz/fuzz_support.h"

namespace {

const fuzz::Body* body = nullptr;
// One machine for every input: making one is far slower than setting one back.
host::HeadlessSession* session = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const fuzz::Body& candidate : fuzz::kBodies)
        if (candidate.name == std::string_view(FROST_FUZZ_BODY)) body = &candidate;
    if (body == nullptr) {
        std::fprintf(stderr, "no fuzz body named %s\n", FROST_FUZZ_BODY);
        std::exit(2);
    }
    fuzz::enterScratchFolder();
    session = new host::HeadlessSession;  // lives as long as the program
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setBack(*body, *session);
    body->run(fuzz::Input(data, size), *session);
    return 0;
}
