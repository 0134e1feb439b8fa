/*
 * Keeps each process-wide dialog callback in a function-local static, empty until assigned.
 */
#include "model/rv_model_dialogs.h"

std::function<void(const QString&)>& RvModelDialogs::showLoading() {
    static std::function<void(const QString&)> f;
    return f;
}

std::function<void()>& RvModelDialogs::dismiss() {
    static std::function<void()> f;
    return f;
}
