// Golden-image comparison for tests: a rendered surface against a PNG fixture,
// compared exactly.
//
// Run a test with ZOR_UPDATE_GOLDEN=1 to (re)write its fixtures instead; look at
// the written PNGs before committing them. On a mismatch the actual picture is
// written beside the fixture as NAME.actual.png and the test fails.
#pragma once

#include <gtest/gtest.h>
#include <zor/gfx.h>

#include <string>

// Answers success when `actual` has exactly the pixels of the PNG at `path`.
::testing::AssertionResult matches_golden(const gfx::Surface& actual, const std::string& path);

// The same as a non-fatal expectation.
void expect_matches_golden(const gfx::Surface& actual, const std::string& path);

// True when the fixtures are being rewritten (ZOR_UPDATE_GOLDEN=1).
bool updating_goldens();
