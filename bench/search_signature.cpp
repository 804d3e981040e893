// The engine's bench: prints the node-count signature of the search, one line per position,
// then the totals. Both builds must print the same text. A personality file may be named: the
// searches then use it.
#include <cstdio>

#include "files/signature.h"

int main(int argc, char** argv) {
    if (argc > 1 && !useSignaturePersonality(argv[1])) {
        std::fprintf(stderr, "Could not read personality file %s\n", argv[1]);
        return 1;
    }
    const SignatureResult r = runSignature(stdout);
    std::printf("Nodes: %llu\nSignature: %016llx\n", static_cast<unsigned long long>(r.nodes),
                static_cast<unsigned long long>(r.checksum));
    std::fprintf(stderr, "%.2f seconds, %.0f nodes per second\n", r.seconds, r.nodes / r.seconds);
    return 0;
}
