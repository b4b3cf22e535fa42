#pragma once
// A pseudo-terminal pair for instrument tests: the link opens the slave by its path, a simulator plays the
// device on the master. Both ends are raw; the master does not block. The pair keeps its own slave descriptor
// open, so the master never sees a hang-up while the link closes and reopens its port.

#include <QString>

class TPtyPair {
public:
    // Throws std::runtime_error when no pseudo-terminal can be had.
    TPtyPair();
    ~TPtyPair();
    TPtyPair(const TPtyPair&) = delete;
    TPtyPair& operator=(const TPtyPair&) = delete;

    int MasterFd() const { return FMaster; }
    QString SlavePath() const { return FSlavePath; }

    // Closes the master: the line hangs up as when a device is unplugged.
    void CloseMaster();

private:
    int FMaster = -1;
    int FSlave = -1;
    QString FSlavePath;
};
