// Result of the presentation core's file readers: why a file was refused.
#pragma once

enum class FormatError : int {
    None = 0,
    Truncated,     // the file ends before a structure it announces
    BadMagic,      // the first bytes are not the format's magic
    BadVersion,    // a version this program does not read
    BadCount,      // a count above the format's limit or inconsistent with the file
    BadOffset,     // an offset outside the file or before the structure it follows
    BadSize,       // a size or dimension outside the format's limits
    BadData,       // compressed data that does not decode to the announced size, or bad contents
    NoMemory,      // the allocator had no room for the decoded data
    ReadFailed,    // the underlying file or stream failed
};

// A short English description for log lines ("truncated", "bad magic", ...).
const char* FormatErrorText(FormatError error);
