// The engine's bench: prints the node-count signature of the search, one line per position,
// then the totals. Both builds must print the same text.
#include <cstdio>

#include "signature.h"

int main() {
    const SignatureResult r = runSignature(stdout);
    std::printf("Nodes: %llu\nSignature: %016llx\n", static_cast<unsigned long long>(r.nodes),
                static_cast<unsigned long long>(r.checksum));
    std::fprintf(stderr, "%.2f seconds, %.0f nodes per second\n", r.seconds, r.nodes / r.seconds);
    return 0;
}
