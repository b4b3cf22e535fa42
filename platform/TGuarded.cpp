#include "TGuarded.h"

#include "TDialogs.h"
#include "TExceptions.h"

QString ExceptionText(const std::exception_ptr& Error) {
    if (!Error)
        return QString();
    try {
        std::rethrow_exception(Error);
    } catch (const Exception& e) {
        return e.Message;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void Guarded(const std::function<void()>& Handler) {
    std::exception_ptr error;
    try {
        Handler();
    } catch (...) {
        error = std::current_exception();
    }
    // The box runs a modal loop of its own: shown outside the handler, with nothing of it left on the stack.
    if (error)
        ErrorBox(ExceptionText(error));
}
