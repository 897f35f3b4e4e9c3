/*
 * The management API of libmgapi_fconly.
 *
 * Call MGAPI_Initialize as root, walk the model that MGAPI_GetAdapterList returns, and pass the
 * device copy of a protocol entry (FCInfo.mSDMDevice) to the other calls. Each of them finds the
 * port again by its node and port names. Only the lifecycle calls take a lock: a program with
 * several threads orders its calls itself.
 */
#ifndef MGAPI_MGAPI_H
#define MGAPI_MGAPI_H

#include <mgapi/command_line.h>
#include <mgapi/configuration.h>
#include <mgapi/congestion.h>
#include <mgapi/diagnostics.h>
#include <mgapi/flash.h>
#include <mgapi/host.h>
#include <mgapi/host_accounts.h>
#include <mgapi/lifecycle.h>
#include <mgapi/model.h>
#include <mgapi/nvram.h>
#include <mgapi/port.h>
#include <mgapi/sensors.h>
#include <mgapi/status.h>
#include <mgapi/types.h>
#include <mgapi/unsupported.h>

#endif
