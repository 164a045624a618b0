// text
#include "text.h"
