// Checks of a host account. Each returns 0 when it accepts and -1 when it refuses. For one thread at a time.
#pragma once

#include <shadow.h>

namespace mgapi {

/// The password must be right and the user privileged.
int OSSValidateSystemUser(const char* user, const char* password);
int ValidateSystemUserPassword(const spwd* entry, const char* password);
/// Accepts root and the members of the groups adm and root.
int ValidateSystemUserGroup(const spwd* entry);
int ValidateSystemUserGroupType(const spwd* entry, const char* groupName);

}  // namespace mgapi
