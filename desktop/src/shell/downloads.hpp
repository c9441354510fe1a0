// Saving what the page downloads (the account export, a note's files).
#pragma once

#include <webkit2/webkit2.h>

namespace hollyvane::desktop {

// Every download of the context is saved in the user's Downloads folder
// under a safe name, numbered rather than overwriting. Main thread only.
void save_downloads(WebKitWebContext* context);

}  // namespace hollyvane::desktop
