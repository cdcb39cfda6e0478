// --report: the layout asked for reaches Options, anything else is a usage error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options.h"

namespace vantor {
namespace {

// The vector is a copy, so inserting the program name leaves the caller's arguments alone;
// {"d.dat"} gives an argc of 2.
Options Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "vantor-pca");
  return ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(ReportOption, TakesFullOrCompactAndRefusesTheRest) {
  struct Case {
    std::vector<const char*> args;
    ReportLayout layout;
  } cases[] = {
      {{"d.dat"}, ReportLayout::Automatic},
      {{"--report", "full", "d.dat"}, ReportLayout::Full},
      {{"--report=compact", "d.dat"}, ReportLayout::Compact},
      {{"d.dat", "--report", "compact", "--components", "3"}, ReportLayout::Compact},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Parse(c.args).Report, c.layout) << c.args.size();
  // Matching is exact: a capital letter, an empty value or a trailing space is refused.
  for (const char* bad : {"Full", "", "compact ", "short"}) {
    try {
      Parse({"--report", bad, "d.dat"});
      // Reached only when nothing was thrown; the message check below covers the refusals.
      ADD_FAILURE() << "accepted \"" << bad << "\"";
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("--report takes full or compact, not \"") + bad + "\"");
    }
  }
  // Here the option comes last, so there is no value to quote and only the exception type is
  // checked.
  EXPECT_THROW(Parse({"d.dat", "--report"}), UsageError);  // no value
}

}  // namespace
}  // namespace vantor
