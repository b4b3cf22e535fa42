#pragma once
// The catch around every handler that the event loop runs (a timer, a device notification, a click). Nothing may
// be thrown through the event loop: Qt does not survive it, and a wait further down the stack would be left in
// the middle. Whatever the handler throws is shown once in an error box through the dialog seam, as the program
// shows any error it does not catch, and the program goes on.

#include <QString>
#include <exception>
#include <functional>

void Guarded(const std::function<void()>& Handler);

// The text an error box shows for an exception: the message of our own types and of the standard ones, a fixed
// text for anything else.
QString ExceptionText(const std::exception_ptr& Error);
