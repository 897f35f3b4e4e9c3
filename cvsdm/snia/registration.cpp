// The two entry points through which the HBA API library gets this library's handlers.
#include <cvsdm/hba_vendor.h>
// This one needs the types of the header above.
#include <vendorhbaapi.h>

namespace {

// The second table begins with the members of the first.
void RegisterFirstHandlers(auto& table) {
    table.GetVersionHandler = cvhba_GetVersion;
    table.LoadLibraryHandler = cvhba_LoadLibrary;
    table.FreeLibraryHandler = cvhba_FreeLibrary;
    table.GetNumberOfAdaptersHandler = cvhba_GetNumberOfAdapters;
    table.GetAdapterNameHandler = cvhba_GetAdapterName;
    table.OpenAdapterHandler = cvhba_OpenAdapter;
    table.CloseAdapterHandler = cvhba_CloseAdapter;
    table.GetAdapterAttributesHandler = cvhba_GetAdapterAttributes;
    table.GetAdapterPortAttributesHandler = cvhba_GetAdapterPortAttributes;
    table.GetPortStatisticsHandler = cvhba_GetPortStatistics;
    table.GetDiscoveredPortAttributesHandler = cvhba_GetDiscoveredPortAttributes;
    table.GetPortAttributesByWWNHandler = cvhba_GetPortAttributesByWWN;
    table.SendCTPassThruHandler = cvhba_SendCTPassThru;
    table.RefreshInformationHandler = cvhba_RefreshInformation;
    table.ResetStatisticsHandler = cvhba_ResetStatistics;
    table.GetFcpTargetMappingHandler = cvhba_GetFcpTargetMapping;
    table.GetFcpPersistentBindingHandler = cvhba_GetFcpPersistentBinding;
    table.GetEventBufferHandler = cvhba_GetEventBuffer;
    table.SetRNIDMgmtInfoHandler = cvhba_SetRNIDMgmtInfo;
    table.GetRNIDMgmtInfoHandler = cvhba_GetRNIDMgmtInfo;
    table.SendRNIDHandler = cvhba_SendRNID;
    table.ScsiInquiryHandler = cvhba_SendScsiInquiry;
    table.ReportLUNsHandler = cvhba_SendReportLUNs;
    table.ReadCapacityHandler = cvhba_SendReadCapacity;
}

}  // namespace

HBA_STATUS HBA_RegisterLibrary(HBA_ENTRYPOINTS* table) {
    if (!table) return HBA_STATUS_ERROR_ARG;
    RegisterFirstHandlers(*table);
    return HBA_STATUS_OK;
}

// RemoveCallbackHandler and RegisterForAdapterPortEventsHandler stay as the caller has them.
HBA_STATUS HBA_RegisterLibraryV2(HBA_ENTRYPOINTSV2* table) {
    if (!table) return HBA_STATUS_ERROR_ARG;
    RegisterFirstHandlers(*table);
    table->OpenAdapterByWWNHandler = cvhba_OpenAdapterByWWN;
    table->GetFcpTargetMappingV2Handler = cvhba_FcpTargetMappingV2;
    table->SendCTPassThruV2Handler = cvhba_SendCTPassThruV2;
    table->RefreshAdapterConfigurationHandler = cvhba_RefreshAdapterConfiguration;
    table->GetBindingCapabilityHandler = cvhba_GetBindingCapability;
    table->GetBindingSupportHandler = cvhba_GetBindingSupport;
    table->SetBindingSupportHandler = cvhba_SetBindingSupport;
    table->SetPersistentBindingV2Handler = cvhba_SetPersistentBindingV2;
    table->GetPersistentBindingV2Handler = cvhba_GetPersistentBindingV2;
    table->RemovePersistentBindingHandler = cvhba_RemovePersistentBinding;
    table->RemoveAllPersistentBindingsHandler = cvhba_RemoveAllPersistentBindings;
    table->SendRNIDV2Handler = cvhba_SendRNIDV2;
    table->ScsiInquiryV2Handler = cvhba_ScsiInquiryV2;
    table->ScsiReportLUNsV2Handler = cvhba_ScsiReportLUNsV2;
    table->ScsiReadCapacityV2Handler = cvhba_ScsiReadCapacityV2;
    table->GetVendorLibraryAttributesHandler = cvhba_GetVendorLibraryAttributes;
    table->RegisterForAdapterAddEventsHandler = cvhba_RegisterForAdapterAddEvents;
    table->RegisterForAdapterEventsHandler = cvhba_RegisterForAdapterEvents;
    table->RegisterForAdapterPortStatEventsHandler = cvhba_RegisterForAdapterPortStatEvents;
    table->RegisterForTargetEventsHandler = cvhba_RegisterForTargetEvents;
    table->RegisterForLinkEventsHandler = cvhba_RegisterForLinkEvents;
    table->SendRPLHandler = cvhba_SendRPL;
    table->SendRPSHandler = cvhba_SendRPS;
    table->SendSRLHandler = cvhba_SendSRL;
    table->SendLIRRHandler = cvhba_SendLIRR;
    table->GetFC4StatisticsHandler = cvhba_GetFC4Statistics;
    table->GetFCPStatisticsHandler = cvhba_GetFCPStatistics;
    table->SendRLSHandler = cvhba_SendRLS;
    return HBA_STATUS_OK;
}
