// The older front end's name and version, as its banner and its XML documents give them.
#pragma once

namespace mgapi {

inline constexpr char kAppName[] = "PortDeck FCAPI";
inline constexpr int kAppMajor = 2;
inline constexpr int kAppMinor = 4;
inline constexpr int kAppPatch = 1;
inline constexpr int kAppBuild = 4;
inline constexpr char kAppVersionSuffix[] = "";

}  // namespace mgapi
