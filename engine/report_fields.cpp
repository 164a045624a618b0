// report_fields
#include "report_fields.h"
