// Drive, folder and file lists.
#pragma once
