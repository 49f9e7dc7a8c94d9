/* Loaded into the game (LD_PRELOAD) by the test "plays_without_the_network": every socket the
 * game asks for other than a local one (AF_UNIX: the sound server, the display) is refused and
 * written down in the file $SPLASH_NETWORK_LOG, which the test expects never to appear. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>

static void note(const char* call, int domain) {
    const char* path = getenv("SPLASH_NETWORK_LOG");
    FILE* log = path ? fopen(path, "a") : NULL;
    if (log) {
        fprintf(log, "%s domain %d\n", call, domain);
        fclose(log);
    }
}

int socket(int domain, int type, int protocol) {
    static int (*real)(int, int, int);
    if (domain != AF_UNIX && domain != AF_NETLINK) {
        note("socket", domain);
        errno = EACCES;
        return -1;
    }
    if (!real) real = (int (*)(int, int, int))dlsym(RTLD_NEXT, "socket");
    return real ? real(domain, type, protocol) : -1;
}
