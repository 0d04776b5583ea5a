// The library exports exactly the names of its export list, and its public
// header declares exactly those.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "orv3_support.h"

namespace orv::test {
namespace {

using Names = std::set<std::string>;

Names ListedNames() { return Names(Orv3ExportNames().begin(), Orv3ExportNames().end()); }

// The defined symbols of the library's dynamic symbol table, as nm reads it.
Names DynamicSymbols(const std::string& library) {
  Names names;
  const std::string command = "nm -D --defined-only '" + library + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return names;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    // "<address> <type> <name>"
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const auto space = text.rfind(' ');
    if (space != std::string::npos) names.insert(text.substr(space + 1));
  }
  const int status = pclose(pipe);
  if (status != 0) names.insert("<nm failed: " + std::to_string(status) + ">");
  return names;
}

TEST(Exports, TheLibraryExportsExactlyTheListedNames) {
  EXPECT_EQ(Orv3ExportNames().size(), ListedNames().size()) << "a name is listed twice";
  EXPECT_EQ(DynamicSymbols(ORV3_LIBRARY_PATH), ListedNames());
}

TEST(Exports, TheHeaderDeclaresExactlyTheListedNames) {
  std::ifstream header(ORV3_HEADER_PATH);
  ASSERT_TRUE(header.is_open()) << ORV3_HEADER_PATH;
  std::string text((std::istreambuf_iterator<char>(header)), std::istreambuf_iterator<char>());
  // "ORVANE3_API <result type> <name>(" at the start of a line.
  const std::regex declaration(R"((^|\n)ORVANE3_API [A-Za-z0-9_ ]+[ *]([A-Za-z0-9_]+)\()");
  Names declared;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), declaration);
       it != std::sregex_iterator(); ++it) {
    declared.insert((*it)[2].str());
  }
  EXPECT_EQ(declared, ListedNames());
}

}  // namespace
}  // namespace orv::test
