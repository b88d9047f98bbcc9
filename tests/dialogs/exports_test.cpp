// What the built libraries show the dynamic linker: libzorvecdlg exports exactly
// the C functions its public header declares (nothing of its C++ internals), and
// every shared library of ours names the project's version in its SONAME.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "declared_exports.h"

namespace {

// The standard output of a command.
std::string output_of(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string out;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  return out;
}

// The functions vecdlg.h declares with ZOR_EXPORT.
std::set<std::string> declared_exports() {
  return zortest::declared_exports(std::string(ZOR_SOURCE_DIR) + "/include/zor/vecdlg.h");
}

// The symbols a shared library defines for the dynamic linker.
std::set<std::string> dynamic_symbols(const std::string& library) {
  std::istringstream lines(output_of(std::string(ZOR_NM) + " -D --defined-only '" + library + "'"));
  std::set<std::string> names;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) names.insert(name);
  }
  return names;
}

// The linker-made markers every shared object defines.
bool linker_marker(const std::string& name) {
  return name == "_edata" || name == "_end" || name == "__bss_start" || name == "_init" ||
         name == "_fini";
}

TEST(Exports, TheDialogLibraryShowsItsCExportsAndNothingElse) {
  const std::set<std::string> declared = declared_exports();
  ASSERT_GE(declared.size(), 15u) << "the header's exports were not found";
  ASSERT_TRUE(declared.count("DllMain"));
  std::set<std::string> shown;
  for (const std::string& name : dynamic_symbols(ZOR_VECDLG_LIBRARY))
    if (!linker_marker(name)) shown.insert(name);
  for (const std::string& name : shown)
    EXPECT_TRUE(declared.count(name)) << name << " is visible but no C export";
  for (const std::string& name : declared)
    EXPECT_TRUE(shown.count(name)) << name << " is declared but not exported";
}

TEST(Exports, EverySharedLibraryCarriesTheProjectVersionInItsSoname) {
  std::vector<std::string> libraries;
  std::istringstream list(ZOR_SHARED_LIBRARIES);
  for (std::string path; std::getline(list, path, ',');) libraries.push_back(path);
  ASSERT_FALSE(libraries.empty());
  for (const std::string& path : libraries) {
    const std::string base = path.substr(path.rfind('/') + 1);
    const std::string stem = base.substr(0, base.find(".so") + 3);
    const std::string headers = output_of(std::string(ZOR_OBJDUMP) + " -p '" + path + "'");
    const std::regex soname(R"(SONAME\s+(\S+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(headers, m, soname)) << path << " has no SONAME";
    EXPECT_EQ(m[1].str(), stem + "." + ZOR_PROJECT_VERSION) << path;
  }
}

}  // namespace
