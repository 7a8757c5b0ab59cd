#pragma once

// The two exports of libtavric.so. Each is called by the launcher on the
// process's main thread and never returns: it runs that thread's event loop
// until the process ends with its exit status.
//
// Both take the two arguments a perl XSUB receives (the interpreter and the
// sub being called) and ignore them, so that the launcher may install them as
// XSUBs; a C caller passes two null pointers.

#define TAVRIC_EXPORT extern "C" __attribute__((visibility("default")))

// Streaming: "ready", then a state line after every change, every 6 s and
// after every command line. Exit 0 at end of input, 2 without a framework.
TAVRIC_EXPORT __attribute__((noreturn)) void orvo_stream(void *interpreter, void *sub);

// One shot: one state line, then exit 0; 2 without a framework; 3 when no
// state came within 3 s.
TAVRIC_EXPORT __attribute__((noreturn)) void orvo_probe(void *interpreter, void *sub);
