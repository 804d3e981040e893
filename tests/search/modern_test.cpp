// The modern search steps: each off by default and in the shipped default personality, and each
// acting on the search when switched on.
#include <iterator>
#include <string>
#include <vector>

#include "files/signature.h"
#include "search/search_fixture.h"
#include "support/test_support.h"

namespace {

const char* const modernSwitches[] = {"use_aspiration",  "use_check_see",     "use_cont_history",
                                      "use_countermove", "use_futility",      "use_iir",
                                      "use_improving",   "use_lean_extend",   "use_lmp",
                                      "use_lmr",         "use_mate_distance", "use_null_eval",
                                      "use_rfp",         "use_see_prune",     "use_signed_history",
                                      "use_singular",    "use_probcut"};

// The clock's rule acts on no fixed-depth search.
const char* const modernClockSwitches[] = {"use_stable_time"};

const std::string dataDir = std::string(TARSIER_SOURCE_DIR) + "/data";

int valueIn(const std::string& file, const std::string& name) {
    for (const std::string& line : readLines(file))
        if (line.size() > name.size() &&
            line.compare(line.size() - name.size(), name.size(), name) == 0 &&
            line[line.size() - name.size() - 1] == '.')
            return std::stoi(line);
    return -1;
}

TEST(ModernSearch, EveryStepIsOffByDefaultAndInTheDefaultFile) {
    std::vector<const char*> names(std::begin(modernSwitches), std::end(modernSwitches));
    names.insert(names.end(), std::begin(modernClockSwitches), std::end(modernClockSwitches));
    for (const char* name : names) {
        const PersonalityRow* row = findParameter(name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(defaultOf(*row), 0) << name;
        EXPECT_EQ(row->maxValue, 1) << name;
        EXPECT_EQ(valueIn(dataDir + "/default.per", name), 0) << name;
    }
}

// The strong personality with one step switched the other way searches a different tree over
// the signature's positions (middle games, endings and mates): every step acts. The singular
// test starts at its shallowest depth, which the signature's searches reach.
TEST(ModernSearch, EachStepChangesTheNodeCount) {
    ASSERT_TRUE(useSignaturePersonality((dataDir + "/strong.per").c_str()));
    const PersonalityRow& singularDepth = *findParameter("singular_depth");
    setParameter(singularDepth, singularDepth.minValue);
    const std::uint64_t strong = runSignature(nullptr).nodes;
    for (const char* name : modernSwitches) {
        const PersonalityRow& row = *findParameter(name);
        setParameter(row, 1 - getParameter(row));
        EXPECT_NE(runSignature(nullptr).nodes, strong) << name;
        setParameter(row, 1 - getParameter(row));
    }
    loadPersonalityDefaults();
    initEval();
    initCaptureValues();
}

}  // namespace
