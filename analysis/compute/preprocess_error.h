// The error kind of the preprocessing and of the method's checks: its message
// names the step, the sample and the variable in the user's words.
#pragma once

#include "numeric/errors.h"

namespace vantor {

class PreprocessError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace vantor
