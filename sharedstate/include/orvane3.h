/*
 * Orvane3: the shared state of the Orvane alarm-server family.
 *
 * Every program of the family loads liborvane3.so. Loading attaches the
 * process to one named shared segment (running-program registry, watchdog
 * counter, status text and seven entry queues) guarded by one process-shared
 * structure mutex; unloading (or process exit) detaches it. The library also
 * offers two per-process background file services: a printer writer and a
 * file-existence poller.
 *
 * Conventions of every export:
 * - Plain C linkage and the platform's default calling convention.
 * - Texts are NUL-terminated byte strings (one byte is one character, the
 *   installation's code page). Texts passed in are only read during the call
 *   and stay owned by the caller; buffers passed in are written, never kept.
 * - Results are 1 for success or true and 0 otherwise; nothing is thrown and
 *   nothing aborts the caller. A NULL pointer where a text is read counts as
 *   the empty text; a NULL pointer where a result is written makes the call
 *   return 0 (or do nothing) without touching anything.
 * - No export allocates memory, except SendPRN (its private copy of the text).
 * - "Process-local lock": a recursive lock per process, held only for the
 *   length of one call. "Structure mutex": the machine-wide (or per-user)
 *   robust mutex; a waiter blocks without time limit while another live
 *   process holds it, which is only ever for the length of one call, and goes
 *   on at once when the holder died.
 * - When the attach at load failed (no shared memory could be created or
 *   opened), every segment export does nothing and returns 0; the name
 *   exports then return 0 too, which is how a caller can tell.
 * - Existing objects are used only when the caller or root owns them. The
 *   attach, the detach and CyclicCleanup wait at most about 5 seconds for
 *   the objects' attach lock; an attach that cannot have it goes on as when
 *   the objects cannot be opened.
 */
#pragma once

#include <stdint.h>

#if defined(ORVANE3_BUILDING)
#define ORVANE3_API __attribute__((visibility("default")))
#else
#define ORVANE3_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Running-program registry, watchdog, status text, names -------------- */

/* 1 when (registry AND mask), read as a signed 32-bit number, is above zero;
 * else 0 (so a mask selecting bit 31 alone always answers 0). 0 when not
 * attached. Takes the process-local lock only; never blocks on other
 * processes. */
ORVANE3_API int32_t GetRunningApps(int32_t mask);

/* on != 0: registry |= mask; on == 0: registry &= ~mask. One indivisible
 * update of the shared word, so processes changing different bits at once
 * lose nothing. No effect when not attached. Process-local lock only; never
 * blocks on other processes. */
ORVANE3_API void SetRunningApps(int32_t mask, int32_t on);

/* Adds 1 to the 16-bit watchdog counter (wraps from 32767 to -32768). One
 * indivisible update. No effect when not attached. Never blocks on other
 * processes. */
ORVANE3_API void IncreaseWatchdog(void);

/* The 16-bit watchdog counter sign-extended to 32 bits; 0 when not attached.
 * Never blocks on other processes. */
ORVANE3_API int32_t ReadWatchdog(void);

/* Stores text (read only) as the status text. A text of 256 characters or
 * more stores the empty text instead (no truncation). Takes the structure
 * mutex: may wait for another process's current call. */
ORVANE3_API void SetSysInfo(const char* text);

/* Copies the status text with its NUL into buffer when it is shorter than
 * size and returns its length; otherwise writes the empty text (when size is
 * at least 1) and returns 0. Only the buffer's first size bytes are written.
 * 0 when not attached or buffer is NULL. Takes the structure mutex. */
ORVANE3_API int32_t GetSysInfo(char* buffer, uint16_t size);

/* Copies the name of the segment in use, "Global\OrvShareView3" (the
 * machine-wide object) or "OrvShareView3" (the per-user object), cut to at
 * most size - 1 characters and always NUL-terminated; returns the number of
 * characters copied. Size 0, a NULL buffer or no attached segment: returns 0
 * and writes nothing. Takes no lock; never blocks. */
ORVANE3_API int32_t GetShareViewName(char* buffer, uint16_t size);

/* As GetShareViewName, for the structure mutex in use:
 * "Global\OrvStructMutEx3" or "OrvStructMutEx3". */
ORVANE3_API int32_t GetShareMutexName(char* buffer, uint16_t size);

/* Moves a process attached to the per-user objects onto the machine-wide
 * segment and its mutex when another live process has them: the per-user
 * registry bits are ORed into the machine-wide registry; queue contents and
 * the status text are not carried over. Returns 1 when this call moved the
 * process, else 0 (already machine-wide, no live machine-wide segment, not
 * attached); the same value is stored through result when it is not NULL.
 * reserved is ignored. Takes the process-local lock and, briefly, the
 * attach lock shared by all processes (never held across a blocking call). */
ORVANE3_API int32_t CyclicCleanup(int32_t reserved, int32_t* result);

/* The library version, 50331654 (3 in the top byte, 6 in the low byte). */
ORVANE3_API int32_t GetOrvaneDLLVersion(void);

