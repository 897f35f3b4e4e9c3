/* Lists the adapters and their ports: the smallest client of the management API. */
#include <mgapi/mgapi.h>
#include <stdio.h>

/* Prints one line for each protocol entry of the port, with the WWPN's bytes in stored order as
   two hex digits each. */
static void PrintPort(const MGAPI_PHYPORT* port) {
    for (const MGAPI_PROTOCOL* entry = port->pProtocolList->pFirst; entry; entry = entry->pNext) {
        printf("  port %u ", port->PortNumber);
        for (int i = 0; i < MGAPI_WWN_SIZE; ++i) printf("%02x", entry->FCInfo.WWPN[i]);
        printf(", %u targets\n", entry->FCInfo.mSDMDevice.TargetList.count);
    }
}

int main(void) {
    if (MGAPI_Initialize(0, NULL) != MGAPI_SUCCESS) return 1;
    /* After a successful start the list is not null even without adapters, so it is used
       unchecked. The records are read before MGAPI_Uninitialize ends the model. */
    for (const MGAPI_ADAPTER* adapter = MGAPI_GetAdapterList()->pFirst; adapter; adapter = adapter->pNext) {
        printf("%s %s\n", adapter->AdapterModel, (const char*)adapter->SerialNumber);
        for (const MGAPI_PHYPORT* port = adapter->pPhyPortList->pFirst; port; port = port->pNext) PrintPort(port);
    }
    return MGAPI_Uninitialize() == MGAPI_SUCCESS ? 0 : 1;
}
