#pragma once

// The name of a SQLite file system, over the default one, in which the frames
// that a commit appends to a write-ahead log go to the file in one write
// instead of two for every page: collect commits once for every log, and the
// kernel's cost per write was most of its time. Registered on first use.
const char* BatchedWalVfs();
