#pragma once
// The programs' own exception types. A routine that fails the way a Delphi routine raises throws one of these;
// the caller catches the type it can handle, and whatever reaches the top shows Message in an error box.

#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(const QString& Msg) : Message(Msg) {}
    const char* what() const noexcept override;

    QString Message;

private:
    mutable std::string FWhat;
};

// A text or a set of numbers that does not make a value of the wanted type (a date, a time, a number).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A number outside the range of the type that must hold it.
class ERangeError : public Exception {
public:
    using Exception::Exception;
};

// A file or folder that cannot be created, written or read.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};
