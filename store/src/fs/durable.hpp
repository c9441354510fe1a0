// The durable-write helpers live in the public header, so that the desktop's
// updater writes files the same way the store does.
#pragma once

#include "hollyvane/store/fs.hpp"
