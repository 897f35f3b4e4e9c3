// The requests that the words of the "-ec" option make, queued for the display and change commands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mgapi/common/src/edif/config_list.hpp"

namespace mgapi {

enum class EdifCommand { List, Add, Delete, Set };

struct EConfigParam {
    std::string group;
    EdifCommand mode = EdifCommand::List;
    EdifGroup groupid = EdifGroup::None;
    EdifType type = EdifType::Text;  ///< Header stands for one numbered group
    std::string name;                ///< the member; for add and delete, the group
    std::string svalue;
    int32_t ivalue = 0;
};

extern std::vector<EConfigParam> g_EConfigParametersList;

const std::vector<EConfigParam>& GetEConfigParameterList();
void DeleteEConfigParametersList();
/// Writes the requests to the debug log, secrets masked.
void PrintEConfigParametersList();

/// Queue the request of a name and a value; in the second form a section word names the group.
/// They return 0, or kEdifInvalidInput with the list as it was.
int AddEConfigParametersList(std::string_view command, std::string_view name, std::string_view value);
int AddEConfigParametersListEx(std::string_view command, std::string_view section, std::string_view name,
                               std::string_view value);

}  // namespace mgapi
