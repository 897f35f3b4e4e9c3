#include "mgapi/osd/users.hpp"

#include <crypt.h>
#include <dlfcn.h>
#include <grp.h>

#include <string_view>

#include "mgapi/core/log.hpp"
#include "mgapi/core/status.hpp"
#include "support/scope_exit.hpp"

namespace mgapi {
namespace {

constexpr char kDefaultSalt[] = "xx";
// The hashing library, by the name under which a program linked with -lcrypt loads it.
constexpr char kHashLibrary[] = "libcrypt.so.1";

int Refuse(const char* reason) {
    CoreError("%s", reason);
    return kFailure;
}

// Checking a password is the only use of the hashing library, and no command makes it, so the library is loaded when
// a password is first checked rather than mapped and relocated by every process that loads this one. It stays loaded
// for the rest of the process, as a library named at link time would. Null when it cannot be loaded.
decltype(&crypt) LoadHashFunction() {
    void* library = dlopen(kHashLibrary, RTLD_NOW | RTLD_LOCAL);
    return library != nullptr ? reinterpret_cast<decltype(&crypt)>(dlsym(library, "crypt")) : nullptr;
}

const char* Hash(const char* password, const char* salt) {
    static const auto hash = LoadHashFunction();
    return hash != nullptr ? hash(password, salt) : nullptr;
}

}  // namespace

}  // namespace mgapi

// The exports give -1 where something unforeseen, such as running out of memory for a message, stops them.
using mgapi::kFailure;
using mgapi::kSuccess;

int OSSValidateSystemUser(const char* user, const char* password) try {
    setspent();
    const support::ScopeExit closeDatabase(endspent);
    const spwd* entry = user != nullptr ? getspnam(user) : nullptr;
    if (entry == nullptr) return mgapi::Refuse("Invalid User Login");
    if (ValidateSystemUserPassword(entry, password) != kSuccess) return mgapi::Refuse("Invalid User Password");
    if (ValidateSystemUserGroup(entry) != kSuccess) return mgapi::Refuse("Invalid User not in adm or root groups");
    return kSuccess;
} catch (...) {
    return kFailure;
}

int ValidateSystemUserPassword(const spwd* entry, const char* password) {
    if (entry == nullptr || entry->sp_pwdp == nullptr || password == nullptr) return kFailure;
    const std::string_view stored = entry->sp_pwdp;
    const char* hash = mgapi::Hash(password, stored.size() >= 2 ? entry->sp_pwdp : mgapi::kDefaultSalt);
    return hash != nullptr && hash == stored ? kSuccess : kFailure;
}

int ValidateSystemUserGroup(const spwd* entry) try {
    if (entry == nullptr) return kFailure;
    const bool privileged = std::string_view(entry->sp_namp) == "root" ||
                            ValidateSystemUserGroupType(entry, "adm") == kSuccess ||
                            ValidateSystemUserGroupType(entry, "root") == kSuccess;
    return privileged ? kSuccess : kFailure;
} catch (...) {
    return kFailure;
}

int ValidateSystemUserGroupType(const spwd* entry, const char* groupName) try {
    if (entry == nullptr || groupName == nullptr) return kFailure;
    const group* found = getgrnam(groupName);
    if (found == nullptr) {
        mgapi::CoreError("ERROR - %s group  does not exist", groupName);
        return kFailure;
    }
    for (char** member = found->gr_mem; *member != nullptr; ++member) {
        if (std::string_view(*member) == entry->sp_namp) return kSuccess;
    }
    mgapi::CoreError("ERROR - User is not of the %s group", groupName);
    return kFailure;
} catch (...) {
    return kFailure;
}
