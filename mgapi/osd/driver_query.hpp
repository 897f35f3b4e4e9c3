// What a driver installer archive holds, and the agent's update thread. The routines are the library's exports.
#pragma once

#include <mgapi/host_accounts.h>