/* ---- Entry queues ---------------------------------------------------------
 * Ring queues in the shared segment: a set appends (overwriting the oldest
 * entry of a full queue); each reader keeps its own cursor (-1, or any value
 * outside 0..capacity-1, starts at the oldest entry). Get exports take the
 * buffer size in *length and return there the number of characters copied:
 * a text not shorter than the buffer is cut to size - 1 characters. Every
 * set, get and clear takes the process-local lock and the structure mutex. */

/* Appends text to the SysLog queue (200 entries; a text of 240 characters or
 * more is stored as its first 236 and "..."), then appends the whole text
 * and a line end to the file at path (text mode: LF written as CR LF); the
 * text "-" takes a slot holding the empty text and appends a separator block
 * to the file instead. An empty path or a file that cannot be opened (also
 * a FIFO that nobody reads: the open never waits) writes the queue only.
 * Returns 1; 0 only when not attached. Holds the structure mutex while the
 * file is appended to, so a file whose writes block (a full FIFO) blocks
 * other processes' queue calls for as long. */
ORVANE3_API int32_t SetSysLogEntry(const char* path, const char* text);

/* Gets the next SysLog entry for *cursor into buffer. Returns 1 and advances
 * *cursor when an entry was copied; returns 0 with *length set to 0 when
 * there is nothing new; returns 0 touching nothing when *length is 0 or
 * less or a pointer is NULL. */
ORVANE3_API int32_t GetSysLogEntry(int32_t* cursor, char* buffer, int32_t* length);

/* Empties the SysLog queue (first index and count to 0). Entries and
 * readers' cursors are untouched. */
ORVANE3_API void ClearSysLogQueue(void);

/* Appends a TreeView entry: four numbers and a text (1,024 entries; the text
 * is cut to 1,023 characters). Returns 1; 0 only when not attached. */
ORVANE3_API int32_t SetTreeViewEntry(int32_t number1, int32_t number2, const char* text,
                                     int32_t number3, int32_t number4);

/* As GetSysLogEntry for the TreeView queue; also returns the entry's four
 * numbers through number1..number4 (all four must be non-NULL). */
ORVANE3_API int32_t GetTreeViewEntry(int32_t* cursor, char* buffer, int32_t* length,
                                     int32_t* number1, int32_t* number2, int32_t* number3,
                                     int32_t* number4);

/* Empties the TreeView queue. */
ORVANE3_API void ClearTreeViewQueue(void);

/* Appends text to the Debug queue (500 entries; cut to 239 characters).
 * Returns 1; 0 only when not attached. */
ORVANE3_API int32_t SetDebugEntry(const char* text);

/* As GetSysLogEntry for the Debug queue. */
ORVANE3_API int32_t GetDebugEntry(int32_t* cursor, char* buffer, int32_t* length);

/* Empties the Debug queue. */
ORVANE3_API void ClearDebugQueue(void);

/* Appends text to Command queue q (0 to 3; 50 entries each; cut to 4,095
 * characters). Returns 1; 0 without any lock when q, read as unsigned, is
 * above 3, or when not attached. */
ORVANE3_API int32_t SetCommandEntry(const char* text, int32_t q);

/* As GetSysLogEntry for Command queue q; returns 0 touching nothing when q,
 * read as unsigned, is above 3. */
ORVANE3_API int32_t GetCommandEntry(int32_t* cursor, char* buffer, int32_t* length, int32_t q);

/* Empties Command queue q; nothing happens when q, read as unsigned, is
 * above 3. */
ORVANE3_API void ClearCommandQueue(int32_t q);

/* ---- Background file services (per process, need no shared segment) ------- */

/* Writes text to parallel port `port` (0 is LPT1:) on a background writer
 * thread, in text mode (every LF goes out as CR LF), and waits for it at most
 * about 2 seconds. Port n is the device /dev/lp<n>, or the path in the
 * environment variable ORVANE3_LPT<n+1> (ORVANE3_LPT1 for port 0); the device
 * or file must exist (it is never created; a file is appended to).
 * Returns 1 when the text was written and the device closed without error
 * within the wait; 0 when a previous writer is still busy (at once, nothing
 * written), the writer could not start, the device could not be opened or
 * written, or the wait ran out (the writer then goes on by itself and later
 * calls return 0 at once until it ends). Blocks the caller for at most about
 * 2 seconds plus a thread start. Allocates one private copy of text, owned
 * and freed by the writer. Any thread may call it. */
ORVANE3_API int16_t SendPRN(const char* text, uint16_t port);

/* The last known existence of path (a file or folder; any component may hold
 * the wildcards * and ?; letter case is ignored, also on disk), from a
 * background poller that re-checks it every interval milliseconds (0 or
 * less means 1,000; rounded up to whole 100 ms). Returns 1 for a path seen
 * for the first time (its first check runs right after), a path longer than
 * 260 characters, a NULL path, and when all 256 slots are in use (those are
 * not watched). A path that differs only in letter case shares the slot and
 * the interval of its first call. Never touches the file system on the
 * caller's thread and never blocks beyond a short table lock. */
ORVANE3_API int16_t AsynchFileExist(const char* path, int32_t interval);

#ifdef __cplusplus
}
#endif
