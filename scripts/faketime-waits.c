/*
 * Loaded ahead of libfaketime by scripts/as-of.sh: the waits a PostgreSQL
 * backend sits in go straight to the kernel.
 *
 * libfaketime wraps these waits and, while inside its wrapper, answers any
 * clock reading with the real time. A backend waits for a lock in
 * epoll_wait; the SIGALRM of lock_timeout arrives there, and the handler
 * reads the clock, gets the real time, finds the (faked) deadline not yet
 * reached and sets the alarm again for the whole offset: the lock_timeout
 * never fires. The as-of run moves the clock by whole days and never changes
 * its rate, so a relative timeout needs no translation and bypassing the
 * wrapper changes nothing else.
 */
#define _GNU_SOURCE
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/select.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

/* The kernel's signal set is 8 bytes, not glibc's sigset_t. */
#define KERNEL_SIGSET_SIZE (_NSIG / 8)

int epoll_wait(int epfd, struct epoll_event* events, int maxevents, int timeout)
{
    return (int)syscall(SYS_epoll_pwait, epfd, events, maxevents, timeout, NULL, KERNEL_SIGSET_SIZE);
}

int epoll_pwait(int epfd, struct epoll_event* events, int maxevents, int timeout, const sigset_t* mask)
{
    return (int)syscall(SYS_epoll_pwait, epfd, events, maxevents, timeout, mask, KERNEL_SIGSET_SIZE);
}

int poll(struct pollfd* fds, nfds_t nfds, int timeout)
{
    struct timespec ts;
    struct timespec* tp = NULL;
    if (timeout >= 0) {
        ts.tv_sec = timeout / 1000;
        ts.tv_nsec = (long)(timeout % 1000) * 1000000L;
        tp = &ts;
    }
    return (int)syscall(SYS_ppoll, fds, nfds, tp, NULL, KERNEL_SIGSET_SIZE);
}

int ppoll(struct pollfd* fds, nfds_t nfds, const struct timespec* timeout, const sigset_t* mask)
{
    /* The kernel writes the time left into its argument; the caller's is const. */
    struct timespec ts;
    struct timespec* tp = NULL;
    if (timeout) {
        ts = *timeout;
        tp = &ts;
    }
    return (int)syscall(SYS_ppoll, fds, nfds, tp, mask, KERNEL_SIGSET_SIZE);
}

int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, struct timeval* timeout)
{
    return (int)syscall(SYS_select, nfds, readfds, writefds, exceptfds, timeout);
}
