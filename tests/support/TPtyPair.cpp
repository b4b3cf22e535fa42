/*
 * Opens a pseudo-terminal pair, sets both ends raw, makes the master non-blocking and marks both
 * descriptors close-on-exec; the destructor releases whatever is still open.
 */
#include "TPtyPair.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

void MakeRaw(int Fd) {
    termios tio{};
    if (tcgetattr(Fd, &tio) != 0)
        return;
    cfmakeraw(&tio);
    tcsetattr(Fd, TCSANOW, &tio);
}

} // namespace

TPtyPair::TPtyPair() {
    char name[256] = {};
    if (openpty(&FMaster, &FSlave, name, nullptr, nullptr) != 0)
        throw std::runtime_error(std::string("openpty failed: ") + std::strerror(errno));
    FSlavePath = QString::fromLocal8Bit(name);
    // cfmakeraw turns off echo, line editing and CR/LF translation, so bytes pass both ways
    // unchanged.
    MakeRaw(FSlave);
    MakeRaw(FMaster);
    const int flags = fcntl(FMaster, F_GETFL);
    fcntl(FMaster, F_SETFL, flags | O_NONBLOCK);
    // Programs that tests start do not inherit either end, which would otherwise hold the line
    // open.
    fcntl(FMaster, F_SETFD, FD_CLOEXEC);
    fcntl(FSlave, F_SETFD, FD_CLOEXEC);
}

TPtyPair::~TPtyPair() {
    CloseMaster();
    if (FSlave >= 0)
        ::close(FSlave);
}

void TPtyPair::CloseMaster() {
    if (FMaster >= 0) {
        ::close(FMaster);
        // -1 marks the master as closed, so the destructor does not close it a second time.
        FMaster = -1;
    }
}
