// platform
#include "platform.h"
