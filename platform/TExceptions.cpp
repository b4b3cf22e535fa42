/*
 * what() keeps the converted Message in FWhat, so the pointer it returns outlives the call.
 */
#include "TExceptions.h"

const char* Exception::what() const noexcept {
    try {
        FWhat = Message.toStdString();
    } catch (...) {
        return "Exception";
    }
    return FWhat.c_str();
}
