// Ids of the resources that Vok's Windows programs share, for the .rc file and for C++.
#pragma once

#define VOK_ICON_ID 1
