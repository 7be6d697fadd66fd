/* Preloaded into a test child: read() of the file named by FAILREAD_PATH fails with EIO once
 * FAILREAD_AFTER bytes of it have been read, as a failing disk would. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static long long served;

ssize_t read(int fd, void *buf, size_t count)
{
    static ssize_t (*real_read)(int, void *, size_t);
    if (!real_read)
        real_read = (ssize_t(*)(int, void *, size_t))dlsym(RTLD_NEXT, "read");
    const char *path = getenv("FAILREAD_PATH");
    const char *after = getenv("FAILREAD_AFTER");
    if (path && after && fd > 2) {
        char link[64], target[PATH_MAX];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        ssize_t n = readlink(link, target, sizeof target - 1);
        if (n > 0) {
            target[n] = '\0';
            if (strcmp(target, path) == 0) {
                long long limit = atoll(after);
                if (served >= limit) {
                    errno = EIO;
                    return -1;
                }
                if ((long long)count > limit - served)
                    count = (size_t)(limit - served);
                ssize_t got = real_read(fd, buf, count);
                if (got > 0)
                    served += got;
                return got;
            }
        }
    }
    return real_read(fd, buf, count);
}
