// CErrLogFile: the program log "Vexor.log". Starts with "Opend\n", every entry
// follows the local time "%02d/%02d %02d:%02d:%02d\t", and it ends with "Close\n".
#pragma once

class CErrLogFile {
public:
    // Appends one time-stamped entry (the text carries its own newline).
    void Write(const char* text);
    // printf-style convenience over FormatText.
    void Writef(const char* format, ...);
    // ... further operations (Open, Close, WriteSystemError) in frame/Log.cpp
};

// The one program log. Usable before it is opened (entries are then dropped).
CErrLogFile& GetErrLog();
