// Checks of a host account. The routines are the library's exports.
#pragma once

#include <mgapi/host_accounts.h>
