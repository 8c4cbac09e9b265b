#pragma once

#include "Error.h"

#include <QString>

#include <functional>

// The message of the error of type `Failure` that `body` throws, or an empty
// text when it throws none (any other error fails the test as unhandled).
template<class Failure = data::Error> QString failureOf(const std::function<void()> &body)
{
    try {
        body();
    } catch (const Failure &error) {
        return error.message();
    }
    return QString();
}
