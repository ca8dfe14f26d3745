/*
 * Compares colour conversions with stored reference rows, from a packed colour to hue, chroma and
 * tone and from those three back to a packed colour.
 */
#include "shell/color/hct.h"

#include "shell/scheme_vectors.h"

#include <gtest/gtest.h>

using namespace norvane::shell::color;

using norvane::test::parseArgb;
const auto& vectors = norvane::test::schemeVectors;

TEST(Hct, ReadsHueChromaAndToneOfSeeds) {
    // An empty table would let the loop pass without a single check, so it fails here first.
    ASSERT_FALSE(vectors()["hct"].empty());
    for (const auto& row : vectors()["hct"]) {
        const Hct hct = Hct::fromArgb(parseArgb(row["argb"]));
        SCOPED_TRACE(row["argb"].get<std::string>());
        EXPECT_NEAR(hct.hue(), row["hue"].get<double>(), 1e-9);
        EXPECT_NEAR(hct.chroma(), row["chroma"].get<double>(), 1e-9);
        EXPECT_NEAR(hct.tone(), row["tone"].get<double>(), 1e-9);
    }
}

TEST(Hct, SolverMatchesReferenceInAndOutOfGamut) {
    ASSERT_FALSE(vectors()["solve"].empty());
    for (const auto& row : vectors()["solve"]) {
        const double hue = row["hue"], chroma = row["chroma"], tone = row["tone"];
        // Compared exactly, unlike the floating-point readings above, which are allowed 1e-9.
        EXPECT_EQ(solveHct(hue, chroma, tone), parseArgb(row["argb"]))
            << "hue " << hue << " chroma " << chroma << " tone " << tone;
    }
}
