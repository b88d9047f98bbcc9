// The C functions a public header declares with ZOR_EXPORT: what a library
// built from it must export, by name. Header only, for the tests that read a
// built library (the ELF and the Windows DLL alike).
#pragma once

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace zortest {

// The functions `header` (a path) declares with ZOR_EXPORT.
inline std::set<std::string> declared_exports(const std::string& header) {
  std::ifstream in(header);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  const std::regex declaration(R"(ZOR_EXPORT[^;{]*?ZOR_CALL\s+(\w+)\s*\()");
  std::set<std::string> names;
  for (std::sregex_iterator it(s.begin(), s.end(), declaration), end; it != end; ++it)
    names.insert((*it)[1]);
  return names;
}

}  // namespace zortest
