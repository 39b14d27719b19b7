#pragma once
// Dialog templates of either layout (internal to host/user).

#include "host/kernel/dlgtemplate.h"

bool IsExtendedDialogTemplate(const BYTE* data, size_t size);
// False with a reason when the template is cut short or malformed; never reads past size.
bool ParseAnyDialogTemplate(const BYTE* data, size_t size, DialogTemplate& out, std::string* reason);
