/*
 * Compares a surface with a PNG fixture pixel by pixel, or rewrites the fixture when the
 * environment asks for it. A comparison stops at the first of three failures, an unreadable
 * fixture, a different size or different pixels, and each writes the actual picture beside the
 * fixture. A match or a successful rewrite removes such a picture left by an earlier run.
 */
#include "golden.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

bool updating_goldens() {
  const char* v = std::getenv("ZOR_UPDATE_GOLDEN");
  // Unset, empty and "0" mean compare; any other value, even "no", rewrites.
  return v && *v && std::string(v) != "0";
}

namespace {
std::string actual_path(const std::string& path) {
  std::filesystem::path p(path);
  // "golden/grid.png" gives "golden/grid.actual.png".
  return (p.parent_path() / (p.stem().string() + ".actual.png")).string();
}
}  // namespace

::testing::AssertionResult matches_golden(const gfx::Surface& actual, const std::string& path) {
  std::string err;
  if (updating_goldens()) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!gfx::write_png(actual, path, &err))
      return ::testing::AssertionFailure() << "cannot write golden: " << err;
    std::filesystem::remove(actual_path(path));
    return ::testing::AssertionSuccess() << "golden rewritten: " << path;
  }
  gfx::Surface expected;
  if (!gfx::read_png(path, &expected, &err)) {
    gfx::write_png(actual, actual_path(path));
    return ::testing::AssertionFailure()
           << "missing golden " << path << " (" << err
           << "); run with ZOR_UPDATE_GOLDEN=1 to create it; actual written to "
           << actual_path(path);
  }
  // This must come before the pixel loop, which walks both surfaces with the bounds of the actual
  // one.
  if (expected.width() != actual.width() || expected.height() != actual.height()) {
    gfx::write_png(actual, actual_path(path));
    return ::testing::AssertionFailure()
           << "size differs from golden " << path << ": expected " << expected.width() << "x"
           << expected.height() << ", got " << actual.width() << "x" << actual.height()
           << "; actual written to " << actual_path(path);
  }
  long differing = 0;
  int fx = -1, fy = -1;
  // Only the low 24 bits count; a difference in the top byte alone is no mismatch.
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x)
      if ((actual.row(y)[x] & 0xFFFFFF) != (expected.row(y)[x] & 0xFFFFFF)) {
        // The position is kept for the first difference only, counting row by row from the top.
        if (differing++ == 0) fx = x, fy = y;
      }
  if (differing == 0) {
    std::filesystem::remove(actual_path(path));
    return ::testing::AssertionSuccess();
  }
  gfx::write_png(actual, actual_path(path));
  // A stream of its own keeps std::hex away from the decimal count and coordinates in the message.
  std::ostringstream os;
  os << std::hex << "0x" << (expected.row(fy)[fx] & 0xFFFFFF) << ", got 0x"
     << (actual.row(fy)[fx] & 0xFFFFFF);
  return ::testing::AssertionFailure()
         << differing << " pixel(s) differ from golden " << path << "; first at (" << fx << ","
         << fy << "): expected " << os.str() << "; actual written to " << actual_path(path);
}

void expect_matches_golden(const gfx::Surface& actual, const std::string& path) {
  EXPECT_TRUE(matches_golden(actual, path));
}
