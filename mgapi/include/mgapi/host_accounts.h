/* Host accounts and driver installer archives, for programs that manage the host beside the adapters. */
#ifndef MGAPI_HOST_ACCOUNTS_H
#define MGAPI_HOST_ACCOUNTS_H

#include <shadow.h>

#include <mgapi/types.h>

MGAPI_BEGIN_DECLS

/* Each returns 0 when it accepts and -1 when it refuses. They use the host's account functions, whose state is the
   process's: one thread at a time. */
/* The password must be right and the user root, or a member of the group adm or root. */
int OSSValidateSystemUser(const char* user, const char* password);
int ValidateSystemUserPassword(const struct spwd* entry, const char* password);
int ValidateSystemUserGroup(const struct spwd* entry);
int ValidateSystemUserGroupType(const struct spwd* entry, const char* groupName);

/* Each unpacks <installPath>/driver/<archive> where it lies, and returns 0 with the answer stored in the 256 bytes of
   the last argument as a terminated text, or -1 with them unchanged. */
/* For a ".tgz" archive. An inbox installer's script is run to learn the version. */
int OSSGetDriverVersion(const char* installPath, const char* archive, char* version);
/* For a ".tar.gz" archive of packages. */
int OSSGetDriverVersionHP(const char* installPath, const char* archive, char* version);
/* The installer's directory, for either kind. */
int OSSGetDriverDirName(const char* installPath, const char* archive, char* dirName);

typedef struct threadData {
    int32_t thread_no;
    char message[512]; /* a terminated command line */
} threadData;

/* The body of a thread: copies the command of a threadData, wakes the threads that wait for the agent's script,
   five seconds later has the shell run the command, and ends the calling thread: it never returns. */
void* OSSUpdateAgent(void* data);

MGAPI_END_DECLS

#endif
