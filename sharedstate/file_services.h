#pragma once

// Per-process state of the background file services (printer writer and
// file-existence pollers): created at attach, ended at the last detach.

namespace orv::shm {

// Creates the file-service table and sets its run flag.
void StartFileServices();
// Clears the run flag, wakes the pollers and waits, bounded, until they have
// counted themselves out; frees the table only when all of them did.
void StopFileServices();

// Fork handlers: a child inherits the memory of both services but none of
// their threads.
void FileServicesBeforeFork();
void FileServicesAfterForkParent();
void FileServicesAfterForkChild();
void PrinterAfterForkChild();

}  // namespace orv::shm
