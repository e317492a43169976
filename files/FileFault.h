// Failures of the system made on purpose, so that tests see what a full disk, a read-only file
// system or a failing medium does to a replacement without having one. Nothing is armed unless
// a test arms it.
#pragma once

// The steps of ReplaceFileAtomically a fault can strike.
enum class FileStep { Write, Flush, Rename };

// The system's refusals a fault stands for: ENOSPC, EROFS, EIO (their Windows counterparts there).
enum class FileFault { NoSpace, ReadOnlyFileSystem, InputOutput };

// Every replacement from now on fails at step with fault, as the system would fail it, and
// leaves the old file and no temporary file behind; ClearFileFault ends that. Safe to call
// while another thread replaces a file.
void InjectFileFault(FileStep step, FileFault fault);
void ClearFileFault();

// What a replacement asks at each step: the armed fault's system error code, 0 for none.
int InjectedFault(FileStep step);

// Every read bounded by a deadline (ReadWithin.h) from now on waits before it starts, as a read
// from a share that does not answer would, until StallReads(false).
void StallReads(bool stalled);
void WaitWhileReadsStalled();
