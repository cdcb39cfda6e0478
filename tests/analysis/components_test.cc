// The number of components kept: the user's count, Kaiser's rule under unit
// variance, 90 % of the variance otherwise.
#include "analysis/compute/components.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "numeric/errors.h"

namespace vantor {
namespace {

// Hands eigenvalues chosen by hand to ChooseComponents and compares the count and rule it returns,
// or the text of the EInvalidSetting it throws. Values turns a braced list into the Eigen vector
// held by the case tables and keeps the order, so the lists are written with the largest
// eigenvalue first. A count from the user replaces the variance rules, but must lie between 1 and
// the rank.
Eigen::VectorXd Values(std::initializer_list<double> values) {
  Eigen::VectorXd v(static_cast<Eigen::Index>(values.size()));
  Eigen::Index i = 0;
  for (double x : values)
    v(i++) = x;
  return v;
}

TEST(ChooseComponents, RulesOnHandPickedEigenvalues) {
  struct Case {
    const char* what;
    Eigen::VectorXd values;
    Method::Scaling scaling;
    std::optional<int> user;
    int count;
    const char* rule;
  };
  // Meeting the 90 % limit exactly is enough: 9/10 stops at one, while 8/10 needs the next 1 to
  // get to 9/10. In the Poisson case 3/5.5 is 55 % and 5/5.5 is 91 %, so two are kept; Kaiser's
  // rule would keep two as well, and the rule field tells them apart.
  const Case cases[] = {
      {"two above 1", Values({2.5, 1.2, 0.3, 0}), Method::Scaling::Unit, {}, 2, kKaiserRule},
      {"exactly 1 is not above", Values({1.5, 1, 0.5}), Method::Scaling::Unit, {}, 1, kKaiserRule},
      {"none above 1 keeps one", Values({0.8, 0.2}), Method::Scaling::Unit, {}, 1, kKaiserRule},
      {"9 of 10 reaches 90 %", Values({9, 1}), Method::Scaling::Centre, {}, 1, kNinetyPercentRule},
      {"8 of 10 does not", Values({8, 1, 1}), Method::Scaling::Pareto, {}, 2, kNinetyPercentRule},
      {"needs three",
       Values({5, 3, 1, 1, 0}),
       Method::Scaling::RootMean,
       {},
       3,
       kNinetyPercentRule},
      {"Kaiser only for unit variance",
       Values({3, 2, 0.5}),
       Method::Scaling::Poisson,
       {},
       2,
       kNinetyPercentRule},
      {"user within the rank", Values({5, 3, 1, 0}), Method::Scaling::Unit, 3, 3, kUserRule},
      {"user at 1", Values({5, 3}), Method::Scaling::Centre, 1, 1, kUserRule},
      {"no variance", Values({0, 0}), Method::Scaling::Unit, {}, 0, kNoVarianceRule},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ComponentChoice choice = ChooseComponents(c.values, c.scaling, c.user);
    EXPECT_EQ(choice.count, c.count);
    EXPECT_EQ(choice.rule, c.rule);
  }
}

TEST(ChooseComponents, UserCountOutsideTheRankIsRefused) {
  struct Case {
    Eigen::VectorXd values;
    int user;
    const char* message;
  };
  // {5, 3, 1, 0} has rank 3, so 4 and 0 are the nearest counts outside the range. With rank 0 no
  // count is valid, hence the separate message.
  const Case cases[] = {
      {Values({5, 3, 1, 0}), 4,
       "Number of components: 4 is out of range; it must be from 1 to 3 (the rank of the data)"},
      {Values({5, 3, 1, 0}), 0,
       "Number of components: 0 is out of range; it must be from 1 to 3 (the rank of the data)"},
      {Values({0, 0}), 1,
       "Number of components: 1 asked for, but the data have no variance to keep"},
  };
  for (const Case& c : cases) {
    try {
      ChooseComponents(c.values, Method::Scaling::Unit, c.user);
      ADD_FAILURE() << "no error for " << c.user;
    } catch (const EInvalidSetting& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace vantor
