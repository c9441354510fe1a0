// Everything the local store offers, in one include.
#pragma once

#include "hollyvane/result.hpp"
#include "hollyvane/store/config_file.hpp"
#include "hollyvane/store/data_dir.hpp"
#include "hollyvane/store/error.hpp"
#include "hollyvane/store/file_store.hpp"
#include "hollyvane/store/records.hpp"
#include "hollyvane/store/store.hpp"
#include "hollyvane/store/wire.hpp"
