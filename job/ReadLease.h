#pragma once
// Keeps writers off a job file while it is read.
//
// A read lease is the strongest form Linux gives: taking it fails while any process (this one
// included) holds the file open for writing, and while it is held a process that opens the file
// for writing waits until the descriptor is closed. The kernel grants a lease only to the file's
// owner (or a holder of CAP_LEASE) and only on filesystems that support leases; elsewhere the
// file is refused when a process we may inspect holds it open for writing (OpenWriters.h), and
// read otherwise, so that a host running under another user can still hand us its files.
namespace bp {

// fd: a regular file opened read-only. False when a writer holds the file open. The lease,
// when granted, lasts until released or fd is closed.
bool keepWritersOff(int fd);

// Ends the lease keepWritersOff took, if it took one. False when a process opened the file for
// writing meanwhile (the kernel's SIGIO, which no longer ends the program): what was read may be
// half of the old text and half of a new one.
bool releaseReadLease(int fd);

}  // namespace bp
