// run_conversion
#include "run_conversion.h"
