/*
 * Joins the operation and the system's text for error, keeping the number in code.
 */
#include "SysUtils.h"

#include <cstring>

EOSError::EOSError(const String& operation, int error)
    : Exception(operation + ": " + std::strerror(error)), code(error) {}
